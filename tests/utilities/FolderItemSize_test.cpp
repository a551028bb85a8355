/*
 * Tests FolderItemExtension::SizeZVQ on real files. A file counts its data length and a missing
 * item counts 0. A folder is the sum of everything below it, capped at the largest 64-bit count,
 * and a nil item raises.
 */
#include "utilities/FolderItemSize.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "platform/base/Exceptions.h"
#include "support/TempDir.h"
#include "utilities/FormatFileSize.h"

namespace {

double SizeOf(const std::string& path) {
    return FolderItemExtension::SizeZVQ(std::make_shared<platform::FolderItem>(path));
}

TEST(SizeZVQ, AFileIsItsDataLength) {
    TempDir dir;
    WriteFile(dir.Path() + "/file", std::string(1234, 'x'));
    WriteFile(dir.Path() + "/empty", "");
    EXPECT_EQ(SizeOf(dir.Path() + "/file"), 1234.0);
    EXPECT_EQ(SizeOf(dir.Path() + "/empty"), 0.0);
    EXPECT_EQ(SizeOf(dir.Path() + "/missing"), 0.0);
}

TEST(SizeZVQ, AFolderIsEverythingInsideItNotItsOwnLength) {
    TempDir dir;
    ::mkdir((dir.Path() + "/empty").c_str(), 0755);
    EXPECT_EQ(SizeOf(dir.Path() + "/empty"), 0.0);
    WriteFile(dir.Path() + "/a/b/c", std::string(100, 'c'));
    WriteFile(dir.Path() + "/a/.d", std::string(23, 'd'));
    // c at 100 bytes and the hidden .d at 23 add to 123, so dot files count and the folders add
    // nothing themselves.
    EXPECT_EQ(SizeOf(dir.Path() + "/a"), 123.0);
}

TEST(SizeZVQ, AFolderAtTheLargestCountIsTwoToTheSixtyFourth) {
    // Files of 2^63-1 bytes are taken by a memory file system, not by every disk.
    std::string root = "/dev/shm/s4h-size-" + std::to_string(::getpid());
    // Removes the folder however the test leaves, GTEST_SKIP included, because the destructor runs
    // when the scope ends.
    struct Removal {
        const std::string& root;
        ~Removal() { std::filesystem::remove_all(root); }
    } removal{root};
    std::error_code error;
    std::filesystem::create_directories(root, error);
    for (const char* name : {"a", "b", "c"}) {
        int fd = ::open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Two files of 2^63-1 bytes and one of 2 bytes add to exactly 2^64, one past the largest
        // count.
        off_t length = *name == 'c' ? 2 : std::numeric_limits<off_t>::max();
        if (fd < 0 || ::ftruncate(fd, length) != 0) {
            GTEST_SKIP() << "no file system here takes files of 2^63-1 bytes";
        }
        ::close(fd);
    }
    // The count stops at 2^64-1, which the nearest Double writes as 2^64.
    EXPECT_EQ(SizeOf(root), 18446744073709551616.0);
    // 2^64 bytes is about 18,446,744.07 TB, shown with one decimal as 18,446,744.1 TB.
    EXPECT_EQ(FolderItemExtension::FormatFileSize(SizeOf(root), 0, true), "18,446,744.1 TB");
}

TEST(SizeZVQ, NilRaises) {
    EXPECT_THROW(FolderItemExtension::SizeZVQ(nullptr), platform::NilObjectException);
}

}  // namespace
