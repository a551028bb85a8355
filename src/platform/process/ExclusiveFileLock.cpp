/*
 * Takes an exclusive flock on a file and blocks until it is granted.
 */
#include "platform/process/ExclusiveFileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

ExclusiveFileLock::ExclusiveFileLock(const std::string& path)
    : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (!file_.Valid()) {
        return;
    }
    int locked = 0;
    // A wait cut short by a signal is started again; any other failure leaves held_ false.
    while ((locked = ::flock(file_.Get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = locked == 0;
}

}  // namespace platform
