#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class FileRead {
    Missing,     // nothing at the path
    Read,        // a regular file, or a link to one: bytes holds it
    NotAFile,    // a folder, a pipe, a device or a socket: never read
    TooLarge,    // a regular file larger than the limit
    Unreadable,  // there, but it could not be opened or read
};

// What to do with a file larger than the limit.
enum class Beyond {
    Refuse,    // read nothing of it
    KeepStart  // read its first limit bytes
};

// The bytes of a regular file, opened so that a pipe or a device cannot keep the read waiting.
// A file that grows while it is read gives at most one byte beyond the limit, for the caller to
// refuse.
FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Beyond beyond = Beyond::Refuse);

// False when not every byte could be written.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace platform
