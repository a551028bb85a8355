#include "platform/prefs/FileReplacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/FileDescriptor.h"
#include "platform/prefs/DurableSteps.h"

namespace platform {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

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

std::optional<FlushFailure> ReplaceFile(const std::string& path, const std::string& bytes,
                                        const std::string& setAside) {
    DurableSteps& steps = Service<DurableSteps>::Get();
    auto failed = [&path](const char* step) { return FlushFailure{path, step, errno, ""}; };
    struct stat old;
    const bool existed = ::lstat(path.c_str(), &old) == 0;
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.Valid()) {
        return failed("write");
    }
    std::optional<FlushFailure> failure;
    // Set outright, not through the umask: a file the user opened to the group stays open to it.
    const bool keepMode = existed && S_ISREG(old.st_mode);
    if (keepMode && ::fchmod(file.Get(), old.st_mode & 0777) != 0) {
        failure = failed("write");
    } else if (!steps.Write(file.Get(), bytes)) {
        failure = failed("write");
    } else if (!steps.SyncFile(file.Get())) {
        failure = failed("fsync");
    } else if (!file.Close()) {
        failure = failed("write");  // a write that reached no disk shows only now
    } else if (!setAside.empty() && !steps.Rename(path, setAside)) {
        failure = failed("rename");
    } else if (!steps.Rename(temporary, path)) {
        failure = failed("rename");
        if (!setAside.empty()) {
            ::rename(setAside.c_str(), path.c_str());
        }
    }
    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    if (!steps.SyncFolder(std::filesystem::path(path).parent_path().string())) {
        return failed("fsync");
    }
    return std::nullopt;
}

}  // namespace platform
