/*
 * Reads a property-list file into a string, up to a fixed size limit, and reports one of five
 * outcomes. The file is opened without blocking, so a pipe or a device cannot stall the caller.
 * fstat then refuses anything that is not a regular file, or that already exceeds the limit.
 * Reading runs until end of file or one byte past the limit, whichever comes first.
 */
#include "platform/plist/PlistFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/FileDescriptor.h"
#include "platform/plist/PlistLimits.h"

namespace platform {

PlistFileRead ReadPlistBytes(const std::string& path, std::string& bytes) {
    // Cleared first, so every early return leaves bytes empty.
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe waits for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == ENOENT) {
            return PlistFileRead::Missing;
        }
        // A socket or a device with nothing behind it fails open with ENXIO, so it counts as not a
        // file rather than unreadable.
        return errno == ENXIO ? PlistFileRead::NotAFile : PlistFileRead::Unreadable;
    }
    struct ::stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return PlistFileRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        return PlistFileRead::NotAFile;
    }
    const std::size_t wanted = kPlistMaxFileBytes + 1;
    if (static_cast<std::uint64_t>(info.st_size) >= wanted) {
        return PlistFileRead::TooLarge;
    }
    // The buffer is one byte larger than fstat's size, so growth is detected: a 100-byte file gets
    // 101 bytes of room, and a read that fills all 101 means the file grew.
    bytes.resize(std::min<std::size_t>(wanted, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t filled = 0;
    // The cap of limit plus one lets a growing file contribute at most one extra byte, which the
    // parser then refuses.
    while (filled < wanted) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(wanted, bytes.size() * 2));  // the file grew since fstat
        }
        const ssize_t count = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // Partial content is dropped, so a failed read never hands back part of a file.
            bytes.clear();
            return PlistFileRead::Unreadable;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return PlistFileRead::Read;
}

}  // namespace platform
