#pragma once

#include <signal.h>

namespace platform {

// SIGPIPE held back on this thread while it writes to a child that may be gone; a SIGPIPE that
// the writes raised is taken off before the old mask comes back.
class SigpipeBlocked {
  public:
    SigpipeBlocked();
    ~SigpipeBlocked();
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

  private:
    sigset_t pipeSet_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// SIGCHLD kept from being ignored for the guard's lifetime: an ignored SIGCHLD (or one with
// SA_NOCLDWAIT) has the kernel reap children at once, and their exit status would be lost.
class ChildStatusKept {
  public:
    ChildStatusKept();
    ~ChildStatusKept();
    ChildStatusKept(const ChildStatusKept&) = delete;
    ChildStatusKept& operator=(const ChildStatusKept&) = delete;

  private:
    struct sigaction previous_ {};
    bool changed_ = false;
};

}  // namespace platform
