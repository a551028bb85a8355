#include "platform/files/FolderOpener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// a/b/c with links beside and inside it: to a folder inside the tree, to one outside it, and a
// link in place of a component.
class FolderOpenerTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.Path() + "/top/a/b/c");
        std::filesystem::create_directories(dir_.Path() + "/outside/b/c");
        ASSERT_EQ(::symlink("a", At("top/link-in").c_str()), 0);
        ASSERT_EQ(::symlink((dir_.Path() + "/outside").c_str(), At("top/link-out").c_str()), 0);
        ASSERT_EQ(::symlink("b", At("top/a/link-b").c_str()), 0);
        top_ = ::open(At("top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(top_, 0);
    }
    void TearDown() override { ::close(top_); }

    std::string At(const std::string& path) const { return dir_.Path() + "/" + path; }

    // The inode of what the opener opened, or the error as a negative number.
    long long Opened(const std::string& path) {
        platform::FolderOpener opener(GetParam());
        int fd = opener.Open(top_, path);
        if (fd < 0) {
            return fd;
        }
        struct ::stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
        return static_cast<long long>(info.st_ino);
    }

    long long Inode(const std::string& path) const {
        struct ::stat info {};
        EXPECT_EQ(::lstat(At(path).c_str(), &info), 0) << path;
        return static_cast<long long>(info.st_ino);
    }

    TempDir dir_;
    int top_ = -1;
};

TEST_P(FolderOpenerTest, OpensFoldersBelowAndNoLinkAnywhereOnTheWay) {
    EXPECT_EQ(Opened("a/b/c"), Inode("top/a/b/c"));
    EXPECT_EQ(Opened("a"), Inode("top/a"));
    EXPECT_EQ(Opened("."), Inode("top"));
    for (const char* path : {"link-in", "link-in/b", "link-out/b/c", "a/link-b", "a/link-b/c"}) {
        EXPECT_LT(Opened(path), 0) << path;
    }
    for (const char* path : {"..", "a/../a", "a//b", "", "a/", "/tmp"}) {
        EXPECT_LT(Opened(path), 0) << path;
    }
    WriteFile(At("top/a/file"), "x");
    EXPECT_EQ(Opened("a/file"), -ENOTDIR);
    EXPECT_EQ(Opened("a/missing/c"), -ENOENT);
}

TEST_P(FolderOpenerTest, AComponentSwappedForALinkIsNotEntered) {
    // The walk's case: the route was learnt while b was a folder.
    EXPECT_EQ(Opened("a/b/c"), Inode("top/a/b/c"));
    std::filesystem::rename(At("top/a/b"), At("aside"));
    ASSERT_EQ(::symlink((dir_.Path() + "/outside/b").c_str(), At("top/a/b").c_str()), 0);
    EXPECT_LT(Opened("a/b/c"), 0);
    EXPECT_LT(Opened("a/b"), 0);
}

INSTANTIATE_TEST_SUITE_P(WholePathsAndComponentByComponent, FolderOpenerTest, ::testing::Bool());

}  // namespace
