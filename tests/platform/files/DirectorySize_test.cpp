/*
 * Checks CalculateDirectorySize against find's count and against known totals. The cases are
 * hidden entries, links, hard links and a sparse file; many folders; a chain ten thousand levels
 * deep; folders the user cannot read; and a walk kept to the top. A descriptor limit and a kernel
 * without openat2 are imposed in a child process. Folders are swapped for links while the walk
 * runs, and totals must stop at the largest count instead of wrapping.
 */
#include "platform/files/DirectorySize.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/DeepWideTree.h"
#include "support/TempDir.h"

namespace {

// The total of find's sizes for one kind of entry, counted by another program.
std::uint64_t FindTotal(const std::string& folder, const char* type) {
    // -mindepth 1 leaves the folder itself out, %s prints each entry's size in bytes, and errors
    // are discarded, so entries that cannot be read add nothing.
    std::string command =
        "find '" + folder + "' -mindepth 1 -type " + type + " -printf '%s\\n' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::uint64_t total = 0;
    unsigned long long size = 0;
    // A failed popen leaves the total at 0; each number read adds one size.
    while (pipe != nullptr && std::fscanf(pipe.get(), "%llu", &size) == 1) {
        total += size;
    }
    return total;
}

std::uint64_t IndependentTotal(const std::string& folder) {
    // Only regular files and symbolic links count; folders, pipes and other entries add nothing.
    return FindTotal(folder, "f") + FindTotal(folder, "l");
}

std::uint64_t Calculated(const std::string& folder) {
    platform::DirectorySizePtr size =
        platform::CalculateDirectorySize(platform::FolderItem(folder));
    // A nil result fails the test but still answers 0, so the caller's comparison runs.
    EXPECT_NE(size, nullptr);
    return size != nullptr ? size->LogicalTotalSize() : 0;
}

// A chain of nested folders, made and removed through open folders because its path is far
// longer than any path the system takes at once.
class FolderChain {
  public:
    FolderChain(const std::string& parent, int depth, const std::string& fileContent)
        : parent_(parent) {
        // Each level is made and opened relative to the previous level's descriptor, so no call
        // ever sees the whole path; only the innermost level gets a file.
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
            // Each pass opens top/d, deletes its file if it is the bottom folder, moves its child
            // d up beside it as "below", removes the now empty top/d and renames "below" to d; the
            // loop ends once the bottom folder has been removed.
            int first = ::openat(top, "d", O_RDONLY | O_DIRECTORY);
            if (first < 0) {
                break;
            }
            ::unlinkat(first, "deepest", 0);
            // The rename fails once first has no child, which marks the bottom folder.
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

    // A link's size is the length of its target: "a.txt" is 5, "sub" 3, "nowhere/at/all" 14 and
    // "." 1.
    const std::uint64_t links = 5 + 3 + 14 + 1;
    // a.txt counts twice, once more through its hard link sub/hard. Links count as themselves, so
    // folder-link and loop add only their lengths. The fifo and the folders add nothing, and the 5
    // GiB sparse file needs more than 32 bits.
    const std::uint64_t expected = 1000 + 17 + 4096 + 3 + 1000 + 5LL * 1024 * 1024 * 1024 + links;
    EXPECT_EQ(IndependentTotal(root), expected);
    EXPECT_EQ(Calculated(root), expected);
}

TEST(DirectorySize, ManyFoldersAddUpAcrossThreads) {
    TempDir dir;
    std::uint64_t expected = 0;
    // The 40 × 25 folders hold one file each of every length from 0 to 999 bytes, so the total is
    // 0 + 1 + … + 999 = 499500.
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
    // Only the 2 bytes at the top and the 12345 bytes at the bottom count; the folders in between
    // add nothing.
    EXPECT_EQ(Calculated(dir.Path()), 2u + 12345u);
}

// Like Calculated, but a nil result is answered as no value instead of failing the test.
std::optional<std::uint64_t> CalculatedOrNil(const std::string& folder) {
    platform::DirectorySizePtr size =
        platform::CalculateDirectorySize(platform::FolderItem(folder));
    if (size == nullptr) {
        return std::nullopt;
    }
    return size->LogicalTotalSize();
}

// The size counted by calculate in a child process after prepare has changed the child's lot;
// an error of the test when prepare fails.
std::optional<std::uint64_t> CalculatedInAChild(
    const std::function<std::optional<std::uint64_t>()>& calculate,
    const std::function<bool()>& prepare) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // -2: prepare failed; -1: no size.
        struct Answer {
            std::int64_t state = -2;
            std::uint64_t size = 0;
        } answer;
        if (prepare()) {
            std::optional<std::uint64_t> size = calculate();
            answer.state = size.has_value() ? 0 : -1;
            answer.size = size.value_or(0);
        }
        // The child sends its answer through the pipe and leaves with _exit, so the forked copy of
        // the test process runs none of its exit handlers; a short write exits with 1.
        ssize_t written = ::write(channel[1], &answer, sizeof answer);
        ::_exit(written == sizeof answer ? 0 : 1);
    }
    ::close(channel[1]);
    // This struct has the same layout as the child's Answer, so the bytes read fill it field for
    // field; if nothing arrives, state stays -2 and the checks below fail.
    struct {
        std::int64_t state = -2;
        std::uint64_t size = 0;
    } answer;
    ssize_t got = ::read(channel[0], &answer, sizeof answer);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A short read means the child died or could not write its answer.
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof answer));
    EXPECT_NE(answer.state, -2) << "the child could not be prepared";
    // Both -1 and -2 answer nil, after the failure for -2 has been recorded.
    if (answer.state < 0) {
        return std::nullopt;
    }
    return answer.size;
}

std::optional<std::uint64_t> CalculatedInAChild(const std::string& folder,
                                                const std::function<bool()>& prepare) {
    return CalculatedInAChild([&] { return CalculatedOrNil(folder); }, prepare);
}

// The process goes on as on a kernel that has no openat2, and can never change that.
bool WithoutOpenat2() {
    // The filter loads the system call number and makes openat2 fail with ENOSYS; every other call
    // is allowed.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    // The kernel accepts a filter from a process without privilege only once no-new-privileges is
    // set.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The folder's size as a user without rights to the locked folders sees it: root reads every
// folder, so as root the count runs in a child process that has become "nobody".
std::optional<std::uint64_t> CalculatedByAnOrdinaryUser(const std::string& folder) {
    if (::geteuid() != 0) {
        return CalculatedOrNil(folder);
    }
    // The group is changed before the user, because dropping the user id first would leave no
    // right to change the group.
    return CalculatedInAChild(folder, [] { return ::setgid(65534) == 0 && ::setuid(65534) == 0; });
}

TEST(DirectorySize, UnreadableFoldersAddNothing) {
    // The top is opened to others, so that after the user changes, only the modes set below keep
    // anything out.
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    WriteFile(dir.Path() + "/visible", std::string(10, 'v'));
    WriteFile(dir.Path() + "/locked/inside", std::string(100, 'l'));
    WriteFile(dir.Path() + "/listable/unsearchable", std::string(1000, 'u'));
    WriteFile(dir.Path() + "/open/deeper/file", std::string(7, 'o'));
    ::chmod((dir.Path() + "/locked").c_str(), 0);
    ::chmod((dir.Path() + "/listable").c_str(), 0444);
    // The 10 bytes of visible and the 7 of open/deeper/file count. locked (mode 0) cannot be
    // listed, and listable (0444) can be listed but not entered, so its 1000 bytes are lost.
    EXPECT_EQ(CalculatedByAnOrdinaryUser(dir.Path()), 17u);

    ::chmod(dir.Path().c_str(), 0);
    // A top that cannot be read gives no size at all, not zero.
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
    // An empty folder has a size of 0, not nil.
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

TEST(DirectorySize, FewDescriptorsNeverChangeTheTotal) {
    DeepWideTree tree;
    const std::uint64_t expected = tree.Total();
    EXPECT_EQ(Calculated(tree.Top()), expected);
    // 64 descriptors, and no way to raise the limit again.
    auto fewDescriptors = [] {
        const rlimit limit{64, 64};
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
    for (int run = 0; run < 3; ++run) {
        // Each form runs three times to catch totals that vary from one walk to the next; the
        // second form also refuses openat2, so the walk must open one component at a time.
        EXPECT_EQ(CalculatedInAChild(tree.Top(), fewDescriptors), expected) << "run " << run;
        EXPECT_EQ(
            CalculatedInAChild(tree.Top(), [&] { return WithoutOpenat2() && fewDescriptors(); }),
            expected)
            << "run " << run << ", a component at a time";
    }
}

// Swaps a folder of the tree for a link to a decoy once the walk has listed a given folder,
// before the walk opens any folder below that one.
class SwapOnListing : public platform::SizeWalkSteps {
  public:
    SwapOnListing(std::string top, std::string listed, std::string swapped, std::string decoy,
                  std::string aside)
        : top_(std::move(top)),
          listed_(std::move(listed)),
          swapped_(std::move(swapped)),
          decoy_(std::move(decoy)),
          aside_(std::move(aside)) {}

    // The walk calls this after listing a folder; the lock guards swaps_ against listings on other
    // threads, and only the first listing of the given folder swaps.
    void Listed(const std::string& path) override {
        std::lock_guard lock(mutex_);
        if (path != listed_ || swaps_ > 0) {
            return;
        }
        ++swaps_;
        // The real folder moves aside so that it can be put back after the walk, and a folder
        // symlink to the decoy takes its name.
        std::filesystem::rename(top_ + "/" + swapped_, aside_);
        std::filesystem::create_directory_symlink(decoy_, top_ + "/" + swapped_);
    }
    int Swaps() {
        std::lock_guard lock(mutex_);
        return swaps_;
    }

  private:
    std::string top_, listed_, swapped_, decoy_, aside_;
    std::mutex mutex_;
    int swaps_ = 0;
};

void SparseFile(const std::string& path, off_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

TEST(DirectorySize, AFolderSwappedForALinkDuringTheWalkIsNotFollowed) {
    struct Case {
        const char* listed;   // once the walk has listed this folder...
        const char* swapped;  // ...this one becomes a link to the decoy
        std::uint64_t total;  // what was there when it was listed
    };
    // For example, once a/b has been listed, a/b itself becomes the link: top/f, a/f and a/b/f are
    // already counted, and a/b/c with its 1000 bytes is lost rather than read through the decoy.
    // The top is listed under the empty path, so in the last case a is swapped before the walk
    // enters it and only top/f counts.
    const Case cases[] = {
        {"a/b", "a/b", 1 + 10 + 100},           // the folder the walk is inside
        {"a/b/c", "a", 1 + 10 + 100 + 1000},    // a folder further up its route
        {"a/b/c", "a/b", 1 + 10 + 100 + 1000},  // the one in between
        {"a", "a/b", 1 + 10},                   // the last component of the route
        {"", "a", 1},                           // the top's own entry
    };
    // A 100 GB decoy file, so that any byte read through the link shows at once in the total.
    constexpr off_t kDecoyBytes = 100LL * 1000 * 1000 * 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listed) + ", then " + c.swapped);
        TempDir dir;
        const std::string top = dir.Path() + "/top";
        WriteFile(top + "/f", std::string(1, 'x'));
        WriteFile(top + "/a/f", std::string(10, 'x'));
        WriteFile(top + "/a/b/f", std::string(100, 'x'));
        WriteFile(top + "/a/b/c/f", std::string(1000, 'x'));
        WriteFile(top + "/a/b/c/d/f", std::string(10000, 'x'));
        // The decoy answers every route below the swapped folder with a huge file.
        const std::string decoy = dir.Path() + "/decoy";
        // Huge files sit at the decoy itself and at every route below it through which a swapped
        // folder could be reached.
        for (const char* below : {"", "/b", "/c", "/d", "/b/c", "/c/d", "/b/c/d"}) {
            SparseFile(decoy + below + "/huge", kDecoyBytes);
        }
        // With wholePaths the child keeps openat2; otherwise its prepare step refuses it, so the
        // same swaps are checked for both ways of opening.
        for (bool wholePaths : {true, false}) {
            SCOPED_TRACE(wholePaths ? "openat2" : "a component at a time");
            // In a child, since the swap and the kernel's lack stay with the process.
            EXPECT_EQ(CalculatedInAChild(
                          [&]() -> std::optional<std::uint64_t> {
                              SwapOnListing swap(top, c.listed, c.swapped, decoy,
                                                 dir.Path() + "/aside");
                              platform::DirectorySizePtr size =
                                  platform::CalculateDirectorySize(platform::FolderItem(top), swap);
                              // Unless exactly one swap took place, nil is answered and the test
                              // fails, so a case whose folder was never listed cannot pass
                              // unnoticed.
                              if (size == nullptr || swap.Swaps() != 1) {
                                  return std::nullopt;
                              }
                              return size->LogicalTotalSize();
                          },
                          [&] { return wholePaths || WithoutOpenat2(); }),
                      c.total);
            // The folder back in its place.
            ASSERT_TRUE(std::filesystem::is_symlink(top + "/" + c.swapped));
            // The parent puts the real folder back, because the child's renames stay on disk after
            // the child exits.
            std::filesystem::remove(top + "/" + c.swapped);
            std::filesystem::rename(dir.Path() + "/aside", top + "/" + c.swapped);
        }
    }
}

// A folder on a file system that takes files of the largest size there is, or nothing.
std::optional<std::string> FolderForHugeFiles(const TempDir& dir) {
    // The temporary folder is tried first, then /dev/shm.
    for (const std::string& parent : {dir.Path(), std::string("/dev/shm")}) {
        std::string probe = parent + "/probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // ftruncate to the largest off_t succeeds only where the file system takes files of that
        // length; the probe is removed either way.
        bool huge = fd >= 0 && ::ftruncate(fd, std::numeric_limits<off_t>::max()) == 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        if (huge) {
            return parent;
        }
    }
    return std::nullopt;
}

TEST(DirectorySize, TheTotalStopsAtTheLargestCountInsteadOfWrapping) {
    constexpr std::uint64_t kLargestFile = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::vector<std::uint64_t> sizes;  // each file in a folder of its own
        std::uint64_t total;
    };
    // Two files of 2^63-1 bytes make 2^64-2, one below the largest count, so adding 1 reaches it
    // exactly, while adding 2 would wrap to 0 without the stop; the last case, 2^63-1 + 5, fits
    // and stays exact.
    const Case cases[] = {
        {{kLargestFile, kLargestFile, 2}, kLargest},
        {{kLargestFile, kLargestFile, 1}, kLargest},  // exactly the largest count
        {{kLargestFile, kLargestFile}, kLargest - 1},
        {{kLargestFile, kLargestFile, 1, 1, 1}, kLargest},
        {{kLargestFile, kLargestFile, kLargestFile, kLargestFile}, kLargest},
        {{kLargestFile, 5}, kLargestFile + 5},
    };
    TempDir dir;
    std::optional<std::string> place = FolderForHugeFiles(dir);
    if (!place.has_value()) {
        GTEST_SKIP() << "no file system here takes files of 2^63-1 bytes";
    }
    // The process id keeps separate runs from sharing one folder, which matters when it lies in
    // /dev/shm.
    const std::string root = *place + "/huge-" + std::to_string(::getpid());
    struct Removal {
        const std::string& root;
        // This destructor runs on every way out of the test, including an ASSERT that returns
        // early, so the huge files never stay behind.
        ~Removal() { std::filesystem::remove_all(root); }
    } removal{root};
    for (const Case& c : cases) {
        // Each case starts from an empty root.
        std::filesystem::remove_all(root);
        ::mkdir(root.c_str(), 0755);
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            std::string folder = root + "/" + std::to_string(i);
            ::mkdir(folder.c_str(), 0755);
            int fd = ::open((folder + "/file").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            // strerror shows why a file system refused the length.
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.sizes[i])), 0) << std::strerror(errno);
            ::close(fd);
        }
        EXPECT_EQ(Calculated(root), c.total) << c.sizes.size() << " files";
    }
}

}  // namespace
