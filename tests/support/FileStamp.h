#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <ostream>
#include <string>

// What tells one version of a file from the next: its inode and modification time.
struct FileStamp {
    ino_t inode = 0;
    std::time_t seconds = 0;
    long nanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FileStamp& stamp) {
    return out << "inode " << stamp.inode << ", modified " << stamp.seconds << "."
               << stamp.nanoseconds;
}

// The stamp of the file itself, not of a link to it; all zero when it is missing.
inline FileStamp StampOf(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return {};
    }
    return {status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// Dates the file back to a fixed moment long past, so that a rewrite shows in its stamp however
// coarse the clock of the file system, even when the new file gets the old inode number.
inline bool AgeFile(const std::string& path) {
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), past, 0) == 0;
}
