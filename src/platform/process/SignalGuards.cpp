/*
 * Two scoped guards that change a signal setting for their lifetime and put the old one back on
 * destruction.
 */
#include "platform/process/SignalGuards.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace platform {

SigpipeBlocked::SigpipeBlocked() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // Recorded before blocking, so the destructor removes only a SIGPIPE raised while the guard
    // held it.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet_, &previous_);
}

SigpipeBlocked::~SigpipeBlocked() {
    if (!wasPending_) {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{0, 0};
            // Taken off while still blocked, since restoring the mask first would deliver it. The
            // zero timeout means it never waits.
            while (sigtimedwait(&pipeSet_, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

ChildStatusKept::ChildStatusKept() {
    ::sigaction(SIGCHLD, nullptr, &previous_);
    changed_ = (previous_.sa_flags & SA_NOCLDWAIT) != 0 ||
               ((previous_.sa_flags & SA_SIGINFO) == 0 && previous_.sa_handler == SIG_IGN);
    if (changed_) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(SIGCHLD, &standard, nullptr);
    }
}

ChildStatusKept::~ChildStatusKept() {
    if (changed_) {
        ::sigaction(SIGCHLD, &previous_, nullptr);
    }
}

}  // namespace platform
