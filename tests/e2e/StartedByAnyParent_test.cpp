/*
 * Runs the helper under parents that leave it odd inherited state: ignored or blocked signals, a
 * lowered open-file soft limit, a file-size limit, or a standard error nobody reads. It also runs
 * the helper through an interpreter stub that single tests extend. Each test checks that every
 * switch given still runs, that sends reach the interpreter, that failures are logged as text, and
 * that the preferences file is either written or left whole. The fixture installs the main
 * application once per test and keeps its bundle path for matching the recorded scripts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "platform/base/Date.h"
#include "support/ChildProcess.h"
#include "support/PlistFile.h"
#include "support/ProcStatus.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The line the helper logs when writing the preferences file back fails; the test expects it
// followed by a newline.
const char kFlushFailed[] =
    "CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.";

// The soft and hard limits on open files of a /proc/<pid>/limits text.
std::pair<std::string, std::string> OpenFileLimits(const std::string& limits) {
    // Looks for the line that starts with the label, then reads the first two whitespace-separated
    // words after it. For "Max open files 1024 4096 files" that gives soft "1024" and hard "4096".
    std::istringstream lines(limits);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Max open files", 0) == 0) {
            std::istringstream words(line.substr(std::string("Max open files").size()));
            std::pair<std::string, std::string> soft_hard;
            words >> soft_hard.first >> soft_hard.second;
            return soft_hard;
        }
    }
    // When no such line exists, a failure is recorded and two empty strings are returned; the
    // caller's equality check would pass on them, so the added failure is what flags the case.
    ADD_FAILURE() << "no open-file limit in " << limits;
    return {};
}

class StartedByAnyParentTest : public ::testing::Test {
  protected:
    void SetUp() override { bundle = sandbox.InstallMainApplication(); }

    Sandbox sandbox;
    std::string bundle;
};

}  // namespace

TEST_F(StartedByAnyParentTest, AStandardErrorNobodyReadsStopsNoSwitch) {
    // Every send fails, so every switch logs.
    sandbox.FailScripts("Not now. (-1708)");
    // A date 31 days old makes -QuerySuggestRun suggest, so BeginQuorvel is sent between the two
    // scheduler sends.
    WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", DaysAgo(31)}});
    const double before = platform::Date().TotalSeconds();
    EXPECT_EQ(
        sandbox.RunHelperWithUnreadStandardError({"-Scheduler", "-QuerySuggestRun", "-Scheduler"}),
        0);
    // All three switches ran in order although the standard error was never read, so failed
    // logging held none of them back.
    EXPECT_THAT(sandbox.Scripts(),
                ElementsAre(Script(bundle, "RunScheduledScan"), Script(bundle, "BeginQuorvel"),
                            Script(bundle, "RunScheduledScan")));
    EXPECT_GE(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"), before);
}

TEST_F(StartedByAnyParentTest, UnderAFileSizeLimitAFlushFailsAndTheOldFileStaysWhole) {
    // Larger than the limit once written again, so that every flush meets it.
    WritePlistFile(sandbox.HelperPreferencesPath(),
                   {{"LastSuggestedScanDate", DaysAgo(31)}, {"Padding", std::string(20000, 'p')}});
    const std::string old = ReadFile(sandbox.HelperPreferencesPath());
    // 8 blocks of 512 bytes.
    Sandbox::Run run = sandbox.RunHelperThrough({"sh", "-c", "ulimit -f 8 && exec \"$0\" \"$@\""},
                                                {"-QuerySuggestRun"});
    // A zero exit shows that the over-limit write failed without ending the helper, so the failure
    // could be logged and the send still made.
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError, HasSubstr(std::string(kFlushFailed) + "\n"));
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "BeginQuorvel")));
    // The failed flush leaves the old file byte for byte, and the loop below finds no temporary
    // file beside it.
    EXPECT_EQ(ReadFile(sandbox.HelperPreferencesPath()), old);
    const std::filesystem::path folder =
        std::filesystem::path(sandbox.HelperPreferencesPath()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp")));
    }
}

TEST_F(StartedByAnyParentTest, WithSigchldIgnoredASendKeepsItsOutcome) {
    struct Case {
        const char* failure;  // nullptr: the send succeeds
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"Sarventide got an error: Can't continue. (-1708)",
         "AppleScript Error: Sarventide got an error: Can't continue. (-1708)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure != nullptr ? c.failure : "success");
        if (c.failure != nullptr) {
            sandbox.FailScripts(c.failure);
        }
        // With SIGCHLD ignored, the kernel reaps children itself and a wait cannot collect the
        // interpreter's status. The helper must still start the interpreter and tell a successful
        // send from a failed one.
        Sandbox::Run run =
            sandbox.RunHelperThrough({"env", "--ignore-signal=CHLD"}, {"-Scheduler"});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_THAT(run.standardError, Not(HasSubstr("could not be started")));
        if (c.logged != nullptr) {
            EXPECT_THAT(run.standardError, HasSubstr(c.logged));
        } else {
            EXPECT_THAT(run.standardError, Not(HasSubstr("AppleScript Error")));
        }
    }
    // One sandbox serves both cases, so both sends were recorded, the failing one included.
    EXPECT_EQ(sandbox.Scripts().size(), 2u);
}

TEST_F(StartedByAnyParentTest, TheHelperAndItsInterpreterStartCleanWhateverTheParentLeft) {
    // The interpreter's parent is the helper. The interpreter reads its own status with
    // built-ins: the shell blocks every signal while it starts a command, and a command it
    // started could read that passing mask.
    sandbox.AddToInterpreter(
        "cat /proc/$PPID/status > \"$root/helper.status\"\n"
        "cat /proc/$PPID/limits > \"$root/helper.limits\"\n"
        "while IFS= read -r line; do printf '%s\\n' \"$line\"; done"
        " < /proc/$$/status > \"$root/interpreter.status\"");
    // The launchers ignore every signal, block every signal, ignore and block SIGCHLD, or lower
    // the soft open-file limit to 64.
    const std::vector<std::vector<std::string>> launchers = {
        {"env", "--ignore-signal"},
        {"env", "--block-signal"},
        {"env", "--ignore-signal=CHLD", "--block-signal=CHLD"},
        {"sh", "-c", "ulimit -Sn 64 && exec \"$0\" \"$@\""},
    };
    for (const std::vector<std::string>& launcher : launchers) {
        SCOPED_TRACE(launcher.back());
        Sandbox::Run run = sandbox.RunHelperThrough(launcher, {"-Scheduler"});
        EXPECT_EQ(run.exitStatus, 0);
        const std::string helper = ReadFile(sandbox.Root() + "/helper.status");
        // SIGPIPE is held back while the helper writes the script, and only then.
        EXPECT_EQ(SignalSet(helper, "SigBlk") & ~SignalBit(SIGPIPE), 0u);
        const std::uint64_t ignored = SignalSet(helper, "SigIgn");
        // Whatever it inherited, the helper ignores SIGPIPE and SIGXFSZ, so a closed pipe or a
        // file-size limit shows up as a failed write. It does not ignore SIGCHLD.
        EXPECT_EQ(ignored & (SignalBit(SIGPIPE) | SignalBit(SIGXFSZ) | SignalBit(SIGCHLD)),
                  SignalBit(SIGPIPE) | SignalBit(SIGXFSZ));
        auto [soft, hard] = OpenFileLimits(ReadFile(sandbox.Root() + "/helper.limits"));
        // Equal limits show that the helper raised its soft open-file limit to the hard one,
        // undoing the lowered 64.
        EXPECT_EQ(soft, hard);
        const std::string interpreter = ReadFile(sandbox.Root() + "/interpreter.status");
        // The interpreter starts with nothing blocked and ignores at most what the C library
        // itself ignores.
        EXPECT_EQ(SignalSet(interpreter, "SigBlk"), 0u);
        EXPECT_EQ(SignalSet(interpreter, "SigIgn") & ~CLibrarySignals(), 0u);
    }
}

TEST_F(StartedByAnyParentTest, ASendReturnsThoughTheInterpreterLeftAChildHoldingItsPipes) {
    // Were the helper to wait for the child's end, the child would be gone when it exits.
    sandbox.AddToInterpreter("sleep 60 &\necho $! > \"$root/background.pid\"");
    struct Case {
        const char* failure;  // nullptr: the send succeeds
    };
    const Case cases[] = {{nullptr}, {"Sarventide is busy. (-1712)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure != nullptr ? c.failure : "success");
        if (c.failure != nullptr) {
            sandbox.FailScripts(c.failure);
        }
        Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
        const pid_t background = std::stoi(ReadFile(sandbox.Root() + "/background.pid"));
        KilledAtEnd killed(background);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_TRUE(IsRunning(background));
        if (c.failure != nullptr) {
            EXPECT_THAT(run.standardError,
                        HasSubstr(std::string("AppleScript Error: ") + c.failure + "\n"));
        } else {
            EXPECT_THAT(run.standardError, Not(HasSubstr("AppleScript Error")));
        }
    }
}

TEST_F(StartedByAnyParentTest, ANulInTheInterpretersErrorIsLoggedVisiblyWithWhatFollows) {
    // The length is given so that the string keeps its NUL and the text after it, 17 bytes in all.
    sandbox.FailScripts(std::string("bad\0thing (-1728)", 17));
    Sandbox::Run run = sandbox.RunHelper({"-Scheduler"});
    EXPECT_EQ(run.exitStatus, 0);
    // The NUL is shown as a backslash and a zero, and the rest of the message still follows it.
    EXPECT_THAT(run.standardError, HasSubstr("AppleScript Error: bad\\0thing (-1728)\n"));
}
