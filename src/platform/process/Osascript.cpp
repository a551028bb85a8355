#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/process/ScriptRunner.h"

extern char** environ;

namespace platform {
namespace {

const char kProgram[] = "osascript";

// An open file descriptor, closed with its owner.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

bool MakePipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    pipe.read = Descriptor(fds[0]);
    pipe.write = Descriptor(fds[1]);
    return true;
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// SIGPIPE held back on this thread while it writes to a child that may be gone; a SIGPIPE that
// the writes raised is taken off before the old mask comes back.
class SigpipeBlocked {
  public:
    SigpipeBlocked() {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &previous_);
    }
    ~SigpipeBlocked() {
        if (!wasPending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec noWait{0, 0};
                while (sigtimedwait(&pipeSet_, nullptr, &noWait) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

  private:
    sigset_t pipeSet_;
    sigset_t previous_;
    bool wasPending_ = false;
};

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
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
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

ScriptErrorPtr CannotStart(const std::string& reason) {
    return std::make_shared<ScriptError>(std::string(kProgram) +
                                         " could not be started: " + reason);
}

// Hands the script to the child's standard input and collects its standard error until it closes.
std::string Exchange(Descriptor& input, Descriptor& errors, const std::string& script) {
    SigpipeBlocked sigpipeBlocked;
    std::string errorText;
    size_t written = 0;
    if (script.empty()) {
        input.Close();
    }
    while (errors.IsOpen()) {
        pollfd fds[2] = {{errors.Get(), POLLIN, 0}, {input.Get(), POLLOUT, 0}};
        nfds_t count = input.IsOpen() ? 2 : 1;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (input.IsOpen() && fds[1].revents != 0) {
            ssize_t n = ::write(input.Get(), script.data() + written, script.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
            }
            // A child that stops reading early has its reasons; what it says is still wanted.
            if (written == script.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                input.Close();
            }
        }
        if (fds[0].revents != 0) {
            char buffer[4096];
            ssize_t n = ::read(errors.Get(), buffer, sizeof buffer);
            if (n > 0) {
                errorText.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                errors.Close();
            }
        }
    }
    input.Close();
    return errorText;
}

class Osascript : public ScriptInterpreter {
  public:
    explicit Osascript(std::optional<std::string> searchPath)
        : searchPath_(std::move(searchPath)) {}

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
        posix_spawn_file_actions_adddup2(actions.Get(), input.read.Get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(actions.Get(), errors.write.Get(), STDERR_FILENO);
        posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);

        // No shell: the script is data on standard input and never reaches an argument.
        std::string dash = "-";
        char* argv[] = {program.data(), dash.data(), nullptr};
        pid_t pid = 0;
        int spawnError = posix_spawn(&pid, program.c_str(), actions.Get(), nullptr, argv, environ);
        input.read.Close();
        errors.write.Close();
        if (spawnError != 0) {
            return CannotStart(std::strerror(spawnError));
        }

        ::fcntl(input.write.Get(), F_SETFL, ::fcntl(input.write.Get(), F_GETFL) | O_NONBLOCK);
        std::string errorText = Exchange(input.write, errors.read, script);

        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                return CannotStart(std::strerror(errno));
            }
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return nullptr;
        }
        std::string message = Trimmed(errorText);
        return std::make_shared<ScriptError>(message, TrailingCode(message));
    }

  private:
    std::optional<std::string> searchPath_;
};

}  // namespace

template <>
ScriptInterpreter& Service<ScriptInterpreter>::Real() {
    static Osascript interpreter(std::nullopt);
    return interpreter;
}

std::unique_ptr<ScriptInterpreter> NewOsascriptInterpreter(std::string searchPath) {
    return std::make_unique<Osascript>(std::move(searchPath));
}

}  // namespace platform
