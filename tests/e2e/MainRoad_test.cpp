#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Date.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class MainRoadTest : public ::testing::Test {
  protected:
    // Writes the helper's own preferences with LastSuggestedScanDate set the given number of days
    // back. 31 days makes a suggestion due when nothing else holds it back.
    void SuggestedDaysAgo(int days) {
        WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", DaysAgo(days)}});
    }

    Sandbox sandbox;
};

}  // namespace

TEST_F(MainRoadTest, SchedulerSendsExactlyTheFourLines) {
    std::string bundle = sandbox.InstallMainApplication();
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
    EXPECT_EQ(run.exitStatus, 0);
    // Only the scheduler's script reaches the interpreter, and standard error never names the main
    // application.
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "RunScheduledScan")));
    EXPECT_THAT(run.standardError, Not(HasSubstr("Sarventide")));
}

TEST_F(MainRoadTest, SwitchesRunInTheOrderGiven) {
    std::string bundle = sandbox.InstallMainApplication();
    SuggestedDaysAgo(31);
    EXPECT_EQ(sandbox.RunHelper({"-Scheduler", "-QuerySuggestRun"}).exitStatus, 0);
    EXPECT_THAT(sandbox.Scripts(),
                ElementsAre(Script(bundle, "RunScheduledScan"), Script(bundle, "BeginQuorvel")));

    // The first run recorded a new date, so it is set 31 days back again; otherwise the suggestion
    // would wait. The lowercase "-scheduler" still runs, after the suggestion, so switches match
    // without regard to case and run in the order given.
    SuggestedDaysAgo(31);
    EXPECT_EQ(sandbox.RunHelper({"-QuerySuggestRun", "-scheduler"}).exitStatus, 0);
    // Scripts() lists the first run's two scripts, then the second run's two.
    EXPECT_THAT(sandbox.Scripts(),
                ElementsAre(Script(bundle, "RunScheduledScan"), Script(bundle, "BeginQuorvel"),
                            Script(bundle, "BeginQuorvel"), Script(bundle, "RunScheduledScan")));
}

// With no recorded date, the run sends nothing and only writes the current time. The bounds check
// that the time falls between the moments before and after the run.
TEST_F(MainRoadTest, AFirstSuggestionRunOnlyRecordsTheDate) {
    sandbox.InstallMainApplication();
    double before = platform::Date().TotalSeconds();
    EXPECT_EQ(sandbox.RunHelper({"-QuerySuggestRun"}).exitStatus, 0);
    std::optional<double> recorded =
        ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate");
    ASSERT_TRUE(recorded.has_value());
    EXPECT_GE(*recorded, before);
    EXPECT_LE(*recorded, platform::Date().TotalSeconds());
    EXPECT_THAT(sandbox.Scripts(), IsEmpty());
}

TEST_F(MainRoadTest, AMonthWithoutScanSuggestsACleanUp) {
    std::string bundle = sandbox.InstallMainApplication();
    SuggestedDaysAgo(31);
    // A false flag in the main application's preferences does not hold the suggestion back.
    WritePlistFile(sandbox.MainPreferencesPath(), {{"AgentIgnoreLongTimeSinceScan", false}});
    double before = platform::Date().TotalSeconds();
    EXPECT_EQ(sandbox.RunHelper({"-QuerySuggestRun"}).exitStatus, 0);
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "BeginQuorvel")));
    // An absent date is an empty optional, which compares below any number, so this check fails
    // when nothing was recorded.
    EXPECT_GE(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"), before);

    // The next run finds the new date and waits.
    EXPECT_EQ(sandbox.RunHelper({"-QuerySuggestRun"}).exitStatus, 0);
    // The count stays at one because the date written by the first run is recent.
    EXPECT_EQ(sandbox.Scripts().size(), 1u);
}

TEST_F(MainRoadTest, ARecentScanOrTheMainApplicationsFlagHoldsTheSuggestionBack) {
    sandbox.InstallMainApplication();
    const std::map<std::string, PlistEntry> holdingBack[] = {
        {{"LastScanDate", DaysAgo(10)}},
        {{"AgentIgnoreLongTimeSinceScan", true}},
    };
    // Each case puts the helper's date 31 days back again, so only the main application's file
    // decides whether a suggestion is made.
    for (const auto& main : holdingBack) {
        SuggestedDaysAgo(31);
        WritePlistFile(sandbox.MainPreferencesPath(), main);
        EXPECT_EQ(sandbox.RunHelper({"-QuerySuggestRun"}).exitStatus, 0);
    }
    EXPECT_THAT(sandbox.Scripts(), IsEmpty());
}

TEST_F(MainRoadTest, WithoutTheMainApplicationTheRunLogsAndQuits) {
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler", "-QuerySuggestRun"});
    EXPECT_EQ(run.exitStatus, 0);
    // Even with the main application missing, the exit status is 0, and the three lines are the
    // whole of standard error.
    EXPECT_EQ(run.standardError,
              "Failed to launch Sarventide as it could not be found!\n"
              "Failed to find Sarventide.app. Operation halted.\nFresh reinstall recommended.\n");
    EXPECT_THAT(sandbox.Scripts(), IsEmpty());
    // The preferences were loaded before the lookup.
    EXPECT_TRUE(std::filesystem::exists(sandbox.HelperPreferencesPath()));
}

TEST_F(MainRoadTest, OnlyTheExecutablePathIsLoggedAsUnhandled) {
    sandbox.InstallMainApplication();
    Sandbox::Run run = sandbox.RunHelper({});
    EXPECT_EQ(run.exitStatus, 0);
    // With no switches, the message ends in a space and the only argument listed is the
    // executable's own path.
    EXPECT_EQ(run.standardError,
              "Unhandled or missing required arguments: \n" + HelperExecutable() + "\n");
}

TEST_F(MainRoadTest, APathWithAQuoteAndABackslashReachesTheInterpreterIntact) {
    std::string bundle = sandbox.InstallApplication("Odd \"one\" \\ here/Sarventide.app",
                                                    "com.velmorsa.Sarventide4");
    EXPECT_EQ(sandbox.RunHelper({"-Scheduler"}).exitStatus, 0);
    // In the expected script a quote becomes \" and a backslash becomes \\, so the path survives
    // inside a quoted AppleScript string.
    std::string escaped = sandbox.Home() + "/Applications/Odd \\\"one\\\" \\\\ here/Sarventide.app";
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(escaped, "RunScheduledScan")));
}

TEST_F(MainRoadTest, AScriptErrorIsLoggedWithTheScript) {
    std::string bundle = sandbox.InstallMainApplication();
    sandbox.FailScripts("0:52: execution error: Sarventide got an error: not ready. (-1708)\n");
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError,
              "AppleScript Error: 0:52: execution error: Sarventide got an error: not ready. "
              "(-1708)\nAppleScript Code:\n" +
                  Script(bundle, "RunScheduledScan") + "\n");
}

TEST_F(MainRoadTest, AMissingInterpreterIsLoggedAndTheRunGoesOn) {
    sandbox.InstallMainApplication();
    std::filesystem::remove(sandbox.Root() + "/bin/osascript");
    // PATH holds only the sandbox's bin folder, from which osascript was removed, so the lookup
    // fails.
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler"}, {{"PATH", sandbox.Root() + "/bin"}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError,
                HasSubstr("AppleScript Error: osascript could not be started: not found on PATH\n"
                          "AppleScript Code:\n"));
}

TEST_F(MainRoadTest, AMainApplicationThatTakesSecondsToAnswerStillGetsItsCommand) {
    std::string bundle = sandbox.InstallMainApplication();
    // The interpreter sleeps 3 seconds before ending; the script still arrives, and no error is
    // logged for the wait.
    sandbox.AddToInterpreter("sleep 3");
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "RunScheduledScan")));
    EXPECT_THAT(run.standardError, Not(HasSubstr("AppleScript Error")));
}

TEST_F(MainRoadTest, AnInterpreterThatFailsWithoutAWordIsLoggedWithHowItEnded) {
    struct Case {
        const char* what;
        const char* hook;  // run by the interpreter after it has kept the script
        const char* message;
    };
    const Case cases[] = {
        {"exit status", "printf '' >&2; exit 3", "osascript exited with status 3"},
        {"signal", "kill -KILL $$", "osascript was ended by signal 9 (SIGKILL)"},
    };
    std::string bundle = sandbox.InstallMainApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.AddToInterpreter(c.hook);
        Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardError, std::string("AppleScript Error: ") + c.message +
                                         "\nAppleScript Code:\n" +
                                         Script(bundle, "RunScheduledScan") + "\n");
    }
}
