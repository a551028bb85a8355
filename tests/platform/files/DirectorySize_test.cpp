#include "platform/files/DirectorySize.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace {

// The total of find's sizes for one kind of entry, counted by another program.
std::uint64_t FindTotal(const std::string& folder, const char* type) {
    std::string command =
        "find '" + folder + "' -mindepth 1 -type " + type + " -printf '%s\\n' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::uint64_t total = 0;
    unsigned long long size = 0;
    while (pipe != nullptr && std::fscanf(pipe.get(), "%llu", &size) == 1) {
        total += size;
    }
    return total;
}

std::uint64_t IndependentTotal(const std::string& folder) {
    return FindTotal(folder, "f") + FindTotal(folder, "l");
}

std::uint64_t Calculated(const std::string& folder) {
    platform::DirectorySizePtr size =
        platform::CalculateDirectorySize(platform::FolderItem(folder));
    EXPECT_NE(size, nullptr);
    return size != nullptr ? size->LogicalTotalSize() : 0;
}

// A chain of nested folders, made and removed through open folders because its path is far
// longer than any path the system takes at once.
class FolderChain {
  public:
    FolderChain(const std::string& parent, int depth, const std::string& fileContent)
        : parent_(parent) {
        int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < depth; ++level) {
            ::mkdirat(fd, "d", 0755);
            int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        int file = ::openat(fd, "deepest", O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(::write(file, fileContent.data(), fileContent.size()),
                  static_cast<ssize_t>(fileContent.size()));
        ::close(file);
        ::close(fd);
    }
    ~FolderChain() {
        // The folder below the top one moves up in its place, a level at a time.
        int top = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY);
        for (;;) {
            int first = ::openat(top, "d", O_RDONLY | O_DIRECTORY);
            if (first < 0) {
                break;
            }
            ::unlinkat(first, "deepest", 0);
            bool deeper = ::renameat(first, "d", top, "below") == 0;
            ::close(first);
            ::unlinkat(top, "d", AT_REMOVEDIR);
            if (!deeper || ::renameat(top, "below", top, "d") != 0) {
                break;
            }
        }
        ::close(top);
    }

  private:
    std::string parent_;
};

TEST(DirectorySize, MatchesAnIndependentCountOfFilesAndLinks) {
    TempDir dir;
    const std::string root = dir.Path();
    WriteFile(root + "/a.txt", std::string(1000, 'a'));
    WriteFile(root + "/.hidden", std::string(17, 'h'));
    WriteFile(root + "/sub/.hidden-folder/b", std::string(4096, 'b'));
    WriteFile(root + "/sub/empty", "");
    WriteFile(root + "/sub/-dash\nnewline\xff", "xyz");
    ASSERT_EQ(::symlink("a.txt", (root + "/file-link").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (root + "/folder-link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere/at/all", (root + "/dangling").c_str()), 0);
    ASSERT_EQ(::symlink(".", (root + "/sub/loop").c_str()), 0);
    ASSERT_EQ(::link((root + "/a.txt").c_str(), (root + "/sub/hard").c_str()), 0);
    ::mkfifo((root + "/fifo").c_str(), 0644);
    // A sparse file counts by its logical length, beyond 32 bits.
    int sparse = ::open((root + "/sparse").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(sparse, 5LL * 1024 * 1024 * 1024), 0);
    ::close(sparse);

    const std::uint64_t links = 5 + 3 + 14 + 1;
    const std::uint64_t expected = 1000 + 17 + 4096 + 3 + 1000 + 5LL * 1024 * 1024 * 1024 + links;
    EXPECT_EQ(IndependentTotal(root), expected);
    EXPECT_EQ(Calculated(root), expected);
}

TEST(DirectorySize, ManyFoldersAddUpAcrossThreads) {
    TempDir dir;
    std::uint64_t expected = 0;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 25; ++j) {
            std::string content(static_cast<std::size_t>(i * 25 + j), 'x');
            WriteFile(dir.Path() + "/f" + std::to_string(i) + "/g" + std::to_string(j) + "/file",
                      content);
            expected += content.size();
        }
    }
    EXPECT_EQ(Calculated(dir.Path()), expected);
    EXPECT_EQ(IndependentTotal(dir.Path()), expected);
}

TEST(DirectorySize, ADeepChainIsWalkedToTheBottom) {
    TempDir dir;
    WriteFile(dir.Path() + "/top", "12");
    FolderChain chain(dir.Path(), 10000, std::string(12345, 'z'));
    EXPECT_EQ(Calculated(dir.Path()), 2u + 12345u);
}

// The folder's size as a user without rights to the locked folders sees it: root reads every
// folder, so as root the count runs in a child process that has become "nobody".
std::optional<std::uint64_t> CalculatedByAnOrdinaryUser(const std::string& folder) {
    auto calculate = [&]() -> std::optional<std::uint64_t> {
        platform::DirectorySizePtr size =
            platform::CalculateDirectorySize(platform::FolderItem(folder));
        if (size == nullptr) {
            return std::nullopt;
        }
        return size->LogicalTotalSize();
    };
    if (::geteuid() != 0) {
        return calculate();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::int64_t answer = -2;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            std::optional<std::uint64_t> size = calculate();
            answer = size.has_value() ? static_cast<std::int64_t>(*size) : -1;
        }
        ssize_t written = ::write(channel[1], &answer, sizeof answer);
        ::_exit(written == sizeof answer ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t answer = -2;
    ssize_t got = ::read(channel[0], &answer, sizeof answer);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof answer));
    EXPECT_NE(answer, -2) << "could not become nobody";
    if (answer < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(answer);
}

TEST(DirectorySize, UnreadableFoldersAddNothing) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    WriteFile(dir.Path() + "/visible", std::string(10, 'v'));
    WriteFile(dir.Path() + "/locked/inside", std::string(100, 'l'));
    WriteFile(dir.Path() + "/listable/unsearchable", std::string(1000, 'u'));
    WriteFile(dir.Path() + "/open/deeper/file", std::string(7, 'o'));
    ::chmod((dir.Path() + "/locked").c_str(), 0);
    ::chmod((dir.Path() + "/listable").c_str(), 0444);
    EXPECT_EQ(CalculatedByAnOrdinaryUser(dir.Path()), 17u);

    ::chmod(dir.Path().c_str(), 0);
    EXPECT_EQ(CalculatedByAnOrdinaryUser(dir.Path()), std::nullopt);
    ::chmod(dir.Path().c_str(), 0755);
}

TEST(DirectorySize, IsNilForWhatIsNoFolderAndZeroForAnEmptyOne) {
    TempDir dir;
    WriteFile(dir.Path() + "/file", "abc");
    EXPECT_EQ(platform::CalculateDirectorySize(platform::FolderItem(dir.Path() + "/file")),
              nullptr);
    EXPECT_EQ(platform::CalculateDirectorySize(platform::FolderItem(dir.Path() + "/missing")),
              nullptr);
    ::mkdir((dir.Path() + "/empty").c_str(), 0755);
    EXPECT_EQ(Calculated(dir.Path() + "/empty"), 0u);
}

TEST(DirectorySize, NotRecursiveCountsTheTopOnly) {
    TempDir dir;
    WriteFile(dir.Path() + "/top", "1234");
    WriteFile(dir.Path() + "/sub/below", "12345678");
    platform::DirectorySizePtr size =
        platform::CalculateDirectorySize(platform::FolderItem(dir.Path()), false);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->LogicalTotalSize(), 4u);
}

}  // namespace
