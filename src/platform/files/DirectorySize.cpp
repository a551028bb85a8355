#include "platform/files/DirectorySize.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kMaximumThreads = 8;
// Folders are opened by a path relative to an open ancestor; a short path keeps each open quick,
// and a fresh ancestor every so many levels keeps it short however deep the tree goes.
constexpr int kAnchorDepth = 32;
constexpr std::size_t kAnchorPathLength = 1024;
constexpr std::size_t kListingBufferSize = 64 * 1024;

class OpenFolder {
  public:
    explicit OpenFolder(int fd) : fd_(fd) {}
    ~OpenFolder() { ::close(fd_); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};
using SharedFolder = std::shared_ptr<const OpenFolder>;

struct PendingFolder {
    SharedFolder anchor;
    std::string relativePath;
    int depth = 0;
};

// One walk over a tree: folders wait in a stack that every worker takes from and adds to; the
// walk ends when the stack is empty and no worker holds a folder.
class SizeWalk {
  public:
    explicit SizeWalk(bool recursive) : recursive_(recursive) {}

    std::uint64_t Run(SharedFolder root) {
        pending_.push_back(PendingFolder{std::move(root), ".", 0});
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaximumThreads);
        {
            std::vector<std::jthread> helpers;
            for (unsigned i = 1; i < threads; ++i) {
                try {
                    helpers.emplace_back([this] { Work(); });
                } catch (const std::system_error&) {
                    break;  // fewer threads do the same work
                }
            }
            Work();
        }
        if (error_ != nullptr) {
            std::rethrow_exception(error_);
        }
        return total_;
    }

  private:
    // A worker goes on with one of the sub-folders it found and shares the others, so that a
    // chain of single folders stays with one thread.
    void Work() {
        std::vector<std::uint64_t> buffer(kListingBufferSize / sizeof(std::uint64_t));
        std::vector<PendingFolder> found;
        std::uint64_t total = 0;
        PendingFolder folder;
        bool holding = Take(folder);
        while (holding) {
            found.clear();
            try {
                total += SumFolder(folder, buffer, found);
            } catch (...) {
                Fail(std::current_exception());
            }
            holding = Share(found, KeepOne(found, folder)) || Take(folder);
        }
        total_ += total;
    }

    // Moves one of the folders found into folder; false when there is none.
    static bool KeepOne(std::vector<PendingFolder>& found, PendingFolder& folder) {
        if (found.empty()) {
            folder = PendingFolder{};
            return false;
        }
        folder = std::move(found.back());
        found.pop_back();
        return true;
    }

    bool Take(PendingFolder& folder) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopped_ || !pending_.empty() || busy_ == 0; });
        if (stopped_ || pending_.empty()) {
            return false;
        }
        folder = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

    // Hands found to the other workers; answers whether the worker may go on with the folder it
    // kept.
    bool Share(std::vector<PendingFolder>& found, bool keeping) {
        std::lock_guard lock(mutex_);
        for (PendingFolder& folder : found) {
            pending_.push_back(std::move(folder));
        }
        if (stopped_ && keeping) {
            keeping = false;
            pending_.clear();
        }
        if (!keeping) {
            --busy_;
        }
        if (found.size() >= kMaximumThreads || (busy_ == 0 && pending_.empty()) || stopped_) {
            wake_.notify_all();
        } else {
            for (std::size_t i = 0; i < found.size(); ++i) {
                wake_.notify_one();
            }
        }
        return keeping;
    }

    void Fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (error_ == nullptr) {
            error_ = error;
        }
        stopped_ = true;
        wake_.notify_all();
    }

    // The bytes of the folder's own files and links; its sub-folders go into found.
    std::uint64_t SumFolder(const PendingFolder& folder, std::vector<std::uint64_t>& buffer,
                            std::vector<PendingFolder>& found) {
        int fd = ::openat(folder.anchor->Fd(), folder.relativePath.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return 0;  // unreadable, or gone since it was listed
        }
        auto open = std::make_shared<const OpenFolder>(fd);
        const ChildPlace children = PlaceOfChildren(folder, open);
        std::uint64_t total = 0;
        ForEachEntry(fd, buffer,
                     [&](const dirent64& entry) { total += SumEntry(fd, entry, children, found); });
        return total;
    }

    // Where the sub-folders of a folder are opened from.
    struct ChildPlace {
        SharedFolder anchor;
        std::string prefix;
        int depth = 0;
    };

    static ChildPlace PlaceOfChildren(const PendingFolder& folder, const SharedFolder& open) {
        if (folder.depth >= kAnchorDepth || folder.relativePath.size() >= kAnchorPathLength) {
            return ChildPlace{open, std::string(), 1};
        }
        std::string prefix = folder.relativePath == "." ? std::string() : folder.relativePath + "/";
        return ChildPlace{folder.anchor, std::move(prefix), folder.depth + 1};
    }

    // Calls visit with every entry of the open folder but "." and "..".
    template <class Visit>
    static void ForEachEntry(int fd, std::vector<std::uint64_t>& buffer, Visit visit) {
        auto* bytes = reinterpret_cast<char*>(buffer.data());
        for (;;) {
            ssize_t length = ::getdents64(fd, bytes, buffer.size() * sizeof(std::uint64_t));
            if (length <= 0) {
                return;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(bytes + offset);
                offset += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                    continue;
                }
                visit(*entry);
            }
        }
    }

    // The bytes of a file or a link; a folder adds nothing now and goes into found.
    std::uint64_t SumEntry(int fd, const dirent64& entry, const ChildPlace& children,
                           std::vector<PendingFolder>& found) const {
        unsigned char type = entry.d_type;
        if (type == DT_REG || type == DT_LNK || type == DT_UNKNOWN) {
            struct ::stat info {};
            if (::fstatat(fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                return 0;
            }
            if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
                return static_cast<std::uint64_t>(info.st_size);
            }
            type = S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_DIR && recursive_) {
            found.push_back(
                PendingFolder{children.anchor, children.prefix + entry.d_name, children.depth});
        }
        return 0;
    }

    const bool recursive_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingFolder> pending_;
    std::size_t busy_ = 0;
    bool stopped_ = false;
    std::exception_ptr error_;
    std::atomic<std::uint64_t> total_{0};
};

}  // namespace

DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, bool recursive, int /*ticks*/,
                                        bool /*queryCompressedSizes*/, int /*recursionLimit*/) {
    int fd = ::open(folder.AbsolutePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    auto root = std::make_shared<const OpenFolder>(fd);
    return std::make_shared<const DirectorySize>(SizeWalk(recursive).Run(std::move(root)));
}

}  // namespace platform
