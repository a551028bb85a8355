/*
 * Runs a script by starting osascript from the search path without a shell, feeding the script on
 * standard input and throwing its output away. Conversation writes the script and reads standard
 * error through non-blocking pipes, in one poll loop, until the child exits or the reply deadline
 * passes. A child that misses the deadline gets SIGTERM, then SIGKILL after a grace period. A
 * failed run becomes a ScriptError built from the trimmed error text and its trailing code; if the
 * child wrote nothing, it is built from the exit status or the signal.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/FileType.h"
#include "platform/process/HeadAndTail.h"
#include "platform/process/OwnEnvironment.h"
#include "platform/process/Pipe.h"
#include "platform/process/ScriptRunner.h"
#include "platform/process/SignalGuards.h"
#include "platform/process/SpawnSettings.h"
#include "platform/process/SpawnedChild.h"

namespace platform {
namespace {

const char kProgram[] = "osascript";
// Of the interpreter's standard error, its start and its end; a trailing code stays readable.
constexpr size_t kKeptErrorBytes = 64 * 1024;
// Between SIGTERM and SIGKILL for an interpreter that does not answer.
constexpr std::chrono::seconds kTerminationGrace{2};

// Fields are split at ':'. Empty fields are skipped, not taken as the current folder, and the
// first regular, executable file wins: "/x::/y" tries /x/osascript, then /y/osascript. After the
// last field, start becomes size + 1 and the loop ends; "" means not found.
std::string FindOnPath(const std::string& program, const std::string& searchPath) {
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string::npos) {
            end = searchPath.size();
        }
        std::string folder = searchPath.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + program;
            if (IsRegularFileAt(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return "";
}

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The number of a trailing "(-NNNN)", the form in which the interpreter ends its error messages.
std::optional<int> TrailingCode(const std::string& message) {
    // Example "failed (-25)": open is 7, first points at '-' and last at ')', three characters
    // apart, and from_chars reads -25 ending exactly at last. "a (-)" is too short, and "(-2x)"
    // stops before last, so both give none.
    if (message.size() < 4 || message.back() != ')') {
        return std::nullopt;
    }
    size_t open = message.rfind('(');
    if (open == std::string::npos || message[open + 1] != '-') {
        return std::nullopt;
    }
    const char* first = message.data() + open + 1;
    const char* last = message.data() + message.size() - 1;
    if (last - first < 2) {
        return std::nullopt;
    }
    int code = 0;
    auto [end, error] = std::from_chars(first, last, code);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return code;
}

// What is known of a failed run when the interpreter said nothing: how it ended.
std::string HowItEnded(const SpawnedChild& child) {
    // sigabbrev_np gives the name without its SIG prefix, so signal 15 reads " (SIGTERM)"; a
    // number with no name gets no suffix.
    if (child.EndingSignal() != 0) {
        const char* name = ::sigabbrev_np(child.EndingSignal());
        return std::string(kProgram) + " was ended by signal " +
               std::to_string(child.EndingSignal()) +
               (name != nullptr ? std::string(" (SIG") + name + ")" : std::string());
    }
    return std::string(kProgram) + " exited with status " + std::to_string(child.ExitStatus());
}

ScriptErrorPtr CannotStart(const std::string& reason) {
    return std::make_shared<ScriptError>(std::string(kProgram) +
                                         " could not be started: " + reason);
}

using Clock = std::chrono::steady_clock;

// The script handed to the interpreter's standard input while its standard error is read, both
// at once so that neither side waits on the other.
class Conversation {
  public:
    Conversation(SpawnedChild& child, FileDescriptor& input, FileDescriptor& errors,
                 const std::string& script)
        : child_(child), input_(input), errors_(errors), script_(script) {
        // An empty script has nothing to write, so the input is closed now and the interpreter
        // sees end of input at once.
        if (script_.empty()) {
            input_.Close();
        }
    }

    // Goes on until the interpreter exits, not until its standard error closes: a child it left
    // running in the background may hold that open. Answers false when the deadline came first.
    bool Until(Clock::time_point deadline) {
        SigpipeBlocked sigpipeBlocked;
        while (!child_.Exited()) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                return false;
            }
            // The wait is rounded up so that the last poll does not wake just short of the
            // deadline and spin. With no exit notice to watch, exit is checked every 10 ms
            // instead. The int cap is there because poll takes an int timeout.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            if (!child_.ExitNotice().Valid()) {
                wait = std::min(wait, kExitCheckInterval);
            }
            wait = std::min(wait, std::chrono::milliseconds(std::numeric_limits<int>::max()));
            pollfd fds[3];
            nfds_t count = 0;
            // The index is -1 for a closed descriptor, so its revents is never read.
            const int errorsAt = Watch(fds, count, errors_, POLLIN);
            const int inputAt = Watch(fds, count, input_, POLLOUT);
            Watch(fds, count, child_.ExitNotice(), POLLIN);
            // A poll cut short by a signal finds nothing ready, and the loop looks again.
            ::poll(fds, count, static_cast<int>(wait.count()));
            // Any event counts, hang-up and error included. The next write or read then finds the
            // closed end and closes this side.
            if (inputAt >= 0 && fds[inputAt].revents != 0) {
                WriteSome();
            }
            if (errorsAt >= 0 && fds[errorsAt].revents != 0) {
                ReadSome();
            }
        }
        input_.Close();
        return true;
    }

    // What the interpreter wrote before it exited is in the pipe by now, at most a pipe's
    // capacity of it; a background child that kept the pipe may write on, so no more is read.
    void Drain() {
        if (!errors_.Valid()) {
            return;
        }
        // The pipe's size bounds the draining, and 1 MiB is used when fcntl fails. The loop stops
        // at the first read that finds the pipe empty or at end of file.
        const int capacity = ::fcntl(errors_.Get(), F_GETPIPE_SZ);
        size_t left = capacity > 0 ? static_cast<size_t>(capacity) : kDefaultDrain;
        while (left > 0 && errors_.Valid()) {
            left -= std::min(left, ReadSome());
            if (lastReadEmpty_) {
                break;
            }
        }
        errors_.Close();
    }

    std::string ErrorText() const { return errorText_.Text(); }

  private:
    static constexpr std::chrono::milliseconds kExitCheckInterval{10};
    static constexpr size_t kDefaultDrain = 1 << 20;

    static int Watch(pollfd* fds, nfds_t& count, const FileDescriptor& fd, short events) {
        if (!fd.Valid()) {
            return -1;
        }
        fds[count] = {fd.Get(), events, 0};
        return static_cast<int>(count++);
    }

    void WriteSome() {
        // A partial write advances written_, and the rest goes at the next ready poll. EINTR and
        // EAGAIN keep the input open for that.
        ssize_t n = ::write(input_.Get(), script_.data() + written_, script_.size() - written_);
        if (n > 0) {
            written_ += static_cast<size_t>(n);
        }
        // A child that stops reading early has its reasons; what it says is still wanted.
        if (written_ == script_.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            input_.Close();
        }
    }

    // Returns the number of bytes read. EINTR gives 0 with the pipe left open for another try.
    // EAGAIN marks the read empty but keeps the pipe. End of file or any other error closes the
    // pipe, and Until then stops watching it.
    size_t ReadSome() {
        lastReadEmpty_ = false;
        ssize_t n = ::read(errors_.Get(), buffer_, sizeof buffer_);
        if (n > 0) {
            errorText_.Append(buffer_, static_cast<size_t>(n));
            return static_cast<size_t>(n);
        }
        if (n < 0 && errno == EINTR) {
            return 0;
        }
        lastReadEmpty_ = true;
        if (n == 0 || errno != EAGAIN) {
            errors_.Close();
        }
        return 0;
    }

    SpawnedChild& child_;
    FileDescriptor& input_;
    FileDescriptor& errors_;
    const std::string& script_;
    size_t written_ = 0;
    HeadAndTail errorText_{kKeptErrorBytes};
    bool lastReadEmpty_ = false;
    char buffer_[65536];
};

class Osascript : public ScriptInterpreter {
  public:
    Osascript(std::optional<std::string> searchPath, std::chrono::milliseconds replyTimeout)
        : searchPath_(std::move(searchPath)), replyTimeout_(replyTimeout) {}

    // When no search path was set, PATH is read afresh at every run; a set path, even an empty
    // one, is used as given.
    ScriptErrorPtr Run(const std::string& script) override {
        std::string searchPath = searchPath_.value_or("");
        if (!searchPath_) {
            const char* path = std::getenv("PATH");
            searchPath = path != nullptr ? path : "";
        }
        std::string program = FindOnPath(kProgram, searchPath);
        if (program.empty()) {
            return CannotStart("not found on PATH");
        }

        Pipe input;
        Pipe errors;
        if (!MakePipe(input) || !MakePipe(errors)) {
            return CannotStart(std::strerror(errno));
        }
        SpawnActions actions;
        // In the child, closefrom shuts every descriptor above standard error, the original pipe
        // ends among them. The child therefore holds no copy of the input's write end, and it sees
        // end of input once the parent closes its own.
        posix_spawn_file_actions_adddup2(actions.Get(), input.read.Get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(actions.Get(), errors.write.Get(), STDERR_FILENO);
        posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);
        SpawnAttributes attributes;

        // No shell: the script is data on standard input and never reaches an argument.
        std::string dash = "-";
        // The "-" argument names standard input as the source of the script.
        char* argv[] = {program.data(), dash.data(), nullptr};
        std::vector<std::string> environment = ChildEnvironment();
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        ChildStatusKept childStatusKept;
        // The deadline is taken before the spawn, so time spent starting the child counts toward
        // the reply timeout.
        const Clock::time_point deadline = Clock::now() + replyTimeout_;
        pid_t pid = 0;
        int spawnError =
            posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), argv, envp.data());
        // The parent drops the child's ends; if it kept the error write end, the read end would
        // never report end of file.
        input.read.Close();
        errors.write.Close();
        if (spawnError != 0) {
            return CannotStart(std::strerror(spawnError));
        }

        SpawnedChild child(pid);
        SetNonBlocking(input.write);
        SetNonBlocking(errors.read);
        Conversation conversation(child, input.write, errors.read, script);
        // The same timeout error, with its fixed code, is returned whether the child gave way to
        // SIGTERM within kTerminationGrace or needed SIGKILL.
        if (!conversation.Until(deadline)) {
            child.Signal(SIGTERM);
            if (!conversation.Until(Clock::now() + kTerminationGrace)) {
                child.Signal(SIGKILL);
            }
            return std::make_shared<ScriptError>("AppleEvent timed out.", -1712);
        }
        if (child.WaitError() != 0) {
            return std::make_shared<ScriptError>(std::string(kProgram) + " exit status unknown: " +
                                                 std::strerror(child.WaitError()));
        }
        if (child.Succeeded()) {
            return nullptr;
        }
        // Only a failed run drains what is left in the pipe, so its message is complete up to the
        // bytes kept.
        conversation.Drain();
        std::string message = Trimmed(conversation.ErrorText());
        if (message.empty()) {
            return std::make_shared<ScriptError>(HowItEnded(child));
        }
        return std::make_shared<ScriptError>(message, TrailingCode(message));
    }

  private:
    static void SetNonBlocking(const FileDescriptor& fd) {
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) | O_NONBLOCK);
    }

    std::optional<std::string> searchPath_;
    std::chrono::milliseconds replyTimeout_;
};

}  // namespace

template <>
ScriptInterpreter& Service<ScriptInterpreter>::Real() {
    static Osascript interpreter(std::nullopt, kScriptReplyTimeout);
    return interpreter;
}

std::unique_ptr<ScriptInterpreter> NewOsascriptInterpreter(std::string searchPath,
                                                           std::chrono::milliseconds replyTimeout) {
    // The given path is always set, so PATH is never consulted, and an empty path finds nothing.
    return std::make_unique<Osascript>(std::move(searchPath), replyTimeout);
}

}  // namespace platform
