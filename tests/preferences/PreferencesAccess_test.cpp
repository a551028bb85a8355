/*
 * Checks the low-level calls beneath CorePreferences, AppGetKeyZVQ, AppSetKeyZVQ, AppRemoveKeyZVQ
 * and the Synchronize calls, against the file-backed service of FreshPreferences and the counting
 * fake. Each write or removal flushes its domain as CurrentUser and AnyHost, and the call returns
 * that flush's result. A failed flush logs a fixed line, followed on its own line by the service's
 * FailureReason when that is not empty. CorePreferences::Synchronize flushes the helper domain and
 * falls back on the standard user defaults only when that flush fails, logging one line for each
 * failure.
 */
#include "preferences/PreferencesAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "FakePreferencesService.h"
#include "FreshPreferences.h"
#include "preferences/CorePreferences.h"
#include "support/RecordingDurableSteps.h"
#include "support/RecordingLog.h"

using platform::Variant;

namespace {

// The log lines are compared as exact text.
constexpr char kFlushLine[] =
    "CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.";
constexpr char kDefaultsLine[] =
    "NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.";
constexpr char kHelper[] = "com.velmorsa.Sarventide4Helper";

TEST(PreferencesAccess, AKeyReadsBackInThisProcessAndTheNext) {
    FreshPreferences home;
    RecordingLog log;
    // Returns the service in force, which here is the file-backed one installed by home.
    auto& service = CorePreferences::NewPreferencesService();
    // A key never written reads as null in either domain, even before any file exists.
    EXPECT_TRUE(platform::IsNull(CorePreferences::AppGetKeyZVQ(service, kHelper, "never")));
    EXPECT_TRUE(platform::IsNull(
        CorePreferences::AppGetKeyZVQ(service, "com.velmorsa.Sarventide4", "never")));
    EXPECT_TRUE(CorePreferences::AppSetKeyZVQ(service, kHelper, "k", Variant("v")));
    EXPECT_EQ(platform::VariantToString(CorePreferences::AppGetKeyZVQ(service, kHelper, "k")), "v");
    // Another process sees it in the file.
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'k': 'v'}");
    EXPECT_TRUE(CorePreferences::AppRemoveKeyZVQ(service, kHelper, "k"));
    EXPECT_TRUE(platform::IsNull(CorePreferences::AppGetKeyZVQ(service, kHelper, "k")));
    // Removing a key that is absent still succeeds.
    EXPECT_TRUE(CorePreferences::AppRemoveKeyZVQ(service, kHelper, "not there"));
    // The removal leaves the file as an empty dictionary rather than deleting it.
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{}");
    EXPECT_TRUE(log.lines.empty());
}

TEST(PreferencesAccess, WritesAndRemovalsFlushTheirDomainAndAnswerTheFlush) {
    FakePreferencesService fake;
    RecordingLog log;
    EXPECT_TRUE(CorePreferences::AppSetKeyZVQ(fake, "d", "k", Variant(true)));
    fake.flushSucceeds = false;
    EXPECT_FALSE(CorePreferences::AppSetKeyZVQ(fake, "d", "k", Variant(false)));
    EXPECT_FALSE(CorePreferences::AppRemoveKeyZVQ(fake, "d", "k"));
    // Every call flushed once, including the ones that failed.
    EXPECT_EQ(fake.flushes,
              (std::vector<std::string>{"d CurrentUser AnyHost", "d CurrentUser AnyHost",
                                        "d CurrentUser AnyHost"}));
    // One line per failed flush, with no reason line, because failureReason is empty.
    EXPECT_EQ(log.lines, (std::vector<std::string>{kFlushLine, kFlushLine}));
    // Each write went to the service once; a failed flush repeats nothing.
    EXPECT_EQ(fake.writes, 3);
}

// The empty domain flushes ".GlobalPreferences"; a second argument of true widens the user to
// AnyUser, and a third of false narrows the host to CurrentHost.
TEST(PreferencesAccess, SynchronizeChoosesDomainAndScope) {
    FakePreferencesService fake;
    EXPECT_TRUE(CorePreferences::SynchronizeZVQ(fake, "", false, true));
    EXPECT_TRUE(CorePreferences::SynchronizeZVQ(fake, "d", true, true));
    EXPECT_TRUE(CorePreferences::SynchronizeZVQ(fake, "d", false, false));
    EXPECT_EQ(fake.flushes,
              (std::vector<std::string>{".GlobalPreferences CurrentUser AnyHost",
                                        "d AnyUser AnyHost", "d CurrentUser CurrentHost"}));
}

TEST(PreferencesAccess, TheLoadFlushFallsBackOnTheStandardUserDefaults) {
    struct Case {
        bool flush;
        bool defaults;
        int defaultsFlushes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {true, false, 0, {}},
        {false, true, 1, {kFlushLine}},
        {false, false, 1, {kFlushLine, kDefaultsLine}},
    };
    // Each row gets its own fake and log, so counts and lines do not carry over between rows.
    for (const Case& c : cases) {
        FakePreferencesService fake;
        RecordingLog log;
        fake.flushSucceeds = c.flush;
        fake.defaultsFlushSucceeds = c.defaults;
        CorePreferences::Synchronize();
        EXPECT_EQ(fake.flushes,
                  std::vector<std::string>{std::string(kHelper) + " CurrentUser AnyHost"});
        EXPECT_EQ(fake.defaultsFlushes, c.defaultsFlushes);
        EXPECT_EQ(log.lines, c.lines);
    }
}

// A plain file where the config folder should be makes the real flush fail when it tries to create
// that folder.
TEST(PreferencesAccess, AFlushThatFailsForRealAtLoadLogsBothLines) {
    FreshPreferences home;
    RecordingLog log;
    // Blocks the folder the helper's file needs.
    WriteFile(home.ConfigFolder(), "a file where the preferences folder should be");
    CorePreferences::Load();
    const std::string reason = home.HelperFile() + ": mkdir failed: Not a directory";
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], kFlushLine);
    EXPECT_EQ(log.lines[1], reason);
    EXPECT_EQ(log.lines[2], kDefaultsLine);
    // Load goes on: the getters answer, and the write of its last step fails the same way.
    EXPECT_TRUE(CorePreferences::HasInitialized);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{kFlushLine, reason, kDefaultsLine, kFlushLine, reason}));
    // A default still answers, so the failure did not stop Load.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", ""));
}

// The system's line stays as it is; what went wrong follows it on a line of its own.
TEST(PreferencesAccess, AFailedFlushIsFollowedByItsReasonWhenThereIsOne) {
    for (const std::string reason : {"/h/.config/x.plist: write failed: Disk quota exceeded", ""}) {
        FakePreferencesService fake;
        RecordingLog log;
        fake.flushSucceeds = false;
        fake.failureReason = reason;
        // The fake's override is in force, so this goes through the fake and its failing flush.
        EXPECT_FALSE(CorePreferences::AppSetKeyZVQ(CorePreferences::NewPreferencesService(),
                                                   kHelper, "k", Variant("v")));
        if (reason.empty()) {
            EXPECT_EQ(log.lines, std::vector<std::string>{kFlushLine});
        } else {
            EXPECT_EQ(log.lines, (std::vector<std::string>{kFlushLine, reason}));
        }
    }
}

// RecordingDurableSteps fails the step named "write" with ENOSPC, and the log names the file, the
// step and strerror's text for that error.
TEST(PreferencesAccess, AWriteThatFailsOnDiskLogsTheFileTheStepAndTheSystemsReason) {
    FreshPreferences home;
    RecordingLog log;
    RecordingDurableSteps steps;
    steps.failStep = "write";
    steps.failError = ENOSPC;
    EXPECT_FALSE(CorePreferences::AppSetKeyZVQ(CorePreferences::NewPreferencesService(), kHelper,
                                               "k", Variant("v")));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  kFlushLine, home.HelperFile() + ": write failed: " + std::strerror(ENOSPC)}));
}

}  // namespace
