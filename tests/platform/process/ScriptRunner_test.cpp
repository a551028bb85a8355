#include "platform/process/ScriptRunner.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "support/TempDir.h"

using ::testing::HasSubstr;

namespace {

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // An interpreter named osascript in the test's own folder, with this shell body.
    void Interpreter(const std::string& body) {
        std::string path = Bin() + "/osascript";
        WriteFile(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
    }
    std::string Bin() const { return dir.Path() + "/bin"; }
    std::string Out() const { return dir.Path() + "/out"; }

    platform::ScriptErrorPtr Run(const std::string& script) {
        return platform::NewOsascriptInterpreter("/nonexistent:" + Bin())->Run(script);
    }

    TempDir dir;
};

}  // namespace

TEST_F(ScriptRunnerTest, HandsTheScriptOnStandardInputWithNoShellBetween) {
    Interpreter("printf '%s\\n' \"$#\" \"$1\" > \"" + Out() + ".args\"\ncat > \"" + Out() + "\"\n");
    const std::string script =
        "tell application \"/a \\\"b\\\" $(touch x) `c` \\\\d;e'f\"\nactivate\nend tell";
    EXPECT_EQ(Run(script), nullptr);
    EXPECT_EQ(ReadFile(Out()), script);
    EXPECT_EQ(ReadFile(Out() + ".args"), "1\n-\n");
}

TEST_F(ScriptRunnerTest, AFailureAnswersItsTrimmedMessageAndTrailingCode) {
    struct Case {
        const char* stderrText;
        int status;
        const char* message;
        bool hasCode;
        int code;
    };
    const Case cases[] = {
        {"  0:5: execution error: Can't get application. (-1728)\n", 1,
         "0:5: execution error: Can't get application. (-1728)", true, -1728},
        {"syntax error\n", 2, "syntax error", false, 0},
        {"code inside (-1708) only\n", 1, "code inside (-1708) only", false, 0},
        {"positive (1728)", 1, "positive (1728)", false, 0},
        {"not a number (-17x8)", 1, "not a number (-17x8)", false, 0},
        {"", 3, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteFile(Out(), c.stderrText);
        Interpreter("cat > /dev/null\ncat \"" + Out() + "\" >&2\nexit " + std::to_string(c.status) +
                    "\n");
        platform::ScriptErrorPtr error = Run("activate");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Message(), c.message);
        EXPECT_EQ(error->ErrorCodeAvailable(), c.hasCode);
        EXPECT_EQ(error->Errorcode(), c.code);
    }
}

TEST_F(ScriptRunnerTest, StandardErrorOnASuccessIsNoError) {
    Interpreter("cat > /dev/null\necho 'a warning' >&2\necho result\n");
    EXPECT_EQ(Run("activate"), nullptr);
}

TEST_F(ScriptRunnerTest, AnInterpreterThatCannotStartIsAnErrorWithoutCode) {
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", 0, "not found on PATH"},
        {"not executable", "#!/bin/sh\nexit 0\n", 0644, "not found on PATH"},
        {"bad interpreter line", "#!/nonexistent/shell\n", 0755, "No such file or directory"},
        {"not a program",
         "\x7f"
         "ELF garbage",
         0755, "Exec format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Bin() + "/osascript";
        ::unlink(path.c_str());
        if (c.mode != 0) {
            WriteFile(path, c.content);
            ::chmod(path.c_str(), c.mode);
        }
        platform::ScriptErrorPtr error = Run("activate");
        ASSERT_NE(error, nullptr);
        EXPECT_FALSE(error->ErrorCodeAvailable());
        EXPECT_THAT(error->Message(), HasSubstr("osascript could not be started"));
        EXPECT_THAT(error->Message(), HasSubstr(c.reason));
    }
}

TEST_F(ScriptRunnerTest, AChildThatDiesBeforeReadingRaisesNoSigpipe) {
    Interpreter("echo 'gone early (-600)' >&2\nexit 1\n");
    // More than a pipe holds, so the writes must meet the closed end.
    std::string script(1 << 20, 'x');
    platform::ScriptErrorPtr error = Run(script);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Message(), "gone early (-600)");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST_F(ScriptRunnerTest, MuchOnStandardErrorBeforeReadingDoesNotDeadlock) {
    Interpreter("head -c 200000 /dev/zero | tr '\\0' e >&2\ncat > /dev/null\nexit 1\n");
    platform::ScriptErrorPtr error = Run(std::string(200000, 's'));
    ASSERT_NE(error, nullptr);
    // All of it came through, of which the start and the end are kept.
    const std::string& message = error->Message();
    const size_t mark = message.find("\n...\n");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_GT(mark, 30000u);
    EXPECT_GT(message.size() - mark, 30000u);
    EXPECT_LE(message.size(), 64u * 1024);
    EXPECT_EQ(message.find_first_not_of('e'), mark);
    EXPECT_EQ(message.find_last_not_of('e'), mark + 4);
}

TEST_F(ScriptRunnerTest, TheChildGetsNoOtherDescriptors) {
    int devNull = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    // Not close-on-exec, and above what ls opens for itself.
    int inherited = ::fcntl(devNull, F_DUPFD, 50);
    ::close(devNull);
    ASSERT_GE(inherited, 50);
    Interpreter("cat > /dev/null\nls /proc/self/fd > \"" + Out() + "\"\n");
    EXPECT_EQ(Run("activate"), nullptr);
    ::close(inherited);
    std::string fds = ReadFile(Out());
    EXPECT_EQ(("\n" + fds).find("\n" + std::to_string(inherited) + "\n"), std::string::npos) << fds;
}

TEST_F(ScriptRunnerTest, CompileKeepsTheTextThatExecuteRuns) {
    struct Recording : platform::ScriptInterpreter {
        platform::ScriptErrorPtr Run(const std::string& script) override {
            runs.push_back(script);
            return std::make_shared<platform::ScriptError>("failed", -1);
        }
        std::vector<std::string> runs;
    } recording;
    platform::Service<platform::ScriptInterpreter>::Override override(recording);
    platform::ScriptRunner runner;
    EXPECT_EQ(runner.Error(), nullptr);
    runner.Compile("activate");
    runner.Execute();
    ASSERT_NE(runner.Error(), nullptr);
    EXPECT_EQ(runner.Error()->Errorcode(), -1);
    EXPECT_EQ(recording.runs, std::vector<std::string>{"activate"});
}
