/*
 * Runs platform::NewOsascriptInterpreter against fake interpreters: shell scripts named osascript
 * written into a temporary bin folder and found through the search path handed to it. Each test
 * writes a body, runs a script, and reads either the files the fake wrote under the temporary
 * folder or the ScriptError returned, which is nullptr on success and otherwise a message with an
 * optional trailing negative code. Disposition and Blocked change this process's signal state for
 * a scope and put it back in their destructors, so the runner can be checked against a caller's
 * signal setup. One test overrides the interpreter service to follow ScriptRunner's Compile and
 * Execute.
 */
#include "platform/process/ScriptRunner.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <memory>

#include "support/ChildProcess.h"
#include "support/ProcStatus.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;

namespace {

// This process's disposition of a signal, changed for the scope.
class Disposition {
  public:
    // Installs handler with flags and saves the action it replaces in previous_, which the
    // destructor reinstates; copying is deleted so the old action is restored once.
    Disposition(int signal, void (*handler)(int), int flags = 0) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_, &action, &previous_);
    }
    ~Disposition() { ::sigaction(signal_, &previous_, nullptr); }
    Disposition(const Disposition&) = delete;
    Disposition& operator=(const Disposition&) = delete;

  private:
    int signal_;
    struct sigaction previous_ {};
};

// These signals held back on this thread for the scope.
class Blocked {
  public:
    // Adds the signals to this thread's mask and saves the old mask; the destructor sets that mask
    // back whole with SIG_SETMASK.
    Blocked(std::initializer_list<int> signals) {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : signals) {
            sigaddset(&set, signal);
        }
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~Blocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

  private:
    sigset_t previous_;
};

// Empty on purpose: installing it makes SIGCHLD caught rather than ignored or default.
void CountSignal(int) {}

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // An interpreter named osascript in the test's own folder, with this shell body.
    void Interpreter(const std::string& body) {
        // The sh line makes body run as a shell script under the one name the runner looks for.
        std::string path = Bin() + "/osascript";
        WriteFile(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
    }
    std::string Bin() const { return dir.Path() + "/bin"; }
    std::string Out() const { return dir.Path() + "/out"; }

    platform::ScriptErrorPtr Run(const std::string& script) {
        // The leading /nonexistent entry makes the search pass over a folder that does not exist
        // before reaching Bin().
        return platform::NewOsascriptInterpreter("/nonexistent:" + Bin())->Run(script);
    }
    // The "0" in front lets an empty file parse as 0; stoi stops at the newline that echo leaves.
    pid_t PidIn(const std::string& path) { return std::stoi("0" + ReadFile(path)); }

    TempDir dir;
};

}  // namespace

TEST_F(ScriptRunnerTest, HandsTheScriptOnStandardInputWithNoShellBetween) {
    // The fake records its argument count and first argument in out.args and copies its standard
    // input into out.
    Interpreter("printf '%s\\n' \"$#\" \"$1\" > \"" + Out() + ".args\"\ncat > \"" + Out() + "\"\n");
    // Quotes, $( ), backticks, a backslash, a semicolon and an apostrophe: a shell between the
    // runner and the interpreter would run touch or change the text.
    const std::string script =
        "tell application \"/a \\\"b\\\" $(touch x) `c` \\\\d;e'f\"\nactivate\nend tell";
    EXPECT_EQ(Run(script), nullptr);
    EXPECT_EQ(ReadFile(Out()), script);
    // One argument, "-", so the interpreter takes the script from standard input.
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
    // Surrounding spaces and the line end are trimmed. A code is taken only from a parenthesized
    // negative integer at the very end, so mid-text (-1708), positive (1728) and (-17x8) give none
    // and Errorcode 0; blank output gives the exit status instead.
    const Case cases[] = {
        {"  0:5: execution error: Can't get application. (-1728)\n", 1,
         "0:5: execution error: Can't get application. (-1728)", true, -1728},
        {"syntax error\n", 2, "syntax error", false, 0},
        {"code inside (-1708) only\n", 1, "code inside (-1708) only", false, 0},
        {"positive (1728)", 1, "positive (1728)", false, 0},
        {"not a number (-17x8)", 1, "not a number (-17x8)", false, 0},
        // Nothing said: how the interpreter ended stands in for the message.
        {"", 3, "osascript exited with status 3", false, 0},
        {" \n", 1, "osascript exited with status 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteFile(Out(), c.stderrText);
        // The fake drains standard input first, then replays the case's text on standard error and
        // exits with the case's status.
        Interpreter("cat > /dev/null\ncat \"" + Out() + "\" >&2\nexit " + std::to_string(c.status) +
                    "\n");
        platform::ScriptErrorPtr error = Run("activate");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Message(), c.message);
        EXPECT_EQ(error->ErrorCodeAvailable(), c.hasCode);
        EXPECT_EQ(error->Errorcode(), c.code);
    }
}

TEST_F(ScriptRunnerTest, AnInterpreterEndedBySignalWithoutAWordSaysWhichSignal) {
    struct Case {
        const char* signal;
        const char* message;
    };
    const Case cases[] = {
        {"KILL", "osascript was ended by signal 9 (SIGKILL)"},
        {"SEGV", "osascript was ended by signal 11 (SIGSEGV)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // kill -KILL $$ ends the fake shell itself after it has read the script; the message then
        // names both number and signal, such as 9 and SIGKILL.
        Interpreter(std::string("cat > /dev/null\nkill -") + c.signal + " $$\n");
        platform::ScriptErrorPtr error = Run("activate");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Message(), c.message);
        EXPECT_FALSE(error->ErrorCodeAvailable());
    }
}

TEST_F(ScriptRunnerTest, AnInterpreterThatTakesSecondsToAnswerIsWaitedFor) {
    // Well past a few seconds' timeout, well inside the two minutes of the default.
    Interpreter("cat > /dev/null\nsleep 3\nexit 0\n");
    // No timeout is passed, so the default governs this run.
    EXPECT_EQ(platform::NewOsascriptInterpreter(Bin())->Run("activate"), nullptr);
}

TEST_F(ScriptRunnerTest, StandardErrorOnASuccessIsNoError) {
    // The exit status alone decides: a zero exit with text on standard error is still a success.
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
    // A missing file and one without execute permission both fail the path search; a file that is
    // found but cannot be executed reports the reason exec gave, for a bad #! line or bytes that
    // are no program.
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
        // A mode of 0 leaves the file missing.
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
    // The fake never reads standard input and exits at once, so the runner's writes meet a pipe
    // with no reader.
    Interpreter("echo 'gone early (-600)' >&2\nexit 1\n");
    // More than a pipe holds, so the writes must meet the closed end.
    std::string script(1 << 20, 'x');
    platform::ScriptErrorPtr error = Run(script);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Message(), "gone early (-600)");
    // A SIGPIPE with its default action would end this process; one held back by a mask would show
    // up here as pending.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST_F(ScriptRunnerTest, MuchOnStandardErrorBeforeReadingDoesNotDeadlock) {
    // The fake fills standard error with 200000 bytes before reading, while the runner is writing
    // 200000 bytes to it, so both pipes must be served together.
    Interpreter("head -c 200000 /dev/zero | tr '\\0' e >&2\ncat > /dev/null\nexit 1\n");
    platform::ScriptErrorPtr error = Run(std::string(200000, 's'));
    ASSERT_NE(error, nullptr);
    // All of it came through, of which the start and the end are kept.
    const std::string& message = error->Message();
    const size_t mark = message.find("\n...\n");
    ASSERT_NE(mark, std::string::npos);
    // The mark lies more than 30000 bytes from either end, and the only bytes other than 'e' are
    // the five of the mark itself, running from mark to mark + 4.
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
    // The leading newline lets the first listed descriptor match the same "\n<fd>\n" pattern as
    // the rest.
    EXPECT_EQ(("\n" + fds).find("\n" + std::to_string(inherited) + "\n"), std::string::npos) << fds;
}

TEST_F(ScriptRunnerTest, CompileKeepsTheTextThatExecuteRuns) {
    // Records each script it is given and always fails with code -1.
    struct Recording : platform::ScriptInterpreter {
        platform::ScriptErrorPtr Run(const std::string& script) override {
            runs.push_back(script);
            return std::make_shared<platform::ScriptError>("failed", -1);
        }
        std::vector<std::string> runs;
    } recording;
    // For this scope the service hands ScriptRunner the recording interpreter instead of
    // osascript.
    platform::Service<platform::ScriptInterpreter>::Override override(recording);
    platform::ScriptRunner runner;
    EXPECT_EQ(runner.Error(), nullptr);
    runner.Compile("activate");
    runner.Execute();
    ASSERT_NE(runner.Error(), nullptr);
    EXPECT_EQ(runner.Error()->Errorcode(), -1);
    EXPECT_EQ(recording.runs, std::vector<std::string>{"activate"});
}

TEST_F(ScriptRunnerTest, TheInterpreterStartsWithDefaultSignalsAndNoneBlocked) {
    // Ignored dispositions and the signal mask are inherited across exec, while a caught SIGCHLD
    // becomes default there; the runner must undo the ignoring and the blocking before the
    // interpreter starts.
    Disposition term(SIGTERM, SIG_IGN);
    Disposition hangUp(SIGHUP, SIG_IGN);
    Disposition child(SIGCHLD, CountSignal);
    Disposition realTime(SIGRTMIN + 4, SIG_IGN);
    Blocked blocked{SIGINT, SIGUSR1, SIGTERM, SIGALRM};
    Interpreter("cat > /dev/null\ncat /proc/$$/status > \"" + Out() + "\"\n");
    EXPECT_EQ(Run("activate"), nullptr);
    const std::string status = ReadFile(Out());
    EXPECT_EQ(SignalSet(status, "SigBlk"), 0u);
    // Ignored signals within CLibrarySignals() are tolerated; any other ignored signal would have
    // come from this caller.
    EXPECT_EQ(SignalSet(status, "SigIgn") & ~CLibrarySignals(), 0u);
}

TEST_F(ScriptRunnerTest, WithSigchldIgnoredARunStillLearnsHowTheInterpreterEnded) {
    struct Parent {
        const char* name;
        void (*handler)(int);
        int flags;
    };
    // With SIGCHLD ignored, or caught with SA_NOCLDWAIT, Linux reaps exited children itself, so a
    // wait may find no exit status; each run must still tell success from failure.
    const Parent parents[] = {
        {"ignored", SIG_IGN, 0},
        {"caught without zombies", CountSignal, SA_NOCLDWAIT},
    };
    struct Case {
        const char* body;
        const char* message;  // nullptr: no error
    };
    const Case cases[] = {
        {"cat > /dev/null\nexit 0\n", nullptr},
        {"cat > /dev/null\necho 'the real trouble (-1728)' >&2\nexit 1\n",
         "the real trouble (-1728)"},
    };
    for (const Parent& parent : parents) {
        Disposition sigchld(SIGCHLD, parent.handler, parent.flags);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(parent.name) + ": " + c.body);
            Interpreter(c.body);
            platform::ScriptErrorPtr error = Run("activate");
            if (c.message == nullptr) {
                EXPECT_EQ(error, nullptr) << error->Message();
            } else {
                ASSERT_NE(error, nullptr);
                EXPECT_EQ(error->Message(), c.message);
                EXPECT_EQ(error->Errorcode(), -1728);
            }
        }
        // The caller's disposition is given back.
        struct sigaction now {};
        ::sigaction(SIGCHLD, nullptr, &now);
        // Checked after both runs: the runner must not leave its own SIGCHLD setting in place.
        EXPECT_EQ(now.sa_handler, parent.handler);
        EXPECT_EQ(now.sa_flags & SA_NOCLDWAIT, parent.flags);
    }
}

TEST_F(ScriptRunnerTest, ARunEndsWhenTheInterpreterExitsThoughItsChildHoldsItsPipes) {
    // Were the run to wait for the end of standard error, the child would be gone by then.
    struct Case {
        const char* ending;
        const char* message;  // nullptr: no error
    };
    const Case cases[] = {
        {"exit 0\n", nullptr},
        {"echo 'Sarventide is busy. (-1712)' >&2\nexit 1\n", "Sarventide is busy. (-1712)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // The fake leaves a 60-second sleep in the background, which shares its standard output
        // and error, records that sleep's pid in out, then ends with the case's ending.
        Interpreter("cat > /dev/null\nsleep 60 &\necho $! > \"" + Out() + "\"\n" + c.ending);
        platform::ScriptErrorPtr error = Run("activate");
        const pid_t background = PidIn(Out());
        KilledAtEnd killed(background);
        // Run returned while the sleep still held the pipes, so the run did not wait for them to
        // close.
        EXPECT_TRUE(IsRunning(background));
        if (c.message == nullptr) {
            EXPECT_EQ(error, nullptr);
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->Message(), c.message);
        }
    }
}

TEST_F(ScriptRunnerTest, AnInterpreterThatDoesNotAnswerIsEndedAndTheRunTimesOut) {
    struct Case {
        const char* name;
        std::string body;
        bool endsAtSigterm;
    };
    const std::string pid = dir.Path() + "/pid";
    const std::string term = dir.Path() + "/term";
    // The first fake traps TERM, kills its background sleep and exits after writing term; the
    // second ignores TERM and becomes sleep, so only a signal it cannot ignore ends it.
    const Case cases[] = {
        {"ends at SIGTERM",
         "trap 'echo term > \"" + term + "\"; kill $!; exit 0' TERM\necho $$ > \"" + pid +
             "\"\ncat > /dev/null\nsleep 600 &\nwait\n",
         true},
        {"ignores SIGTERM",
         "trap '' TERM\necho $$ > \"" + pid + "\"\ncat > /dev/null\nexec sleep 600\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(pid.c_str());
        ::unlink(term.c_str());
        Interpreter(c.body);
        // Long enough for the shell to set its trap before the wait runs out.
        platform::ScriptErrorPtr error =
            platform::NewOsascriptInterpreter(Bin(), std::chrono::seconds(1))->Run("activate");
        ASSERT_NE(error, nullptr);
        // A timeout is reported as -1712 with a fixed message, however the interpreter then ended.
        EXPECT_EQ(error->Message(), "AppleEvent timed out.");
        EXPECT_TRUE(error->ErrorCodeAvailable());
        EXPECT_EQ(error->Errorcode(), -1712);
        const pid_t interpreter = PidIn(pid);
        ASSERT_GT(interpreter, 0);
        // Ended and reaped: no longer even a zombie.
        EXPECT_EQ(::kill(interpreter, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        // term is written only when SIGTERM came first and the trap ran.
        EXPECT_EQ(ReadFile(term) == "term\n", c.endsAtSigterm);
    }
}

TEST_F(ScriptRunnerTest, AFloodOnStandardErrorKeepsItsStartAndItsEndAndTheCode) {
    // About 200 MB of 'e' between a start and an end; the error must keep both ends within 64 KiB
    // and still read the code at the tail.
    Interpreter(
        "cat > /dev/null\nprintf 'the start ' >&2\n"
        "head -c 200000000 /dev/zero | tr '\\0' e >&2\n"
        "printf ' the end (-1743)\\n' >&2\nexit 1\n");
    platform::ScriptErrorPtr error = Run("activate");
    ASSERT_NE(error, nullptr);
    const std::string& message = error->Message();
    // Every kept byte is one character here, so all 64 KiB are kept, less the trimmed line end.
    EXPECT_GE(message.size(), 64u * 1024 - 1);
    EXPECT_LE(message.size(), 64u * 1024);
    EXPECT_EQ(message.substr(0, 14), "the start eeee");
    // The last 21 characters: five kept 'e' bytes, then " the end (-1743)" with its line end
    // trimmed.
    EXPECT_EQ(message.substr(message.size() - 21), "eeeee the end (-1743)");
    EXPECT_TRUE(error->ErrorCodeAvailable());
    EXPECT_EQ(error->Errorcode(), -1743);
}
