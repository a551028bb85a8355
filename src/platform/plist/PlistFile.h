#pragma once

#include <string>

namespace platform {

enum class PlistFileRead {
    Missing,     // nothing at the path
    Read,        // a regular file, or a link to one: bytes holds it
    NotAFile,    // a folder, a pipe, a device or a socket: never read
    TooLarge,    // a regular file larger than kPlistMaxFileBytes: never read
    Unreadable,  // there, but it could not be opened or read
};

// The bytes of a property-list file; at most one beyond kPlistMaxFileBytes when it grows while
// read, which the parser then refuses. Opened so that a pipe or a device cannot keep it waiting.
PlistFileRead ReadPlistBytes(const std::string& path, std::string& bytes);

}  // namespace platform
