/*
 * Builds spawn attributes that reset every signal to its default and unblock all of them in the
 * child.
 */
#include "platform/process/SpawnSettings.h"

#include <signal.h>

namespace platform {

SpawnAttributes::SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Without these flags, posix_spawn ignores the default set and the mask given above.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

}  // namespace platform
