#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What tells one version of a file from the next without reading it: a rename brings another
// inode, a write in place another size or modification time, any change another change time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;  // since 1970, as the file system keeps it
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what path names once its links are followed; none when nothing is there or it
// cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace platform
