/*
 * Opens folders relative to a descriptor without following links: Open checks the path's shape,
 * then tries openat2 while the opener believes the kernel has it. On ENOSYS it switches this
 * opener for good to opening one component at a time with O_NOFOLLOW. Errors come back as negative
 * errno values.
 */
#include "platform/files/FolderOpener.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The kernel refuses these itself under RESOLVE_BENEATH; they are refused before it is asked
// so that both ways answer alike.
bool Acceptable(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    std::string_view rest(path);
    for (;;) {
        std::size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        // An empty component refuses "a//b" and a trailing "a/"; "." is let through.
        if (component.empty() || component == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

int FolderOpener::Open(int from, const std::string& path) {
    if (!Acceptable(path)) {
        return -EXDEV;
    }
    if (WholePaths()) {
        int fd = OpenWhole(from, path);
        // Only ENOSYS leads to the fallback; any other error, such as a refused link, is returned
        // as it is.
        if (fd != -ENOSYS) {
            return fd;
        }
        // The flag is only a hint, so relaxed order is enough; threads that race here each simply
        // use the fallback.
        wholePaths_.store(false, std::memory_order_relaxed);
    }
    return OpenByComponents(from, path);
}

int FolderOpener::OpenWhole(int from, const std::string& path) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderFlags);
    // RESOLVE_NO_SYMLINKS refuses a link at any component; RESOLVE_BENEATH keeps resolution below
    // from.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    // The C library of this platform has no wrapper for it.
    long fd = ::syscall(SYS_openat2, from, path.c_str(), &how, sizeof how);
    return fd >= 0 ? static_cast<int>(fd) : -errno;
}

int FolderOpener::OpenByComponents(int from, const std::string& path) {
    int at = from;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string component = path.substr(start, slash - start);
        int fd = ::openat(at, component.c_str(), kFolderFlags);
        // errno is saved before close, which could overwrite it.
        int error = errno;
        // Each intermediate descriptor is closed once the next one is opened; from belongs to the
        // caller and is never closed here.
        if (at != from) {
            ::close(at);
        }
        if (fd < 0) {
            return -error;
        }
        if (slash == std::string::npos) {
            return fd;
        }
        at = fd;
        start = slash + 1;
    }
}

}  // namespace platform
