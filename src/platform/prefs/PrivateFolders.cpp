#include "platform/prefs/PrivateFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool MakePrivateFolders(const std::string& folder) {
    if (IsFolder(folder)) {
        return true;
    }
    // From the top down: each level is made inside one that is there already.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string level = folder.substr(0, end);
        if (::mkdir(level.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(level))) {
            if (errno == EEXIST) {
                errno = ENOTDIR;
            }
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

}  // namespace platform
