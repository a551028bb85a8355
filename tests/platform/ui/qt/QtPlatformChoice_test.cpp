/*
 * Tests how the Qt platform plugin is chosen. PlatformCandidates turns the QT_QPA_PLATFORM,
 * WAYLAND_DISPLAY and DISPLAY values into an ordered list of candidates. ChoosePlatform takes the
 * first candidate that a given probe accepts, and PlatformStarts is the real probe, run without
 * putting the test process at risk.
 */
#include "platform/ui/qt/QtPlatformChoice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

using ::testing::ElementsAreArray;
using ::testing::Optional;
using std::string_literals::operator""s;

TEST(QtPlatformChoice, TheCandidatesComeFromTheNamedPlatformElseTheDisplays) {
    struct Case {
        const char* qpaPlatform;
        const char* waylandDisplay;
        const char* display;
        std::vector<std::string> candidates;
    };
    // A non-empty named platform overrides both displays. Its ';'-separated entries are kept in
    // order with empty entries dropped, options after ':' stay attached, and unknown names pass
    // through unchanged. Empty strings count the same as unset, and with no named platform Wayland
    // comes before X.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, ":0", {"xcb"}},
        {nullptr, "wayland-0", nullptr, {"wayland"}},
        {nullptr, "wayland-0", ":0", {"wayland", "xcb"}},
        {nullptr, "", "", {}},
        {"", nullptr, ":0", {"xcb"}},
        {"offscreen", nullptr, ":0", {"offscreen"}},
        {"wayland;xcb", nullptr, nullptr, {"wayland", "xcb"}},
        {"xcb:nograb;;offscreen;", "wayland-0", nullptr, {"xcb:nograb", "offscreen"}},
        {"bogus", nullptr, nullptr, {"bogus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qpaPlatform ? c.qpaPlatform : "(unset)") + " " +
                     (c.waylandDisplay ? c.waylandDisplay : "(unset)") + " " +
                     (c.display ? c.display : "(unset)"));
        EXPECT_THAT(gui::PlatformCandidates(c.qpaPlatform, c.waylandDisplay, c.display),
                    ElementsAreArray(c.candidates));
    }
}

TEST(QtPlatformChoice, TheFirstCandidateThatStartsIsTaken) {
    const std::set<std::string> starting{"xcb", "offscreen"};
    // The probe accepts a name only if it is in the set, so "wayland" and "bogus" never start.
    auto starts = [&](const std::string& platform) { return starting.count(platform) == 1; };
    // Candidate order decides: xcb comes before offscreen in the list, so xcb is taken even though
    // both would start.
    EXPECT_THAT(gui::ChoosePlatform({"wayland", "xcb", "offscreen"}, starts), Optional("xcb"s));
    EXPECT_EQ(gui::ChoosePlatform({"wayland", "bogus"}, starts), std::nullopt);
    // An empty candidate list gives no platform at all rather than a default.
    EXPECT_EQ(gui::ChoosePlatform({}, starts), std::nullopt);
}

// Qt aborts a process whose platform cannot start; the probe's child takes that, the test
// process goes on.
TEST(QtPlatformChoice, APlatformThatCannotStartIsToldWithoutHarm) {
    EXPECT_TRUE(gui::PlatformStarts("offscreen"));
    EXPECT_FALSE(gui::PlatformStarts("bogus"));
}
