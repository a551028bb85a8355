/*
 * Drives the main application's lookup and launch command through the fixture's registry, script
 * interpreter and log, and checks what reaches each of them. GetSarventide asks the registry on
 * every call. ShowSarventide looks the bundle up first, then maps a mode of 1 to 5 onto a command,
 * builds a four-line tell script with the quoted path escaped, and hands the script to the
 * interpreter. An interpreter answer is logged as three lines unless it is judged to be no error.
 * The last test swaps in the real interpreter, run from a shell script, and the real system log,
 * to see a failure reach the syslog copy in full.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "app/App.h"
#include "support/FakeApplicationRegistry.h"
#include "support/FakeScriptInterpreter.h"
#include "support/RecordingLog.h"
#include "support/RegisteredApp.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every lookup answers with this path unless a test empties registry.bundlePath, which makes the
// lookup fail.
const char kBundle[] = "/home/user/Applications/Sarventide.app";

// Builds the expected script for a path as given. It does no escaping, so it fits only paths
// without quotes or backslashes, such as kBundle.
std::string ScriptFor(const std::string& path, const std::string& command) {
    return "tell application \"" + path + "\"\nactivate\n" + command + "\nend tell";
}

// The members live for the whole test and the app's calls reach them: the assertions read the
// registry's lookups, the interpreter's scripts and the log's lines.
class MainApplicationTest : public ::testing::Test {
  protected:
    RegisteredApp app;
    RecordingLog log;
    FakeApplicationRegistry registry{kBundle};
    FakeScriptInterpreter interpreter;
};

}  // namespace

TEST_F(MainApplicationTest, GetSarventideAsksByIdentifierAndName) {
    platform::FolderItemPtr bundle = app.Get().GetSarventide();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->AbsolutePath(), kBundle);
    ASSERT_EQ(registry.lookups.size(), 1u);
    // The lookup passes an empty creator beside the identifier and the name.
    EXPECT_EQ(registry.lookups[0].creator, "");
    EXPECT_EQ(registry.lookups[0].bundleIdentifier, "com.velmorsa.Sarventide4");
    EXPECT_EQ(registry.lookups[0].name, "Sarventide");
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(MainApplicationTest, GetSarventideLogsWhenNotFound) {
    registry.bundlePath = "";
    EXPECT_EQ(app.Get().GetSarventide(), nullptr);
    EXPECT_THAT(log.lines, ElementsAre("Failed to launch Sarventide as it could not be found!"));
}

TEST_F(MainApplicationTest, EachModeSendsItsCommand) {
    const char* commands[] = {"SecureEmptyTrash", "OpenPreferences", "UninstallTrashedApps",
                              "RunScheduledScan", "BeginQuorvel"};
    // Mode n picks commands[n - 1], so mode 4 expects RunScheduledScan.
    for (int mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        // Cleared each round so that ElementsAre sees only the script of this mode.
        interpreter.scripts.clear();
        app.Get().ShowSarventide(mode);
        EXPECT_THAT(interpreter.scripts, ElementsAre(ScriptFor(kBundle, commands[mode - 1])));
    }
    EXPECT_THAT(log.lines, IsEmpty());
}

// Pins the exact bytes: a line feed between each of the four lines and none after "end tell".
TEST_F(MainApplicationTest, TheScriptIsFourLinesWithNoLineEndAfterTheLast) {
    app.Get().ShowSarventide(4);
    ASSERT_EQ(interpreter.scripts.size(), 1u);
    EXPECT_EQ(interpreter.scripts[0], "tell application \"" + std::string(kBundle) +
                                          "\"\nactivate\nRunScheduledScan\nend tell");
}

TEST_F(MainApplicationTest, QuotesAndBackslashesOfThePathAreEscaped) {
    // The path holds both a quote and a backslash. In the expected script each quote becomes
    // backslash-quote and the backslash is doubled, so the path stays one quoted string.
    registry.bundlePath = "/tmp/a \"quoted\" b\\c/Sarventide.app";
    app.Get().ShowSarventide(2);
    ASSERT_EQ(interpreter.scripts.size(), 1u);
    EXPECT_EQ(interpreter.scripts[0],
              "tell application \"/tmp/a \\\"quoted\\\" b\\\\c/Sarventide.app\"\nactivate\n"
              "OpenPreferences\nend tell");
}

// Nothing is cached between calls: two calls make two lookups and two scripts.
TEST_F(MainApplicationTest, EveryCallLooksTheApplicationUpAgain) {
    app.Get().ShowSarventide(1);
    app.Get().ShowSarventide(1);
    EXPECT_EQ(registry.lookups.size(), 2u);
    EXPECT_EQ(interpreter.scripts.size(), 2u);
}

TEST_F(MainApplicationTest, UnknownModesSendNothing) {
    // Zero, one past the last mode, and a negative mode all fall outside 1 to 5.
    for (int mode : {0, 6, -1}) {
        SCOPED_TRACE(mode);
        log.lines.clear();
        app.Get().ShowSarventide(mode);
        EXPECT_THAT(log.lines,
                    ElementsAre("Failed to launch Sarventide due to an unknown argument."));
    }
    EXPECT_THAT(interpreter.scripts, IsEmpty());
}

TEST_F(MainApplicationTest, WithoutTheApplicationOnlyTheLookupLogs) {
    registry.bundlePath = "";
    // Modes 0 and 6 log only the lookup failure, not the unknown-argument line, so the bundle is
    // looked up before the mode is checked.
    for (int mode : {0, 4, 6}) {
        SCOPED_TRACE(mode);
        log.lines.clear();
        app.Get().ShowSarventide(mode);
        EXPECT_THAT(log.lines,
                    ElementsAre("Failed to launch Sarventide as it could not be found!"));
    }
    EXPECT_THAT(interpreter.scripts, IsEmpty());
}

TEST_F(MainApplicationTest, ErrorsJudgedNoErrorAreNotLogged) {
    struct Case {
        const char* name;
        platform::ScriptErrorPtr error;
    };
    // Each of these answers counts as no error: no object at all, a code of zero whatever the
    // message says, or a message holding "no error" in any letter case, with no code or with a
    // non-zero one.
    const Case cases[] = {
        {"no error object", nullptr},
        {"code 0, message says otherwise",
         std::make_shared<platform::ScriptError>("execution error: it failed (-1728)", 0)},
        {"no code, NO ERROR in capitals", std::make_shared<platform::ScriptError>("NO ERROR")},
        {"non-zero code, message holds no error",
         std::make_shared<platform::ScriptError>("there was No Error really", -1708)},
    };
    // All cases share one log, and it must stay empty through every one of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interpreter.answer = c.error;
        app.Get().ShowSarventide(3);
        EXPECT_THAT(log.lines, IsEmpty());
    }
}

TEST_F(MainApplicationTest, RealErrorsLogMessageCodeLineAndScript) {
    struct Case {
        const char* name;
        platform::ScriptErrorPtr error;
        const char* firstLine;
    };
    // Any other answer logs three lines: the error prefix with the message, the code header, then
    // the whole script. An empty message with no code still counts as an error, and its first line
    // is the prefix alone.
    const Case cases[] = {
        {"code and message", std::make_shared<platform::ScriptError>("it failed (-1728)", -1728),
         "AppleScript Error: it failed (-1728)"},
        {"empty message without code", std::make_shared<platform::ScriptError>(""),
         "AppleScript Error: "},
        {"interpreter missing",
         std::make_shared<platform::ScriptError>("osascript could not be started: not found"),
         "AppleScript Error: osascript could not be started: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        interpreter.answer = c.error;
        app.Get().ShowSarventide(5);
        EXPECT_THAT(
            log.lines,
            ElementsAre(c.firstLine, "AppleScript Code:", ScriptFor(kBundle, "BeginQuorvel")));
    }
}

TEST_F(MainApplicationTest, TheRealInterpretersFailureReachesTheSyslogCopyWhole) {
    struct Case {
        const char* name;
        const char* body;
        const char* firstLine;
    };
    // The first case writes a NUL byte inside its error text and exits 1; the copy must hold the
    // whole text, with the NUL shown as backslash-zero instead of cut there. The second case never
    // answers, so the one-second limit ends it and the timeout text is logged; exec makes the
    // sleeping process the one that is ended.
    const Case cases[] = {
        {"a NUL in its error", "printf 'bad\\000thing (-1728)' >&2\nexit 1\n",
         "AppleScript Error: bad\\0thing (-1728)"},
        {"no answer", "exec sleep 600\n", "AppleScript Error: AppleEvent timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir bin;
        // The shell script drains its standard input before the case's body runs.
        WriteFile(bin.Path() + "/osascript", std::string("#!/bin/sh\ncat > /dev/null\n") + c.body);
        ::chmod((bin.Path() + "/osascript").c_str(), 0755);
        std::unique_ptr<platform::ScriptInterpreter> real =
            platform::NewOsascriptInterpreter(bin.Path(), std::chrono::seconds(1));
        // Each Override swaps in a service for the rest of the loop body, so the app reaches the
        // real interpreter and log only inside this case.
        platform::Service<platform::ScriptInterpreter>::Override realInterpreter(*real);
        std::vector<std::string> syslogCopies;
        // O_CLOEXEC keeps this descriptor out of the interpreter's child process. NewSystemLog
        // takes the callback that receives each copy, together with this descriptor.
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::unique_ptr<platform::SystemLog> systemLog = platform::NewSystemLog(
            [&](const char* message) { syslogCopies.push_back(message); }, devNull);
        platform::Service<platform::SystemLog>::Override realLog(*systemLog);
        app.Get().ShowSarventide(4);
        ::close(devNull);
        EXPECT_THAT(
            syslogCopies,
            ElementsAre(c.firstLine, "AppleScript Code:", ScriptFor(kBundle, "RunScheduledScan")));
    }
}
