/*
 * Helpers for tests that run other programs. RunChild starts a program with posix_spawnp, using
 * /dev/null as its standard input and one of its streams redirected into a pipe. It reads that
 * pipe to end of file and then reaps the child. RunChildWithUnreadStandardError instead closes the
 * pipe's reading end before the spawn. EnvironmentWith builds the environment map that both of
 * them take. IsRunning reads /proc, and KilledAtEnd sends SIGKILL when its scope ends.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

extern char** environ;

namespace {

// Texts kept alive for as long as the NULL-terminated array of pointers into them is used.
class CStrings {
  public:
    // Pointers are taken only once texts_ holds every string, since growing it later could move
    // them. The trailing nullptr ends the array, as argv and envp require.
    explicit CStrings(std::vector<std::string> texts) : texts_(std::move(texts)) {
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    char* const* Get() { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace

// Entries without '=' are skipped. Removal comes before extra, so a name in both lists ends up
// with extra's value.
std::map<std::string, std::string> EnvironmentWith(const std::map<std::string, std::string>& extra,
                                                   const std::vector<std::string>& removed) {
    std::map<std::string, std::string> env;
    for (char** item = environ; *item != nullptr; ++item) {
        std::string entry = *item;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const std::string& name : removed) {
        env.erase(name);
    }
    for (const auto& [name, value] : extra) {
        env[name] = value;
    }
    return env;
}

namespace {

// A normal exit gives the program's status, and a signal gives 128 plus its number, so SIGKILL (9)
// gives 137.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts the program with /dev/null as its standard input and writeEnd as its stream `onto`;
// answers its process id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment, int writeEnd, int onto) {
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) {
        envText.push_back(name + "=" + value);
    }
    // envp and argv must live until posix_spawnp returns, which they do as locals of this
    // function.
    CStrings envp(std::move(envText));
    CStrings argv(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child's stream onto becomes the pipe's write end. The close-on-exec pipe descriptors
    // themselves close in the child at exec.
    posix_spawn_file_actions_adddup2(&actions, writeEnd, onto);
    pid_t pid = 0;
    int failed =
        ::posix_spawnp(&pid, arguments.at(0).c_str(), &actions, nullptr, argv.Get(), envp.Get());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

}  // namespace

ChildOutput RunChild(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment, int captured) {
    // Close-on-exec, so that a child started meanwhile on another thread does not hold the pipe
    // open.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    // The parent's copy of the write end is closed right after the spawn, or read would never see
    // end of file. When the spawn fails, pid is -1, the loop is skipped, and the result keeps
    // exitStatus -1 with empty text.
    pid_t pid = Spawn(arguments, environment, pipeFds[1], captured);
    ::close(pipeFds[1]);
    ChildOutput output;
    char buffer[4096];
    ssize_t n;
    // The pipe is drained before waitpid, so a child writing more than the pipe holds is never
    // left blocked while the parent waits for it.
    while (pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        output.exitStatus = ExitStatus(status);
    }
    return output;
}

// With the reading end closed, every write the child makes to standard error gets SIGPIPE, or
// EPIPE if it ignores that signal.
int RunChildWithUnreadStandardError(const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    ::close(pipeFds[0]);
    pid_t pid = Spawn(arguments, environment, pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[1]);
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ExitStatus(status);
}

// rfind finds the last ") ", so a process name containing ") " is skipped over correctly. Z and X
// states count as ended, and an empty read gives false.
bool IsRunning(pid_t pid) {
    // The state follows the name, which is in parentheses and may hold any character.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(") ");
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

// Only a positive pid is killed. The destructor does not wait for the process to end.
KilledAtEnd::~KilledAtEnd() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}
