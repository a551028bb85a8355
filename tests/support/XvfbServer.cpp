#include "support/XvfbServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "support/ChildProcess.h"

XvfbServer::XvfbServer() {
    // Numbers far from the usual ones, drawn at random so that tests that run at the same
    // time, and servers that are just going away, stay apart.
    std::mt19937 random(static_cast<unsigned>(::getpid()) ^ std::random_device()());
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
        Start(200 + static_cast<int>(random() % 2000));
    }
}

void XvfbServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

void XvfbServer::Start(int number) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    std::string display = ":" + std::to_string(number);
    std::string fd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server goes with the test, even when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        ::fcntl(fds[1], F_SETFD, 0);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                 "1280x800x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number and a line end once it accepts connections, and
    // ends when it cannot write them all; a server that cannot have that number ends without
    // a word.
    std::string written;
    char c = 0;
    while (written.find('\n') == std::string::npos && ::read(fds[0], &c, 1) == 1) {
        written += c;
    }
    ::close(fds[0]);
    if (written.find('\n') != std::string::npos && std::atoi(written.c_str()) == number) {
        display_ = display;
    } else {
        Stop();
    }
}

std::string XvfbServer::WaitForShownWindow(const std::string& windowClass) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        ChildOutput search = RunChild({"timeout", "30", "xdotool", "search", "--sync",
                                       "--onlyvisible", "--class", windowClass},
                                      EnvironmentWith({{"DISPLAY", display_}}), STDOUT_FILENO);
        if (search.exitStatus == 0) {
            return search.text.substr(0, search.text.find('\n'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}
