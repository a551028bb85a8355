/*
 * Drives the helper's Trash watch through its two checks and pins what each one shows, sends and
 * stores. A run warns about the Trash size when the rules allow, and then skips the application
 * check. Otherwise it compares the applications in the Trash with the stored
 * TrashUninstallerHistory, announces one new application, and rewrites the history only when it
 * differs from what is stored. The fixture builds a Trash under a temporary home, writes the main
 * application's flags and the helper's stored values, and reads back the helper's preference file,
 * the windows shown and the scripts sent; FakeWindowSystem can press a button of the alert it
 * shows.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "app/App.h"
#include "app/windows/wndAlertTrashSize.h"
#include "app/windows/wndAlertTrashUninstall.h"
#include "platform/base/Date.h"
#include "platform/base/Text.h"
#include "platform/files/SpecialFolder.h"
#include "preferences/CorePreferences.h"
#include "preferences/FakePreferencesService.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/FakeWindowSystem.h"
#include "support/FileStamp.h"
#include "support/FrozenClock.h"
#include "support/LocalTimeZone.h"
#include "support/PlistFile.h"
#include "support/PreferencesHome.h"
#include "support/RecordingDurableSteps.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"
#include "support/TemporaryHome.h"
#include "support/WithoutOverridingRights.h"
#include "utilities/FolderItemSize.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// 50 MiB, that is 50 × 1,048,576 bytes. A size alert needs more than this.
constexpr double kMiB50 = 52428800;

double Now() {
    return platform::Date().TotalSeconds();
}

// A file of that many bytes, sparse so that it takes no room on disk.
void SparseFile(const std::string& path, double bytes) {
    // Creates any missing folders; ftruncate then sets the length without writing any data.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
    ::close(fd);
}

class TrashWatchTest : public ::testing::Test {
  protected:
    void SetUp() override { CorePreferences::Load(); }

    // The Trash's files folder under the fixture's home; the info folder sits beside it.
    std::string TrashFiles() const { return home.Path() + "/.local/share/Trash/files"; }

    void TrashFile(const std::string& name, double bytes) {
        SparseFile(TrashFiles() + "/" + name, bytes);
    }

    // An application bundle in the Trash, thrown away from ~/Applications.
    void TrashApplication(const std::string& name, const std::string& identifier) {
        // The folder counts as an application through the identifier in its Info.plist. The
        // .trashinfo records its original path under the home's Applications folder.
        std::string bundle = TrashFiles() + "/" + name;
        WritePlistFile(bundle + "/Contents/Info.plist", {{"CFBundleIdentifier", identifier}});
        WriteFile(home.Path() + "/.local/share/Trash/info/" + name + ".trashinfo",
                  "[Trash Info]\nPath=" + home.Path() + "/Applications/" + name +
                      "\nDeletionDate=2026-12-16T04:00:00\n");
    }

    void GivenLastWarning(double bytes, std::optional<double> secondsAgo) {
        // Stores the size given. A time is stored only when secondsAgo is set, and a negative
        // value dates it ahead of the clock.
        CorePreferences::SetPrefsValue("TrashLastWarnSizeSize", bytes, false);
        if (secondsAgo) {
            auto when = std::make_shared<platform::Date>();
            // For example, 120 gives a time two minutes back.
            when->SetTotalSeconds(when->TotalSeconds() - *secondsAgo);
            CorePreferences::SetPrefsValue("TrashLastWarnSizeTime", when);
        }
    }

    void GivenMainFlags(bool ignoreSize, bool ignoreApps) {
        WritePlistFile(
            home.PreferencesPath("com.velmorsa.Sarventide4"),
            {{"AgentIgnoreTrashSize", ignoreSize}, {"AgentIgnoreAppsDraggedToTrash", ignoreApps}});
    }

    // Searches the file's text for the key, so it tells what reached disk, and it answers false
    // when the file does not exist.
    bool HelperHasKey(const std::string& key) const {
        std::string path = home.PreferencesPath(CorePreferences::kHelperDomain);
        return std::filesystem::exists(path) &&
               ReadFile(path).find("<key>" + key + "</key>") != std::string::npos;
    }

    platform::StringArray History() const {
        return CorePreferences::GetPrefsStrArrayValue("TrashUninstallerHistory");
    }

    // The one alert shown, brought to the front, with its header; its launch button pressed.
    void ExpectAlertAnswered(const std::type_info& window, const std::string& header,
                             const std::string& command) {
        // Requires exactly one window of the type, activated once with true, animation behaviour 3
        // set once, and the command of the pressed button sent as a single script.
        ASSERT_TRUE(ShownOnly(window));
        EXPECT_EQ(windows.shown[0].header, header);
        EXPECT_THAT(windows.activations, ElementsAre(true));
        EXPECT_THAT(windows.animationBehaviors, ElementsAre(3));
        EXPECT_THAT(interpreter.scripts,
                    ElementsAre("tell application \"/apps/Sarventide.app\"\nactivate\n" + command +
                                "\nend tell"));
    }

    bool ShownOnly(const std::type_info& window) const {
        // type_index makes the recorded window type comparable with the type_info passed in.
        return windows.shown.size() == 1 && windows.shown[0].window == std::type_index(window);
    }

    PreferencesHome freshPreferences;  // the store not yet loaded in this program
    TemporaryHome home;
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
    FakeWindowSystem windows;
};

}  // namespace

TEST_F(TrashWatchTest, WithoutATrashFolderItLogsAndTouchesNothing) {
    // Without a Trash folder the run returns false, logs, shows nothing, and writes none of the
    // three helper keys.
    EXPECT_FALSE(app.Get().Handle_WatchTrash());
    EXPECT_THAT(log.lines, ElementsAre("Coult not check Trash as folder was not found!"));
    EXPECT_THAT(windows.shown, IsEmpty());
    for (const char* key :
         {"TrashLastWarnSizeSize", "TrashLastWarnSizeTime", "TrashUninstallerHistory"}) {
        EXPECT_FALSE(HelperHasKey(key)) << key;
    }
}

namespace {

struct SizeCase {
    const char* what;
    double lastWarnSize;
    std::optional<double> lastWarnSecondsAgo;  // none: no last warning time
    double size;
    bool warns;
};

constexpr double kDay = 86400;

// A warning needs more than 50 MiB and a last warning at least a minute old. Past that, it needs
// either growth above 50 MiB since the last warned size, or a last warning more than five days
// old. Example: warned four days ago at 10,000,000 bytes and now at 10,000,000 + 50 MiB, the
// growth is exactly 50 MiB, not more, so there is no warning.
const SizeCase kSizeCases[] = {
    {"exactly 50 MiB and nothing stored", 0, std::nullopt, kMiB50, false},
    {"a byte over 50 MiB and nothing stored", 0, std::nullopt, kMiB50 + 1, true},
    {"grown a lot, but warned 30 seconds ago", 100000000, 30, 200000000, false},
    {"grown a lot, warned two minutes ago", 100000000, 120, 200000000, true},
    {"shrunk, but warned six days ago", 1000000000, 6 * kDay, 60000000, true},
    {"exactly 50 MiB, warned six days ago", 0, 6 * kDay, kMiB50, false},
    {"warned four days ago, grown by exactly 50 MiB", 10000000, 4 * kDay, 10000000 + kMiB50, false},
    // A last warning dated ahead of the clock: up to a minute ahead it is recent, beyond that it
    // counts as older than any limit.
    {"grown a lot, warned 30 seconds from now", 100000000, -30, 200000000, false},
    {"grown a lot, warned two minutes from now", 100000000, -120, 200000000, true},
    {"shrunk, warned an hour from now", 1000000000, -3600, 60000000, true},
    {"exactly 50 MiB, warned an hour from now", 0, -3600, kMiB50, false},
    {"not grown, warned 30 years from now", 60000000, -30 * 365 * kDay, 60000000, true},
};

}  // namespace

TEST_F(TrashWatchTest, TheSizeRules) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.what);
        // A new home per case gives each case its own Trash and helper file; the else branch reads
        // that file.
        TemporaryHome caseHome;
        SparseFile(caseHome.Path() + "/.local/share/Trash/files/big", c.size);
        GivenLastWarning(c.lastWarnSize, c.lastWarnSecondsAgo);
        // Only the shown windows are cleared per case; activations and scripts are not checked
        // here.
        windows.shown.clear();

        double before = Now();
        EXPECT_TRUE(app.Get().Handle_WatchTrash());
        double after = Now();

        // A warning stores the current size, and a time that lies between the two taken around the
        // run.
        if (c.warns) {
            EXPECT_TRUE(ShownOnly(typeid(wndAlertTrashSize)));
            EXPECT_EQ(CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize"), c.size);
            platform::DatePtr time =
                CorePreferences::GetPrefsDateValue("TrashLastWarnSizeTime", nullptr, "");
            ASSERT_NE(time, nullptr);
            EXPECT_GE(time->TotalSeconds(), before);
            EXPECT_LE(time->TotalSeconds(), after);
            // No application check in a run that warns about the size.
            EXPECT_FALSE(HelperHasKey("TrashUninstallerHistory"));
        } else {
            EXPECT_THAT(windows.shown, IsEmpty());
            // Without a warning, the stored size stays the case's input. The application check
            // then writes the history key, and the history is empty because "big" is no
            // application.
            EXPECT_EQ(CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize"),
                      c.lastWarnSize);
            // The application check ran: it keeps no name of what is no application.
            EXPECT_NE(ReadFile(caseHome.PreferencesPath(CorePreferences::kHelperDomain))
                          .find("<key>TrashUninstallerHistory</key>"),
                      std::string::npos);
            EXPECT_THAT(History(), IsEmpty());
        }
    }
}

namespace {

// Mid-July, days away from any daylight-saving change, so that five days are 432,000 seconds.
constexpr std::time_t kFrozenMoment = 1784116800;  // 2026-07-15 12:00:00 GMT

// With the clock held still, the bounds are exact. At 60 seconds the last warning is no longer
// recent, while exactly five days is not yet old; only one second more brings a warning.
const SizeCase kLimitCases[] = {
    {"grown, warned 59 seconds ago", 100000000, 59, 200000000, false},
    {"grown, warned a minute ago", 100000000, 60, 200000000, true},
    {"grown, warned 61 seconds ago", 100000000, 61, 200000000, true},
    {"not grown, warned five days less a second ago", 60000000, 5 * kDay - 1, 60000000, false},
    {"not grown, warned five days ago", 60000000, 5 * kDay, 60000000, false},
    {"not grown, warned five days and a second ago", 60000000, 5 * kDay + 1, 60000000, true},
};

}  // namespace

TEST_F(TrashWatchTest, TheOneMinuteAndTheFiveDayLimitsWithTheClockHeldStill) {
    LocalTimeZone zone;
    // The frozen clock gives the app and the test's Date() the same time, so seconds can be
    // compared with EXPECT_EQ.
    FrozenClock clock(kFrozenMoment);
    for (const SizeCase& c : kLimitCases) {
        SCOPED_TRACE(c.what);
        TemporaryHome caseHome;
        SparseFile(caseHome.Path() + "/.local/share/Trash/files/big", c.size);
        GivenLastWarning(c.lastWarnSize, c.lastWarnSecondsAgo);
        windows.shown.clear();

        EXPECT_TRUE(app.Get().Handle_WatchTrash());

        EXPECT_EQ(ShownOnly(typeid(wndAlertTrashSize)), c.warns);
        platform::DatePtr time =
            CorePreferences::GetPrefsDateValue("TrashLastWarnSizeTime", nullptr, "");
        ASSERT_NE(time, nullptr);
        const double now = platform::Date().TotalSeconds();
        // A warning stores now; otherwise the stored time keeps its age, which is now minus
        // secondsAgo.
        EXPECT_EQ(time->TotalSeconds(), c.warns ? now : now - *c.lastWarnSecondsAgo);
    }
}

TEST_F(TrashWatchTest, TheSizeAlertNamesTheSizeAndTheTimeIsTakenAfterItClosed) {
    // 52,428,801 bytes, which the header shows in decimal megabytes with one decimal: 52.43
    // becomes 52.4.
    TrashFile("big", kMiB50 + 1);
    double shownAt = 0;
    // onShow notes when the alert appears. The stored time must not be earlier, so it is taken
    // after the alert.
    windows.onShow = [&] { shownAt = Now(); };
    // The launch button of the size alert sends SecureEmptyTrash.
    windows.press = "btnLaunch";

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    ExpectAlertAnswered(typeid(wndAlertTrashSize),
                        "The contents of Trash has grown to 52.4 MB and it should be emptied.",
                        "SecureEmptyTrash");
    platform::DatePtr time =
        CorePreferences::GetPrefsDateValue("TrashLastWarnSizeTime", nullptr, "");
    ASSERT_NE(time, nullptr);
    EXPECT_GE(time->TotalSeconds(), shownAt);
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(TrashWatchTest, ASuppressedSizeAlertIsStillRecordedAndSkipsTheApplicationCheck) {
    // 200,000,000 bytes with nothing stored makes a warning due; AgentIgnoreTrashSize then keeps
    // the alert away.
    TrashFile("big", 200000000);
    TrashApplication("Foo.app", "com.example.foo");
    GivenMainFlags(true, false);

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    EXPECT_THAT(windows.shown, IsEmpty());
    EXPECT_THAT(windows.activations, IsEmpty());
    // The hidden warning still stores the size as SizeZVQ measures it, and the time, and the
    // application check still does not run.
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize"),
              FolderItemExtension::SizeZVQ(platform::SpecialFolder::Trash()));
    EXPECT_TRUE(HelperHasKey("TrashLastWarnSizeTime"));
    EXPECT_FALSE(HelperHasKey("TrashUninstallerHistory"));
}

TEST_F(TrashWatchTest, AnApplicationWarnedAboutWithTheSizeIsAnnouncedByALaterCheck) {
    TrashFile("big", 200000000);
    TrashApplication("Foo.app", "com.example.foo");

    // The first run gives only the size alert, so Foo.app is not looked at yet.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());
    EXPECT_TRUE(ShownOnly(typeid(wndAlertTrashSize)));

    windows.shown.clear();
    // The second run finds the size warned just now and not grown, so the application check runs
    // and finds Foo.app new.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());
    EXPECT_TRUE(ShownOnly(typeid(wndAlertTrashUninstall)));
}

TEST_F(TrashWatchTest, ANewApplicationIsAnnouncedOnceByItsDisplayName) {
    TrashApplication("Foo.app", "com.example.foo");
    windows.press = "btnLaunch";

    // The alert names the bundle without ".app", the history keeps the full file name, and the
    // size keys stay unwritten.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    ExpectAlertAnswered(
        typeid(wndAlertTrashUninstall),
        "You have attempted to remove the application \"Foo\" by simply moving it to Trash.",
        "UninstallTrashedApps");
    EXPECT_THAT(History(), ElementsAre("Foo.app"));
    // Nothing about the size is recorded by an application check.
    EXPECT_FALSE(HelperHasKey("TrashLastWarnSizeSize"));

    windows.shown.clear();
    // Foo.app is known now, so no alert appears and the history does not change.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());
    EXPECT_THAT(windows.shown, IsEmpty());
    EXPECT_THAT(History(), ElementsAre("Foo.app"));
}

TEST_F(TrashWatchTest, OfTwoNewApplicationsTheLaterInTheListingIsNamed) {
    TrashApplication("Alpha.app", "com.example.alpha");
    TrashApplication("Beta.app", "com.example.beta");
    TrashFile("notes.txt", 10);
    // The listing order is the platform's; the later of the two there is the one named.
    platform::FolderItemPtr trash = platform::SpecialFolder::Trash();
    std::string later;
    // TrueItem counts from 1. The name kept is the last application met, and substr drops the four
    // bytes of ".app".
    for (int i = 1; i <= trash->Count(); ++i) {
        std::string name = trash->TrueItem(i)->Name();
        if (name != "notes.txt") {
            later = name.substr(0, name.size() - 4);
        }
    }

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    ASSERT_TRUE(ShownOnly(typeid(wndAlertTrashUninstall)));
    EXPECT_EQ(windows.shown[0].header, "You have attempted to remove the application \"" + later +
                                           "\" by simply moving it to Trash.");
    // Both names are stored, in whatever order the listing gives.
    EXPECT_THAT(History(), UnorderedElementsAre("Alpha.app", "Beta.app"));
}

TEST_F(TrashWatchTest, WhatIsNotANewApplicationIsRecordedButNotAnnounced) {
    struct Case {
        const char* what;
        const char* identifier;
        const char* history;  // "": none stored
        bool ignoreApps;
    };
    // The identifier is compared with the main application's without regard to case, and a stored
    // name matches in any case. The ignore flag keeps only the alert away, so in every case the
    // name is still stored.
    const Case cases[] = {
        {"the main application, its identifier in another case", "COM.Velmorsa.SARVENTIDE4", "",
         false},
        {"an application in the history in another case", "com.example.foo", "FOO.APP", false},
        {"an application while the main application ignores them", "com.example.foo", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryHome caseHome;
        std::string files = caseHome.Path() + "/.local/share/Trash/files";
        WritePlistFile(files + "/Foo.app/Contents/Info.plist",
                       {{"CFBundleIdentifier", std::string(c.identifier)}});
        // An empty history text means nothing is stored before the run.
        if (*c.history != '\0') {
            CorePreferences::SetPrefsValue("TrashUninstallerHistory",
                                           platform::StringArray{c.history});
        }
        WritePlistFile(caseHome.PreferencesPath("com.velmorsa.Sarventide4"),
                       {{"AgentIgnoreAppsDraggedToTrash", c.ignoreApps}});
        windows.shown.clear();

        EXPECT_TRUE(app.Get().Handle_WatchTrash());

        EXPECT_THAT(windows.shown, IsEmpty());
        EXPECT_THAT(History(), ElementsAre("Foo.app"));
    }
    // No window was activated in any of the three cases.
    EXPECT_THAT(windows.activations, IsEmpty());
}

// Only an application's name is ever looked for in the history, so only applications are kept
// in it: names stored by earlier checks that kept every entry still count.
TEST_F(TrashWatchTest, TheHistoryKeepsTheApplicationsOnly) {
    TrashApplication("Foo.app", "com.example.foo");
    TrashFile("notes.txt", 10);
    // A 10-byte file named like a bundle, a plain folder, and a symbolic link to a bundle are not
    // counted as applications.
    TrashFile("Notes.app", 10);
    std::filesystem::create_directories(TrashFiles() + "/folder");
    ASSERT_EQ(::symlink("Foo.app", (TrashFiles() + "/Link.app").c_str()), 0);
    // Of the stored names, only Foo.app is an application still in the Trash, so it alone stays;
    // it was stored already, so it is not announced.
    CorePreferences::SetPrefsValue("TrashUninstallerHistory",
                                   platform::StringArray{"notes.txt", "Foo.app", "Gone.app"});

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    EXPECT_THAT(windows.shown, IsEmpty());
    EXPECT_THAT(History(), ElementsAre("Foo.app"));
}

TEST_F(TrashWatchTest, AnEmptyTrashEmptiesTheHistory) {
    // The files folder exists but is empty; the check still runs and writes an empty history.
    std::filesystem::create_directories(TrashFiles());
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", platform::StringArray{"Old.app"});

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    EXPECT_TRUE(HelperHasKey("TrashUninstallerHistory"));
    EXPECT_THAT(History(), IsEmpty());
    EXPECT_THAT(windows.shown, IsEmpty());
}

TEST_F(TrashWatchTest, TheHistoryMatchesNamesAsIgnoringCaseForAllOfUnicode) {
    struct Case {
        const char* application;
        const char* history;
    };
    const Case cases[] = {
        {"\xC3\x89t\xC3\xA9.app", "\xC3\xA9T\xC3\x89.APP"},                // Été, éTÉ
        {"\xCF\x83\xCE\xB9\xCF\x82.app", "\xCE\xA3\xCE\x99\xCE\xA3.app"},  // σις, ΣΙΣ
        {"\xE2\x84\xAA.app", "K.APP"},                                     // Kelvin sign, K
        {"Stra\xC3\x9F"
         "e.app",
         "STRASSE.app"},                                      // Straße, no simple fold
        {"E\xCC\x81t\xC3\xA9.app", "\xC3\x89t\xC3\xA9.app"},  // a combining accent
        {"Foo.app", "Foo.app "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        TemporaryHome caseHome;
        WritePlistFile(
            caseHome.Path() + "/.local/share/Trash/files/" + c.application + "/Contents/Info.plist",
            {{"CFBundleIdentifier", std::string("com.example.app")}});
        // The sought name sits between two other entries, so a match cannot depend on its
        // position.
        const platform::StringArray history{"Other.app", c.history, "Other.app"};
        CorePreferences::SetPrefsValue("TrashUninstallerHistory", history);
        windows.shown.clear();

        EXPECT_TRUE(app.Get().Handle_WatchTrash());

        // As a search of the stored names one by one finds it.
        const bool known = platform::IndexOf(history, c.application) != -1;
        // An alert appears exactly when IndexOf finds no match. Either way, the history afterwards
        // holds only the application's name as the Trash lists it.
        EXPECT_EQ(windows.shown.size(), known ? 0u : 1u);
        EXPECT_THAT(History(), ElementsAre(c.application));
    }
}

// The names of the applications in a Trash folder, in listing order.
platform::StringArray ApplicationsListed(const std::string& files) {
    // The listing as the check sees it: TrueItem from 1, filtered by isApplication, with Count
    // read once.
    platform::FolderItem folder(files);
    platform::StringArray names;
    for (int i = 1, count = folder.Count(); i <= count; ++i) {
        platform::FolderItemPtr item = folder.TrueItem(i);
        if (platform::isApplication(*item)) {
            names.push_back(item->Name());
        }
    }
    return names;
}

// A check that finds the history as it would store it leaves the file as it is.
TEST_F(TrashWatchTest, AHistoryAlreadyAsTheTrashIsLeftUntouched) {
    for (const char* name : {"Alpha.app", "Beta.app", "Gamma.app"}) {
        TrashApplication(name, "com.example.app");
    }
    TrashFile("notes.txt", 10);
    // The first run stores the history in listing order.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());
    const std::string file = home.PreferencesPath(CorePreferences::kHelperDomain);
    const std::string before = ReadFile(file);
    const FileStamp stamp = StampOf(file);
    windows.shown.clear();
    // From here on, each durable step of a preference write is recorded; none may happen.
    RecordingDurableSteps steps;

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    EXPECT_THAT(steps.steps, IsEmpty());
    EXPECT_EQ(ReadFile(file), before);
    // The stamp is compared as well, so a rewrite with equal bytes would still show.
    EXPECT_EQ(StampOf(file), stamp);
    EXPECT_THAT(windows.shown, IsEmpty());
    EXPECT_EQ(History(), ApplicationsListed(TrashFiles()));
}

// The same names in another order, case or form are stored again, as the Trash lists them.
TEST_F(TrashWatchTest, AHistoryOtherThanTheTrashWouldStoreIsStoredAnew) {
    struct Case {
        const char* what;
        // The dictionary to store, made from the names in listing order.
        std::function<platform::DictionaryPtr(platform::StringArray)> stored;
    };
    // Wraps a value in a dictionary under the key "values". Each case stores the history through
    // SetPrefsDictionaryValue in this shape, changed in one way.
    auto valuesOf = [](const platform::Variant& values) {
        auto dictionary = std::make_shared<platform::Dictionary>();
        dictionary->SetValue("values", values);
        return dictionary;
    };
    auto texts = [](platform::StringArray names) {
        return platform::Variant(std::make_shared<platform::StringArray>(std::move(names)));
    };
    // Each case differs from what the check would write in one way: the order, the letter case of
    // the second name, a duplicate, an extra key, or a number among the texts.
    const Case cases[] = {
        {"another order",
         [&](platform::StringArray names) {
             std::reverse(names.begin(), names.end());
             return valuesOf(texts(names));
         }},
        {"another case",
         [&](platform::StringArray names) {
             names[1] = platform::FoldCase(names[1]);
             return valuesOf(texts(names));
         }},
        {"a name twice",
         [&](platform::StringArray names) {
             names.push_back(names.front());
             return valuesOf(texts(names));
         }},
        {"another key beside",
         [&](platform::StringArray names) {
             auto dictionary = valuesOf(texts(names));
             dictionary->SetValue("other", "o");
             return dictionary;
         }},
        {"a number among the names",
         [&](platform::StringArray names) {
             auto values = std::make_shared<platform::VariantArray>(names.begin(), names.end());
             values->push_back(5);
             return valuesOf(platform::Variant(values));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryHome caseHome;
        const std::string files = caseHome.Path() + "/.local/share/Trash/files";
        for (const char* name : {"Alpha.app", "Beta.app", "Gamma.app"}) {
            WritePlistFile(files + "/" + name + "/Contents/Info.plist",
                           {{"CFBundleIdentifier", std::string("com.example.app")}});
        }
        const platform::StringArray listed = ApplicationsListed(files);
        ASSERT_EQ(listed.size(), 3u);
        CorePreferences::SetPrefsDictionaryValue("TrashUninstallerHistory", c.stored(listed));
        // Guards the case itself: either the stored form is not as written, or its names differ
        // from the listing.
        ASSERT_FALSE(
            CorePreferences::GetPrefsStrArrayAsStored("TrashUninstallerHistory").asWritten &&
            History() == listed);
        windows.shown.clear();

        EXPECT_TRUE(app.Get().Handle_WatchTrash());

        EXPECT_THAT(windows.shown, IsEmpty());
        const CorePreferences::StoredStrArray stored =
            CorePreferences::GetPrefsStrArrayAsStored("TrashUninstallerHistory");
        // After the run, the history is stored as written, with the listed names in listing order.
        EXPECT_TRUE(stored.asWritten);
        EXPECT_EQ(stored.texts, listed);
    }
}

// Names as stored are not set again; the flush a write would make still happens, so that a
// change left pending by a failed flush still reaches the file.
TEST(TrashWatchHistory, NamesAsStoredAreNotSetAgainButTheDomainIsFlushed) {
    PreferencesHome freshPreferences;
    TemporaryHome home;
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
    FakeWindowSystem windows;
    // FakePreferencesService counts writes and records each flush.
    FakePreferencesService preferences;
    CorePreferences::Load();
    const std::string files = home.Path() + "/.local/share/Trash/files";
    for (const char* name : {"Alpha.app", "Beta.app"}) {
        WritePlistFile(files + "/" + name + "/Contents/Info.plist",
                       {{"CFBundleIdentifier", std::string("com.example.app")}});
    }
    platform::StringArray listed = ApplicationsListed(files);
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", listed);
    // Writes are counted from here, after the test's own store.
    const int writes = preferences.writes;
    preferences.flushes.clear();

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    // Names equal to the stored ones cause no write, yet this run's flushes are kept to compare
    // with a run that does write.
    EXPECT_EQ(preferences.writes, writes);
    const std::vector<std::string> flushes = preferences.flushes;
    EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("TrashUninstallerHistory"), listed);

    // Another order is set, with the same flushes.
    std::reverse(listed.begin(), listed.end());
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", listed);
    preferences.flushes.clear();

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    // Two writes: the test's reversed store and the check's rewrite in listing order. The flushes
    // are the same as the first run's.
    EXPECT_EQ(preferences.writes, writes + 2);
    EXPECT_EQ(preferences.flushes, flushes);
    std::reverse(listed.begin(), listed.end());
    EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("TrashUninstallerHistory"), listed);
    EXPECT_THAT(windows.shown, IsEmpty());
}

TEST_F(TrashWatchTest, ATrashThatCannotBeListedKeepsTheHistory) {
    TrashApplication("Foo.app", "com.example.foo");
    CorePreferences::SetPrefsValue("TrashUninstallerHistory",
                                   platform::StringArray{"Old.app", "Foo.app"});
    // Mode 0 takes away the right to list the files folder.
    ASSERT_EQ(::chmod(TrashFiles().c_str(), 0), 0);
    // For its scope, WithoutOverridingRights gives up the process's ability to read folders
    // whatever their mode. The probe tells whether that worked; if the folder still opens, the
    // mode is restored and the test is skipped.
    WithoutOverridingRights asAnOrdinaryUser;
    std::unique_ptr<DIR, int (*)(DIR*)> probe(::opendir(TrashFiles().c_str()), ::closedir);
    if (probe != nullptr) {
        ::chmod(TrashFiles().c_str(), 0755);
        GTEST_SKIP() << "this process reads folders whatever their mode and cannot give that up";
    }

    // The listing fails, yet the run returns true.
    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    ::chmod(TrashFiles().c_str(), 0755);
    // The mode was given back first, so the folder can be listed and removed again. The history
    // keeps both stored names, and no alert appears.
    EXPECT_THAT(History(), ElementsAre("Old.app", "Foo.app"));
    EXPECT_THAT(windows.shown, IsEmpty());
}

TEST(TrashWatchWithoutDisplay, TheAlertIsLoggedAndTheWarningStillRecorded) {
    PreferencesHome freshPreferences;
    TemporaryHome home;
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
    CorePreferences::Load();
    // With none of these set, the alert cannot be shown. No FakeWindowSystem exists in this test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        ::unsetenv(name);
    }
    // 60,000,000 bytes with nothing stored makes a warning due.
    SparseFile(home.Path() + "/.local/share/Trash/files/big", 60000000);

    EXPECT_TRUE(app.Get().Handle_WatchTrash());

    EXPECT_THAT(log.lines, ElementsAre("No display available to show the alert."));
    EXPECT_THAT(interpreter.scripts, IsEmpty());
    // The warning still counts as given: no script is sent, but the size is stored.
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize"), 60000000);
}

TEST_F(TrashWatchTest, ANameWithLineBreaksIsAnnouncedOnOneLineAndStoredAsItIs) {
    struct Case {
        const char* what;
        std::string fileName;  // in Trash/files
        const char* infoPath;  // the Path of its trash info, percent-encoded; nullptr: none
        const char* header;    // what the alert names
    };
    // The alert takes its name from the decoded Path of the trash info when there is one,
    // otherwise from the file's own name. Line feed, tab, carriage return, DEL and the line
    // separator each become one space. For example, "%09Org%0D%7F" gives one space before "Org"
    // and two after it.
    const Case cases[] = {
        {"a line feed in the trash info", "Photo Organizer.app",
         "/home/user/Applications/Photo%0AOrganizer.app", "Photo Organizer"},
        {"a tab, a carriage return and DEL in the trash info", "Photo Organizer.app",
         "/home/user/Applications/Photo%09Org%0D%7Fanizer.app", "Photo Org  anizer"},
        {"the line separator in the trash info", "Photo Organizer.app",
         "/home/user/Applications/Photo%E2%80%A8Organizer.app", "Photo Organizer"},
        {"a line feed in the trashed file's own name", "Photo\nOrganizer.app", nullptr,
         "Photo Organizer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryHome caseHome;
        std::string trash = caseHome.Path() + "/.local/share/Trash";
        WritePlistFile(trash + "/files/" + c.fileName + "/Contents/Info.plist",
                       {{"CFBundleIdentifier", std::string("com.example.photo")}});
        if (c.infoPath != nullptr) {
            WriteFile(trash + "/info/" + c.fileName + ".trashinfo",
                      std::string("[Trash Info]\nPath=") + c.infoPath +
                          "\nDeletionDate=2026-12-16T04:00:00\n");
        }
        windows.shown.clear();

        EXPECT_TRUE(app.Get().Handle_WatchTrash());

        ASSERT_TRUE(ShownOnly(typeid(wndAlertTrashUninstall)));
        EXPECT_EQ(windows.shown[0].header, std::string("You have attempted to remove the "
                                                       "application \"") +
                                               c.header + "\" by simply moving it to Trash.");
        // The history stores the file's name as the Trash lists it, even with a line feed inside.
        EXPECT_THAT(History(), ElementsAre(c.fileName));
    }
}
