/*
 * Checks when the suggest-run handler sends the main application's BeginQuorvel command. The
 * handler reads the main application's ignore flag and last scan date, plus the helper's own last
 * suggestion date. Each case writes both preference files before the call and reads the suggestion
 * date back afterwards. A suggestion is sent once 30 days have passed since the last one, unless
 * the flag is on or a scan happened within the last 30 days. A first run stores the date without
 * sending, and only the helper's domain is ever written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "app/App.h"
#include "platform/base/Date.h"
#include "preferences/CorePreferences.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/PlistFile.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"
#include "support/ScriptsAndDates.h"
#include "support/TemporaryHome.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The script expected for the path the registry answers with.
const char kBeginQuorvel[] =
    "tell application \"/apps/Sarventide.app\"\nactivate\nBeginQuorvel\nend tell";

// TotalSeconds of the local time days ago (negative: ahead), as the main application keeps it.
double Now() {
    return platform::Date().TotalSeconds();
}

class QuerySuggestRunTest : public ::testing::Test {
  protected:
    // The preference store is loaded anew before each test.
    void SetUp() override { CorePreferences::Load(); }

    // The main application's keys, and the helper's last suggestion (none: absent).
    void Given(std::optional<bool> ignore, std::optional<double> lastSuggested,
               std::optional<double> lastScan) {
        // An absent optional leaves its key out of the file; that is how the "never" cases are
        // made. Both files are rewritten in full, so a case never inherits what the previous case
        // stored.
        std::map<std::string, PlistEntry> main;
        if (ignore) {
            main["AgentIgnoreLongTimeSinceScan"] = *ignore;
        }
        if (lastScan) {
            main["LastScanDate"] = *lastScan;
        }
        WritePlistFile(home.PreferencesPath("com.velmorsa.Sarventide4"), main);
        std::map<std::string, PlistEntry> helper;
        if (lastSuggested) {
            helper["LastSuggestedScanDate"] = *lastSuggested;
        }
        WritePlistFile(home.PreferencesPath(CorePreferences::kHelperDomain), helper);
    }
    // Reads straight from the helper's file, so it sees only what reached disk.
    std::optional<double> LastSuggested() const {
        return ReadPlistReal(home.PreferencesPath(CorePreferences::kHelperDomain),
                             "LastSuggestedScanDate");
    }

    TemporaryHome home;
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
};

}  // namespace

TEST_F(QuerySuggestRunTest, TheRulesOfThirtyDays) {
    // kUnchanged means the stored suggestion must equal the case's input, absence included. kNow
    // means it must fall between the times taken around the call.
    enum Recorded { kUnchanged, kNow };
    struct Case {
        const char* name;
        std::optional<bool> ignore;
        std::optional<double> lastSuggested;
        std::optional<double> lastScan;
        bool sent;
        Recorded recorded;
    };
    // With the flag true, nothing is sent or stored. A missing suggestion only stores now,
    // whatever the scan. A suggestion under 30 days old, or dated ahead, blocks everything. At 30
    // days or more a send follows unless the last scan is recent. Example: suggested 31 days ago
    // and scanned 10 days ago sends nothing; scanned 31 days ago, it sends.
    const Case cases[] = {
        {"switched off, never suggested", true, std::nullopt, std::nullopt, false, kUnchanged},
        {"switched off, suggested long ago", true, DaysAgo(40), std::nullopt, false, kUnchanged},
        {"flag False", false, DaysAgo(40), std::nullopt, true, kNow},
        {"first run", std::nullopt, std::nullopt, std::nullopt, false, kNow},
        {"first run, old scan", std::nullopt, std::nullopt, DaysAgo(60), false, kNow},
        {"suggested 29 days ago", std::nullopt, DaysAgo(29), std::nullopt, false, kUnchanged},
        {"suggested 29 days ago, old scan", std::nullopt, DaysAgo(29), DaysAgo(60), false,
         kUnchanged},
        {"suggested 30 days ago to the second", std::nullopt, DaysAgo(30), std::nullopt, true,
         kNow},
        {"suggested 31 days ago, recent scan", std::nullopt, DaysAgo(31), DaysAgo(10), false,
         kUnchanged},
        {"suggested 31 days ago, scan 30 days and a day ago", std::nullopt, DaysAgo(31),
         DaysAgo(31), true, kNow},
        {"suggested 31 days ago, never scanned", std::nullopt, DaysAgo(31), std::nullopt, true,
         kNow},
        {"suggested in the future", std::nullopt, DaysAgo(-5), std::nullopt, false, kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(c.ignore, c.lastSuggested, c.lastScan);
        // Only the scripts are cleared per case; the log must stay empty across all of them.
        interpreter.scripts.clear();
        double before = Now();
        app.Get().Handle_QuerySuggestRun();
        double after = Now();

        EXPECT_EQ(interpreter.scripts,
                  c.sent ? std::vector<std::string>{kBeginQuorvel} : std::vector<std::string>{});
        std::optional<double> recorded = LastSuggested();
        if (c.recorded == kUnchanged) {
            EXPECT_EQ(recorded, c.lastSuggested);
        } else {
            ASSERT_TRUE(recorded.has_value());
            EXPECT_GE(*recorded, before);
            EXPECT_LE(*recorded, after);
        }
        EXPECT_THAT(log.lines, IsEmpty());
    }
}

// A scan exactly 30 days old still blocks the send, while a suggestion exactly 30 days old allows
// one.
TEST_F(QuerySuggestRunTest, AScanAtTheVeryMomentOfAMonthAgoDoesNotCount) {
    // Dates hold whole seconds: a run that stays inside one second meets the same month-ago
    // moment as the test; one that crosses a second is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t start = std::time(nullptr);
        Given(std::nullopt, DaysAgo(40), DaysAgo(30));
        interpreter.scripts.clear();
        app.Get().Handle_QuerySuggestRun();
        // If a second boundary was crossed, the handler's month-ago moment may differ from the one
        // written, and the boundary would not be tested, so the loop tries again.
        if (std::time(nullptr) == start) {
            EXPECT_THAT(interpreter.scripts, IsEmpty());
            return;
        }
    }
    GTEST_SKIP() << "every attempt crossed a second";
}

TEST_F(QuerySuggestRunTest, TheSuggestionIsRecordedEvenWhenTheSendFails) {
    registry.bundlePath = "";
    // The registry finds no bundle, yet the new suggestion date is still stored, and the only log
    // line is the lookup failure.
    Given(std::nullopt, DaysAgo(45), std::nullopt);
    double before = Now();
    app.Get().Handle_QuerySuggestRun();
    ASSERT_TRUE(LastSuggested().has_value());
    EXPECT_GE(*LastSuggested(), before);
    EXPECT_THAT(log.lines, ElementsAre("Failed to launch Sarventide as it could not be found!"));
    EXPECT_THAT(interpreter.scripts, IsEmpty());
}

TEST_F(QuerySuggestRunTest, TheMainApplicationsDomainIsNeverWritten) {
    Given(std::nullopt, DaysAgo(45), DaysAgo(50));
    const std::string main = home.PreferencesPath("com.velmorsa.Sarventide4");
    // Takes the whole file text before a run that does send, so any change to the main
    // application's file shows.
    const std::string before = ReadFile(main);
    app.Get().Handle_QuerySuggestRun();
    EXPECT_EQ(interpreter.scripts.size(), 1u);
    EXPECT_EQ(ReadFile(main), before);
}
