/*
 * Reads a path's stat into a FileIdentity, each file time turned into one nanosecond count.
 */
#include "platform/prefs/FileIdentity.h"

#include <sys/stat.h>

namespace platform {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    // The cast comes before the multiply, so the product is taken in 64 bits.
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim),
                        Nanoseconds(status.st_ctim)};
}

}  // namespace platform
