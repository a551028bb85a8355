#include "platform/files/DirectorySize.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/FolderOpener.h"

namespace platform {
namespace {

constexpr unsigned kMaximumThreads = 8;
// Folders are opened by a path relative to an open ancestor; a short path keeps each open quick,
// and a fresh ancestor every so many levels keeps it short however deep the tree goes.
constexpr std::size_t kAnchorDepth = 32;
constexpr std::size_t kAnchorPathLength = 1024;
constexpr std::size_t kListingBufferSize = 64 * 1024;
constexpr std::size_t kListingWords = kListingBufferSize / sizeof(std::uint64_t);
using ListingBuffer = std::unique_ptr<std::uint64_t[]>;
// When no descriptor of the walk's own can be given back, the shortage lies outside it: it is
// waited out a while before the folder counts as unreadable.
constexpr std::chrono::milliseconds kLongestPause{128};
constexpr std::chrono::milliseconds kOutsideShortageWait{4000};

std::uint64_t AddSaturating(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

bool ShortOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

struct FreeCpuSet {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

// As many threads as the processors this process may run on, within the walk's own bound.
unsigned ThreadsAllowed() {
    for (int processors = CPU_SETSIZE; processors <= 64 * CPU_SETSIZE; processors *= 2) {
        std::unique_ptr<cpu_set_t, FreeCpuSet> set(CPU_ALLOC(processors));
        if (set == nullptr) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        if (::sched_getaffinity(0, size, set.get()) == 0) {
            return std::clamp(static_cast<unsigned>(CPU_COUNT_S(size, set.get())), 1u,
                              kMaximumThreads);
        }
        if (errno != EINVAL) {
            break;
        }
    }
    return 1;
}

// Counts the descriptors that the walk holds, so that a worker short of them can tell whether
// waiting for the others to close theirs may help. Opening and closing take no lock unless a
// worker waits.
class DescriptorLedger {
  public:
    void Opened() { ++held_; }
    void Closed() {
        --held_;
        ++released_;
        if (waiting_ > 0) {
            std::lock_guard lock(mutex_);
            releasedWake_.notify_all();
        }
    }
    std::uint64_t Released() const { return released_; }
    // Waits until a descriptor has been closed since seen, or the walk holds no more than kept;
    // answers whether one was closed.
    bool WaitForRelease(std::uint64_t seen, std::size_t kept) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        releasedWake_.wait(lock, [&] { return released_ != seen || held_ <= kept; });
        --waiting_;
        return released_ != seen;
    }

  private:
    std::atomic<std::size_t> held_{0};
    std::atomic<std::uint64_t> released_{0};
    std::atomic<int> waiting_{0};
    std::mutex mutex_;
    std::condition_variable releasedWake_;
};

// A descriptor the walk holds, entered in its ledger while open.
class CountedDescriptor {
  public:
    CountedDescriptor() = default;
    CountedDescriptor(int fd, DescriptorLedger& ledger) : fd_(fd), ledger_(&ledger) {
        ledger.Opened();
    }
    CountedDescriptor(CountedDescriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), ledger_(other.ledger_) {}
    CountedDescriptor& operator=(CountedDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
            ledger_ = other.ledger_;
        }
        return *this;
    }
    ~CountedDescriptor() { Close(); }

    int Fd() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

  private:
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            ledger_->Closed();
        }
    }

    int fd_ = -1;
    DescriptorLedger* ledger_ = nullptr;
};

// Where a folder lies below the root: its name and its parent's place; the root itself has none.
struct FolderPath {
    std::shared_ptr<FolderPath> parent;
    std::string name;

    FolderPath(std::shared_ptr<FolderPath> above, std::string own)
        : parent(std::move(above)), name(std::move(own)) {}
    FolderPath(const FolderPath&) = delete;
    FolderPath& operator=(const FolderPath&) = delete;
    // A chain thousands of folders deep goes one link at a time, not by as many nested calls.
    ~FolderPath() {
        std::shared_ptr<FolderPath> above = std::move(parent);
        while (above != nullptr && above.use_count() == 1) {
            above = std::move(above->parent);
        }
    }
};
using PathPtr = std::shared_ptr<FolderPath>;

// A folder held open so that the folders below it open by a short path from it.
class OpenFolder {
  public:
    OpenFolder(CountedDescriptor descriptor, PathPtr path)
        : descriptor_(std::move(descriptor)), path_(std::move(path)) {}
    int Fd() const { return descriptor_.Fd(); }
    const FolderPath* Path() const { return path_.get(); }

  private:
    CountedDescriptor descriptor_;
    PathPtr path_;
};
using SharedFolder = std::shared_ptr<const OpenFolder>;

// A folder still to be summed. Without an anchor it is opened by its whole path from the root.
struct PendingFolder {
    PathPtr path;
    SharedFolder anchor;
};

// The way to a folder from its anchor, or from the root.
struct Route {
    std::vector<const std::string*> names;  // top first
    std::size_t length = 0;                 // of the names joined by "/"
};

Route RouteTo(const PendingFolder& folder) {
    Route route;
    const FolderPath* stop = folder.anchor != nullptr ? folder.anchor->Path() : nullptr;
    for (const FolderPath* at = folder.path.get(); at != stop; at = at->parent.get()) {
        route.names.push_back(&at->name);
        route.length += at->name.size() + (route.names.size() > 1 ? 1 : 0);
    }
    std::reverse(route.names.begin(), route.names.end());
    return route;
}

// One walk over a tree: folders wait in a stack that every worker takes from and adds to; the
// walk ends when the stack is empty and no worker holds a folder.
//
// Descriptors are the one thing a walk can run short of, and running short never changes the
// total: a worker that cannot open a folder gives back the anchors of the waiting folders (they
// go on by their path from the root), waits until another worker closes a descriptor, and tries
// again.
class SizeWalk {
  public:
    SizeWalk(bool recursive, SizeWalkSteps* steps)
        : recursive_(recursive), steps_(steps), threadsAllowed_(ThreadsAllowed()) {}

    // Nothing when the folder itself cannot be opened. The calling thread walks; another joins
    // only when folders wait that no thread is free to take.
    std::optional<std::uint64_t> Run(const std::string& path) {
        if (!OpenRoot(path)) {
            return std::nullopt;
        }
        pending_.push_back(PendingFolder{});
        Work(false);
        // Once the walk is over no helper starts another, so these are all there are.
        std::vector<std::jthread> helpers;
        {
            std::lock_guard lock(mutex_);
            helpers = std::move(helpers_);
        }
        helpers.clear();
        if (error_ != nullptr) {
            std::rethrow_exception(error_);
        }
        return total_;
    }

  private:
    bool OpenRoot(const std::string& path) {
        CountedDescriptor root = WithDescriptor([&] {
            int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 ? fd : -errno;
        });
        if (!root.Valid()) {
            return false;
        }
        root_ = std::make_shared<const OpenFolder>(std::move(root), nullptr);
        return true;
    }

    // A worker goes on with one of the sub-folders it found and shares the others, so that a
    // chain of single folders stays with one thread.
    void Work(bool started) {
        // Uninitialised: the listing fills what it reads.
        ListingBuffer buffer = std::make_unique_for_overwrite<std::uint64_t[]>(kListingWords);
        std::vector<PendingFolder> found;
        std::uint64_t total = 0;
        PendingFolder folder;
        bool holding = Take(folder, started);
        while (holding) {
            found.clear();
            try {
                total = AddSaturating(total, SumFolder(folder, buffer, found));
            } catch (...) {
                Fail(std::current_exception());
            }
            holding = Share(found, KeepOne(found, folder)) || Take(folder, false);
        }
        std::lock_guard lock(mutex_);
        total_ = AddSaturating(total_, total);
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

    // started: the first call of a thread just started, which no longer counts as starting.
    bool Take(PendingFolder& folder, bool started) {
        std::unique_lock lock(mutex_);
        if (started) {
            --starting_;
        }
        ++idle_;
        wake_.wait(lock, [this] { return stopped_ || !pending_.empty() || busy_ == 0; });
        --idle_;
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
        const std::size_t shared = found.size();
        if (pending_.empty()) {
            pending_.swap(found);  // a folder of many thousands is not held twice
        } else {
            for (PendingFolder& folder : found) {
                pending_.push_back(std::move(folder));
            }
        }
        if (stopped_ && keeping) {
            keeping = false;
            pending_.clear();
        }
        if (!keeping) {
            --busy_;
        }
        StartHelpers();
        if (shared >= kMaximumThreads || (busy_ == 0 && pending_.empty()) || stopped_) {
            wake_.notify_all();
        } else {
            for (std::size_t i = 0; i < shared; ++i) {
                wake_.notify_one();
            }
        }
        return keeping;
    }

    // Starts threads for the folders that wait beyond the threads idle to take them; called
    // with the lock held, so that a walk seen to be over has no thread still starting.
    void StartHelpers() {
        while (!stopped_ && helpers_.size() + 1 < threadsAllowed_ &&
               pending_.size() > idle_ + starting_) {
            try {
                helpers_.emplace_back([this] { Work(true); });
                ++starting_;
            } catch (const std::system_error&) {
                threadsAllowed_ = 0;  // fewer threads do the same work
            }
        }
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
    std::uint64_t SumFolder(PendingFolder& folder, const ListingBuffer& buffer,
                            std::vector<PendingFolder>& found) {
        Route route;
        CountedDescriptor descriptor = WithDescriptor(
            [&] {
                route = RouteTo(folder);
                return OpenAlong(folder, route);
            },
            [&] { GiveBackAnchors(folder); });
        if (!descriptor.Valid()) {
            return 0;  // unreadable, or gone since it was listed
        }
        const int fd = descriptor.Fd();
        const SharedFolder childAnchor = AnchorOfChildren(folder, route, descriptor);
        std::uint64_t total = 0;
        ForEachEntry(fd, buffer, [&](const dirent64& entry) {
            total = AddSaturating(total, SumEntry(fd, entry, folder.path, childAnchor, found));
        });
        if (steps_ != nullptr) {
            steps_->Listed(PathBelowTop(folder.path.get()));
        }
        return total;
    }

    static std::string PathBelowTop(const FolderPath* at) {
        std::vector<const std::string*> names;
        for (; at != nullptr; at = at->parent.get()) {
            names.push_back(&at->name);
        }
        std::string path;
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            path += (path.empty() ? "" : "/") + **name;
        }
        return path;
    }

    // Opens the folder from its anchor, or from the root, a stretch of the route at a time so
    // that no call is handed a path longer than the system takes; a folder that became a link
    // anywhere on the way is not entered. Answers the descriptor, or the error as a negative
    // number.
    int OpenAlong(const PendingFolder& folder, const Route& route) {
        int from = folder.anchor != nullptr ? folder.anchor->Fd() : root_->Fd();
        // Without openat2 the opener takes the route a component at a time; those in between
        // are then counted here, not held out of sight.
        const std::size_t stretchLength = opener_.WholePaths() ? kAnchorPathLength : 0;
        CountedDescriptor between;
        std::size_t next = 0;
        for (;;) {
            std::string stretch = next < route.names.size() ? *route.names[next++] : ".";
            while (next < route.names.size() &&
                   stretch.size() + 1 + route.names[next]->size() <= stretchLength) {
                stretch += '/';
                stretch += *route.names[next++];
            }
            int fd = opener_.Open(from, stretch);
            if (fd < 0) {
                return -errno;
            }
            if (next == route.names.size()) {
                return fd;
            }
            between = CountedDescriptor(fd, ledger_);
            from = fd;
        }
    }

    // Retries open (which answers a descriptor or a negative error) while the walk is short of
    // descriptors: first giving back what it can spare, then waiting for another worker to close
    // one, then, when the walk holds none but the root, for the shortage outside it to pass.
    template <class Open, class GiveBack>
    CountedDescriptor WithDescriptor(Open open, GiveBack giveBack) {
        auto pause = std::chrono::milliseconds(1);
        std::chrono::milliseconds waited{0};
        for (;;) {
            std::uint64_t seen = ledger_.Released();
            int fd = open();
            if (fd >= 0) {
                return CountedDescriptor(fd, ledger_);
            }
            if (!ShortOfDescriptors(-fd) || waited >= kOutsideShortageWait) {
                return CountedDescriptor();
            }
            giveBack();
            if (!ledger_.WaitForRelease(seen, root_ != nullptr ? 1 : 0)) {
                std::this_thread::sleep_for(pause);
                waited += pause;
                pause = std::min(pause * 2, kLongestPause);
            }
        }
    }

    template <class Open>
    CountedDescriptor WithDescriptor(Open open) {
        return WithDescriptor(open, [] {});
    }

    // Drops every anchor that a waiting folder holds, and the folder's own: they are reopened
    // from the root.
    void GiveBackAnchors(PendingFolder& folder) {
        folder.anchor.reset();
        std::lock_guard lock(mutex_);
        for (PendingFolder& waiting : pending_) {
            waiting.anchor.reset();
        }
    }

    // The folder's sub-folders open from its own anchor while their way from it stays short,
    // else from the folder itself, which then keeps its descriptor for them.
    static SharedFolder AnchorOfChildren(const PendingFolder& folder, const Route& route,
                                         CountedDescriptor& descriptor) {
        if (route.names.size() >= kAnchorDepth || route.length >= kAnchorPathLength) {
            return std::make_shared<const OpenFolder>(std::move(descriptor), folder.path);
        }
        return folder.anchor;
    }

    // Calls visit with every entry of the open folder but "." and "..".
    template <class Visit>
    static void ForEachEntry(int fd, const ListingBuffer& buffer, Visit visit) {
        auto* bytes = reinterpret_cast<char*>(buffer.get());
        for (;;) {
            ssize_t length = ::getdents64(fd, bytes, kListingBufferSize);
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
    std::uint64_t SumEntry(int fd, const dirent64& entry, const PathPtr& parent,
                           const SharedFolder& anchor, std::vector<PendingFolder>& found) const {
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
                PendingFolder{std::make_shared<FolderPath>(parent, entry.d_name), anchor});
        }
        return 0;
    }

    const bool recursive_;
    SizeWalkSteps* const steps_;
    // Declared first, so that it outlives every descriptor below.
    DescriptorLedger ledger_;
    FolderOpener opener_;
    SharedFolder root_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingFolder> pending_;
    std::size_t busy_ = 0;
    std::size_t idle_ = 0;      // threads waiting in Take
    std::size_t starting_ = 0;  // threads started that have not reached Take yet
    unsigned threadsAllowed_;
    std::vector<std::jthread> helpers_;
    bool stopped_ = false;
    std::exception_ptr error_;
    std::uint64_t total_ = 0;
};

}  // namespace

namespace {

DirectorySizePtr Walk(const FolderItem& folder, bool recursive, SizeWalkSteps* steps) {
    std::optional<std::uint64_t> total = SizeWalk(recursive, steps).Run(folder.AbsolutePath());
    if (!total.has_value()) {
        return nullptr;
    }
    return std::make_shared<const DirectorySize>(*total);
}

}  // namespace

DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, bool recursive, int /*ticks*/,
                                        bool /*queryCompressedSizes*/, int /*recursionLimit*/) {
    return Walk(folder, recursive, nullptr);
}

DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, SizeWalkSteps& steps) {
    return Walk(folder, true, &steps);
}

}  // namespace platform
