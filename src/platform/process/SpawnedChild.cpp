/*
 * Tracks one child by its pid. Its status is cached after the first waitpid that reaps it or
 * fails, and the destructor kills and waits for a child not yet reaped.
 */
#include "platform/process/SpawnedChild.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// By system call: the C library's declaration of pidfd_open lacks C linkage here.
SpawnedChild::SpawnedChild(pid_t pid)
    : pid_(pid), exitNotice_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

SpawnedChild::~SpawnedChild() {
    if (!Exited()) {
        ::kill(pid_, SIGKILL);
        // A blocking wait follows SIGKILL so the child never stays a zombie.
        Wait(0);
    }
}

bool SpawnedChild::Exited() {
    if (!reaped_) {
        Wait(WNOHANG);
    }
    return reaped_;
}

void SpawnedChild::Signal(int signal) {
    if (!reaped_) {
        ::kill(pid_, signal);
    }
}

void SpawnedChild::Wait(int options) {
    int status = 0;
    pid_t answer;
    while ((answer = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (answer == pid_) {
        reaped_ = true;
        succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    } else if (answer < 0) {
        // A failed wait such as ECHILD also counts as reaped, so Exited stops asking and the
        // destructor sends no kill.
        reaped_ = true;
        waitError_ = errno;
    }
}

}  // namespace platform
