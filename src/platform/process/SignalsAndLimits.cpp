/*
 * Resets inherited signal settings and the descriptor limit at process start; a failure of any
 * call is ignored.
 */
#include "platform/process/SignalsAndLimits.h"

#include <signal.h>
#include <sys/resource.h>

namespace platform {
namespace {

void SetDisposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void InitSignalsAndLimits() {
    SetDisposition(SIGPIPE, SIG_IGN);
    SetDisposition(SIGXFSZ, SIG_IGN);
    // Ignored, or with SA_NOCLDWAIT, the kernel reaps children itself and waitpid loses them.
    SetDisposition(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 &&
        descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &descriptors);
    }
}

}  // namespace platform
