#include "platform/prefs/FileReplacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/FileDescriptor.h"
#include "platform/base/FileIO.h"

namespace platform {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

bool SyncFolder(const std::string& folder) {
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory.Valid() && ::fsync(directory.Get()) == 0;
}

}  // namespace

std::string FinalPath(const std::string& path) {
    std::filesystem::path current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0) {
            return current.string();
        }
        if (!S_ISLNK(status.st_mode)) {
            // Only a plain file is written through to: a link to a pipe, a device or a folder is
            // itself what gets set aside and replaced, never what it points to.
            return S_ISREG(status.st_mode) || current == path ? current.string() : path;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            return "";
        }
        // A relative target counts from the folder that holds the link.
        current = current.parent_path() / std::string(target, static_cast<std::size_t>(length));
    }
    return "";
}

bool ReplaceFile(const std::string& path, const std::string& bytes, const std::string& setAside) {
    struct stat old;
    const bool existed = ::lstat(path.c_str(), &old) == 0;
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.Valid()) {
        return false;
    }
    // Set outright, not through the umask: a file the user opened to the group stays open to it.
    const bool keepMode = existed && S_ISREG(old.st_mode);
    const bool written = (!keepMode || ::fchmod(file.Get(), old.st_mode & 0777) == 0) &&
                         WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close();
    const bool movedAside =
        written && !setAside.empty() && ::rename(path.c_str(), setAside.c_str()) == 0;
    if (!written || (!setAside.empty() && !movedAside) ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (movedAside) {
            ::rename(setAside.c_str(), path.c_str());
        }
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(std::filesystem::path(path).parent_path().string());
}

}  // namespace platform
