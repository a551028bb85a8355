/*
 * Tests the application's Open event handler, which reads the process arguments and runs the jobs
 * their switches name. The fixture builds a temporary home with an empty Trash, fakes the
 * application registry, script interpreter and process info, and records log lines and trace
 * steps. Open puts the executable path first and then calls Event_Open. The tests show that
 * switches match in any letter case and run once for each time they appear, that unmatched
 * arguments are logged only when nothing matches, that a missing Trash stops the switches after
 * it, and that a run ends with one Quit step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/App.h"
#include "preferences/CorePreferences.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeProcessInfo.h"
#include "support/FakeScriptInterpreter.h"
#include "support/PlistFile.h"
#include "support/RecordingLog.h"
#include "support/RecordingTrace.h"
#include "support/RegisteredApp.h"
#include "support/ScriptsAndDates.h"
#include "support/TemporaryHome.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Always the first argument Open passes, so it appears in the unhandled-arguments line.
const char kExecutable[] = "/opt/Sarventide4Helper.app/Contents/MacOS/Sarventide4Helper";
// The script the fake interpreter records for each scheduler switch, addressed to the path the
// registry reports.
const char kScheduledScan[] =
    "tell application \"/apps/Sarventide.app\"\nactivate\nRunScheduledScan\nend tell";
const char kNotFound[] = "Failed to launch Sarventide as it could not be found!";

class EventOpenTest : public ::testing::Test {
  protected:
    // An empty Trash, which a Trash check finds with nothing to say.
    void SetUp() override { std::filesystem::create_directories(TrashFolder()); }
    // Removing the Trash folder above this one makes a Trash check fail.
    std::string TrashFolder() const { return home.Path() + "/.local/share/Trash/files"; }

    // Runs the Open handler with the executable path and these arguments.
    void Open(std::vector<std::string> arguments) {
        // The executable goes first, as in a real argument list.
        arguments.insert(arguments.begin(), kExecutable);
        processInfo.arguments = arguments;
        app.Get().Event_Open();
    }
    // Counts "Quit" steps in the trace; each run is expected to add exactly one.
    long Quits() const { return std::count(trace.steps.begin(), trace.steps.end(), "Quit"); }

    TemporaryHome home;
    RegisteredApp app;
    RecordingLog log;
    RecordingTrace trace;
    // The registry finds the main application at this path unless a test clears bundlePath.
    FakeApplicationRegistry registry{"/apps/Sarventide.app"};
    FakeScriptInterpreter interpreter;
    // Starts with no arguments, which the test that calls Event_Open directly relies on.
    FakeProcessInfo processInfo{{}};
};

}  // namespace

TEST_F(EventOpenTest, WithoutTheMainApplicationNoArgumentIsLookedAt) {
    // An empty bundle path means the main application is not found. The handler then logs two
    // lines and quits without asking for the argument count or sending scripts.
    registry.bundlePath = "";
    Open({"-Scheduler"});
    EXPECT_THAT(log.lines, ElementsAre(kNotFound,
                                       "Failed to find Sarventide.app. Operation halted.\n"
                                       "Fresh reinstall recommended."));
    EXPECT_EQ(processInfo.countAsked, 0);
    EXPECT_THAT(interpreter.scripts, IsEmpty());
    EXPECT_EQ(Quits(), 1);
    // The exit status stays 0 even after this failure.
    EXPECT_EQ(app.ExitStatus(), 0);
}

TEST_F(EventOpenTest, OnlyTheExecutablePathIsLoggedAsUnhandled) {
    // With only the executable path, nothing matches, so the path is logged after the header line.
    Open({});
    EXPECT_THAT(log.lines, ElementsAre(std::string("Unhandled or missing required arguments: \n") +
                                       kExecutable));
    EXPECT_EQ(Quits(), 1);
    EXPECT_EQ(app.ExitStatus(), 0);
}

TEST_F(EventOpenTest, NoArgumentsAtAllLogTheTextAndALineEnd) {
    // Called without Open, so the argument list is empty and only the header line is logged.
    app.Get().Event_Open();
    EXPECT_THAT(log.lines, ElementsAre("Unhandled or missing required arguments: \n"));
    EXPECT_EQ(Quits(), 1);
}

TEST_F(EventOpenTest, EveryUnmatchedArgumentIsLoggedInOrder) {
    // Near misses do not match: a doubled dash, an extra suffix, no dash and a trailing space. All
    // are logged in order.
    Open({"--Scheduler", "-Scheduler2", "Scheduler", "-Scheduler "});
    EXPECT_THAT(log.lines, ElementsAre("Unhandled or missing required arguments: \n" +
                                       std::string(kExecutable) +
                                       "\n--Scheduler\n-Scheduler2\nScheduler\n-Scheduler "));
    EXPECT_THAT(interpreter.scripts, IsEmpty());
}

TEST_F(EventOpenTest, SwitchesMatchIgnoringCaseAndRunOnceForEachTime) {
    struct Case {
        std::vector<std::string> arguments;
        size_t sends;
    };
    // Unmatched arguments are not logged when a switch matched, as the "not a switch" case shows,
    // and -TrashChanged with the Trash present sends nothing.
    const Case cases[] = {
        {{"-Scheduler"}, 1},
        {{"-sCHEDULER"}, 1},
        {{"-Scheduler", "-SCHEDULER"}, 2},
        {{"not a switch", "-Scheduler"}, 1},
        {{"-Scheduler", "-TrashChanged", "-Scheduler"}, 2},
    };
    // Registry lookups add up over all five cases; for example, the third case makes one check and
    // two sends, giving 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Scripts and steps are cleared for each case because the fixture is shared by the loop;
        // lookups are not cleared and are counted at the end.
        interpreter.scripts.clear();
        trace.steps.clear();
        Open(c.arguments);
        EXPECT_EQ(interpreter.scripts, std::vector<std::string>(c.sends, kScheduledScan));
        EXPECT_THAT(log.lines, IsEmpty());
        EXPECT_EQ(Quits(), 1);
    }
    // One check a run and one lookup a send.
    EXPECT_EQ(registry.lookups.size(), 2 + 2 + 3 + 2 + 3u);
}

TEST_F(EventOpenTest, EachSwitchAloneRunsItsJobInAnyLetterCase) {
    // Each job leaves its own mark: a missing Trash logs its line, the scheduler sends its
    // command, and a suggestion overdue sends the clean-up.
    std::filesystem::remove_all(home.Path() + "/.local/share/Trash");
    // The script expected from the suggest-run switch when a suggestion is overdue.
    const char kBeginQuorvel[] =
        "tell application \"/apps/Sarventide.app\"\nactivate\nBeginQuorvel\nend tell";
    struct Case {
        const char* argument;
        std::vector<std::string> scripts;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> none;
    // The expected line must match the handler's text character for character, spelling included.
    const std::vector<std::string> trashMissing = {
        "Coult not check Trash as folder was not found!"};
    const Case cases[] = {
        {"-trashchanged", none, trashMissing},       {"-TRASHCHANGED", none, trashMissing},
        {"-tRASHcHANGED", none, trashMissing},       {"-scheduler", {kScheduledScan}, none},
        {"-SCHEDULER", {kScheduledScan}, none},      {"-sCHEDULER", {kScheduledScan}, none},
        {"-querysuggestrun", {kBeginQuorvel}, none}, {"-QUERYSUGGESTRUN", {kBeginQuorvel}, none},
        {"-qUERYsUGGESTrUN", {kBeginQuorvel}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Written again for each case; a last suggestion 31 days ago is what makes the suggest-run
        // switch send BeginQuorvel.
        WritePlistFile(home.PreferencesPath(CorePreferences::kHelperDomain),
                       {{"LastSuggestedScanDate", DaysAgo(31)}});
        interpreter.scripts.clear();
        log.lines.clear();
        trace.steps.clear();
        Open({c.argument});
        EXPECT_EQ(interpreter.scripts, c.scripts);
        EXPECT_EQ(log.lines, c.lines);
        EXPECT_EQ(Quits(), 1);
    }
}

TEST_F(EventOpenTest, ATrashCheckThatRanGoesOnWithoutAnyLine) {
    // With the Trash present, two checks run and log nothing.
    Open({"-TrashChanged", "-trashchanged"});
    EXPECT_THAT(log.lines, IsEmpty());
    EXPECT_EQ(Quits(), 1);
    EXPECT_EQ(app.ExitStatus(), 0);
}

TEST_F(EventOpenTest, AMissingTrashEndsTheWalkAtOnce) {
    std::filesystem::remove_all(home.Path() + "/.local/share/Trash");
    // The failed Trash check stops the walk before -Scheduler, so no script is sent, yet the run
    // still quits once with status 0.
    Open({"-TrashChanged", "-Scheduler"});
    EXPECT_THAT(interpreter.scripts, IsEmpty());
    EXPECT_THAT(log.lines, ElementsAre("Coult not check Trash as folder was not found!"));
    EXPECT_EQ(Quits(), 1);
    EXPECT_EQ(app.ExitStatus(), 0);
}

TEST_F(EventOpenTest, SwitchesBeforeAMissingTrashHaveRun) {
    std::filesystem::remove_all(home.Path() + "/.local/share/Trash");
    // The first -Scheduler runs before the Trash check fails, and the last one never runs.
    Open({"-Scheduler", "-TrashChanged", "-Scheduler"});
    EXPECT_THAT(interpreter.scripts, ElementsAre(kScheduledScan));
    EXPECT_THAT(log.lines, ElementsAre("Coult not check Trash as folder was not found!"));
    EXPECT_EQ(Quits(), 1);
}

TEST_F(EventOpenTest, TheArgumentCountIsAskedOnce) {
    // The count is read once, however many arguments follow.
    Open({"-Scheduler", "x", "y"});
    EXPECT_EQ(processInfo.countAsked, 1);
}
