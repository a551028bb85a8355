/*
 * Reads a whole regular file into a string under a size limit, and writes a whole string to a
 * descriptor. The read opens without blocking, uses fstat to check that the target is a regular
 * file, sizes its buffer from the reported size plus one, and reads until end of file. A file that
 * grew or shrank since fstat is therefore read as it now is. The FileDescriptor closes the file on
 * every return.
 */
#include "platform/base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/base/FileDescriptor.h"

namespace platform {

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Beyond beyond) {
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe waits for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid()) {
        if (errno == ENOENT) {
            return FileRead::Missing;
        }
        return errno == ENXIO ? FileRead::NotAFile : FileRead::Unreadable;
    }
    struct ::stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return FileRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRead::NotAFile;
    }
    const bool larger = static_cast<std::uint64_t>(info.st_size) > limit;
    if (larger && beyond == Beyond::Refuse) {
        return FileRead::TooLarge;
    }
    // A file within the limit is read up to limit + 1 bytes, so growth past the limit shows as one
    // extra byte. For example, limit 100 and st_size 40 give a 41-byte buffer; read fills 40 of
    // them and then returns 0.
    const std::size_t wanted = larger ? limit : limit + 1;
    bytes.resize(std::min<std::size_t>(wanted, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t filled = 0;
    while (filled < wanted) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(wanted, bytes.size() * 2));  // the file grew since fstat
        }
        const ssize_t count = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            bytes.clear();
            return FileRead::Unreadable;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return larger ? FileRead::TooLarge : FileRead::Read;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns 0 counts as failure, so the loop cannot spin forever.
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace platform
