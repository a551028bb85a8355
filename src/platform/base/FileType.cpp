/*
 * Tells whether a path names a regular file or a folder by calling stat, which follows symbolic
 * links, and comparing the type bits of its mode.
 */
#include "platform/base/FileType.h"

#include <sys/stat.h>

namespace platform {
namespace {

bool HasType(const std::string& path, mode_t type) {
    struct ::stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

}  // namespace

bool IsRegularFileAt(const std::string& path) {
    return HasType(path, S_IFREG);
}

bool IsFolderAt(const std::string& path) {
    return HasType(path, S_IFDIR);
}

}  // namespace platform
