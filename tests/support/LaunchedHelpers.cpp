/*
 * Helpers for tests that run the helper program in a Sandbox and drive its alerts on an Xvfb
 * display through xdotool. RunAnsweringAlert and PressKeyIn send keys to a window, and ShownAlerts
 * lists the helper's visible windows. RunReleasedTogether starts several helper runs held at one
 * FIFO barrier and lets them all go at once. The functions keep no state of their own.
 */
#include "support/LaunchedHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

// Makes a file of the given size in the Trash folder under the sandbox home by extending it, so no
// data is written; if the file cannot be opened, nothing happens.
void PutInTrash(const Sandbox& sandbox, const std::string& name, off_t bytes) {
    const std::string folder = sandbox.Home() + "/.local/share/Trash/files";
    std::filesystem::create_directories(folder);
    int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)::ftruncate(fd, bytes);
        ::close(fd);
    }
}

// The words that follow the script become $0 and $@, so the shell execs them with the given
// redirections applied to that command.
std::vector<std::string> ShellLauncher(const std::string& redirections) {
    return {"sh", "-c", "exec \"$0\" \"$@\" " + redirections};
}

AnsweredRun RunAnsweringAlert(const Sandbox& sandbox, XvfbServer& server,
                              const std::vector<std::string>& launcher,
                              const std::vector<std::string>& arguments, const char* key) {
    // The helper runs on its own thread so this one can wait for its window and send the key; the
    // thread captures locals by reference and is joined before they go out of scope.
    std::promise<Sandbox::Run> ended;
    std::future<Sandbox::Run> run = ended.get_future();
    std::thread helper([&] { ended.set_value(sandbox.RunHelperThrough(launcher, arguments)); });
    AnsweredRun answered;
    const std::string window = server.WaitForShownWindow("Sarventide4Helper");
    answered.shown = !window.empty();
    bool pressed =
        answered.shown && RunChild({"xdotool", "windowfocus", "--sync", window, "key", key},
                                   EnvironmentWith({{"DISPLAY", server.Display()}}), STDOUT_FILENO)
                                  .exitStatus == 0;
    // When no key was pressed, or the run has not ended within a minute, the display is stopped so
    // the helper's run can end and join does not wait on it.
    if (!pressed || run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        server.Stop();
    }
    helper.join();
    answered.run = run.get();
    return answered;
}

std::vector<Sandbox::Run> RunReleasedTogether(const Sandbox& sandbox, int count,
                                              const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& environment) {
    // Each launcher opens the barrier, says so, and waits for its end of file: the test's own
    // end is the only writer, so closing it releases all of them at once.
    const std::string barrier = sandbox.Root() + "/barrier";
    const std::string ready = sandbox.Root() + "/ready";
    ::mkfifo(barrier.c_str(), 0600);
    // Opening read-write returns at once even with no reader on Linux and makes the test a writer,
    // so the launchers' opens for reading do not block and their reads wait until this end closes.
    int writer = ::open(barrier.c_str(), O_RDWR | O_CLOEXEC);
    std::vector<std::string> launcher{"env"};
    launcher.insert(launcher.end(), environment.begin(), environment.end());
    launcher.push_back("sh");
    launcher.push_back("-c");
    launcher.push_back("{ echo >> '" + ready + "'; read -r _ ; } < '" + barrier +
                       "'; exec \"$0\" \"$@\"");
    std::vector<std::future<Sandbox::Run>> runs;
    for (int i = 0; i < count; ++i) {
        runs.push_back(std::async(std::launch::async,
                                  [&] { return sandbox.RunHelperThrough(launcher, arguments); }));
    }
    // Waits at most 1200 × 100 ms, two minutes. Each ready launcher appends one newline byte, so
    // four ready launchers make the file four bytes long.
    for (int attempt = 0; attempt < 1200; ++attempt) {
        if (std::filesystem::exists(ready) && static_cast<int>(ReadFile(ready).size()) >= count) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(writer);
    // Results come back in the order the runs were started, whatever order they end in.
    std::vector<Sandbox::Run> ended;
    for (auto& run : runs) {
        ended.push_back(run.get());
    }
    return ended;
}

// Counts matches that do not overlap, since each search resumes past the last match: "aa" occurs
// twice in "aaaa".
int Occurrences(const std::string& within, const std::string& text) {
    int count = 0;
    for (size_t at = within.find(text); at != std::string::npos;
         at = within.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

std::vector<std::string> ShownAlerts(const XvfbServer& server) {
    ChildOutput out = RunChild(
        {"timeout", "30", "xdotool", "search", "--onlyvisible", "--class", "Sarventide4Helper"},
        EnvironmentWith({{"DISPLAY", server.Display()}}), STDOUT_FILENO);
    std::vector<std::string> windows;
    size_t start = 0;
    // xdotool prints one window id per line, and each line ending in a newline becomes one entry.
    for (size_t end; (end = out.text.find('\n', start)) != std::string::npos; start = end + 1) {
        windows.push_back(out.text.substr(start, end - start));
    }
    return windows;
}

// Like the key press in RunAnsweringAlert, but bounded by a 30-second timeout; returns true only
// when xdotool exits with status 0.
bool PressKeyIn(const XvfbServer& server, const std::string& window, const char* key) {
    return RunChild({"timeout", "30", "xdotool", "windowfocus", "--sync", window, "key", key},
                    EnvironmentWith({{"DISPLAY", server.Display()}}), STDOUT_FILENO)
               .exitStatus == 0;
}
