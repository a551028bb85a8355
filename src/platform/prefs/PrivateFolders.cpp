#include "platform/prefs/PrivateFolders.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/base/FileType.h"

namespace platform {

bool MakePrivateFolders(const std::string& folder) {
    if (IsFolderAt(folder)) {
        return true;
    }
    // From the top down: each level is made inside one that is there already.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string level = folder.substr(0, end);
        if (::mkdir(level.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolderAt(level))) {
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
