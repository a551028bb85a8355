/*
 * Picks the Qt window platform to start on. The candidates come from the environment, and each one
 * is tried in a forked child, so a platform whose start aborts or hangs costs only that child.
 * ChoosePlatform takes PlatformStarts as its test and stops at the first candidate that succeeds.
 */
#include "platform/ui/qt/QtPlatformChoice.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <thread>

namespace gui {
namespace {

// Far more than Qt takes to start on a loaded machine; a display that accepts the connection
// but never answers is no display.
constexpr std::chrono::seconds kStartBound{20};

// In the child: Qt's own start on that platform, and nothing else.
[[noreturn]] void TryToStart(std::string platform) {
    // Qt's complaint about a platform that cannot start is not the helper's to show.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDERR_FILENO);
    }
    // platform is taken by value, so data() gives the writable char* that argv needs. argv ends in
    // a null pointer after its three arguments.
    int argc = 3;
    char name[] = "Sarventide4Helper";
    char option[] = "-platform";
    char* argv[] = {name, option, platform.data(), nullptr};
    // Constructing the application is the whole test: reaching the next line means Qt started.
    // _exit then ends the child without running exit handlers or flushing stdio buffers copied
    // from the parent.
    QGuiApplication application(argc, argv);
    ::_exit(0);
}

}  // namespace

std::vector<std::string> PlatformCandidates(const char* qpaPlatform, const char* waylandDisplay,
                                            const char* display) {
    std::vector<std::string> candidates;
    if (qpaPlatform != nullptr && *qpaPlatform != '\0') {
        const std::string names = qpaPlatform;
        size_t start = 0;
        // The <= lets the entry after the final ';' be read. Empty entries are skipped, so
        // "wayland;;xcb;" gives wayland and xcb.
        while (start <= names.size()) {
            size_t end = names.find(';', start);
            if (end == std::string::npos) {
                end = names.size();
            }
            if (end > start) {
                candidates.push_back(names.substr(start, end - start));
            }
            start = end + 1;
        }
        // A non-empty QT_QPA_PLATFORM settles the list: the display variables are not read, even
        // when it holds only separators.
        return candidates;
    }
    if (waylandDisplay != nullptr && *waylandDisplay != '\0') {
        candidates.push_back("wayland");
    }
    if (display != nullptr && *display != '\0') {
        candidates.push_back("xcb");
    }
    return candidates;
}

std::optional<std::string> ChoosePlatform(const std::vector<std::string>& candidates,
                                          const std::function<bool(const std::string&)>& starts) {
    for (const std::string& candidate : candidates) {
        if (starts(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool PlatformStarts(const std::string& platform) {
    const pid_t child = ::fork();
    if (child == 0) {
        TryToStart(platform);
    }
    if (child < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    int status = 0;
    pid_t ended = 0;
    // Polls every 10 ms and retries on EINTR. A timeout leaves ended at 0, and any other error
    // leaves it at -1.
    while (((ended = ::waitpid(child, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child that is still running is killed and then reaped, so it does not linger as a zombie.
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    // A child ended by a signal, such as an abort, does not count as starting.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace gui
