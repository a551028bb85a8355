#include "support/DeepWideTree.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

// As many chains as a walk has threads, each deep enough that a walk which holds an open folder
// every so many levels, for the side folders still waiting there, needs far more than 64.
constexpr int kChains = 8;
constexpr int kDepth = 2400;
constexpr std::size_t kNameLength = 8;

std::uint64_t SparseFileAt(int folder, const char* name, std::uint64_t bytes) {
    int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        throw std::runtime_error(std::string("cannot write ") + name);
    }
    ::close(fd);
    return bytes;
}

int FolderAt(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + name);
    }
    int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + name);
    }
    return fd;
}

// Some forty thousand entries are made and removed far faster in memory than on a disk.
std::string FreshFolder() {
    std::string parent = ::access("/dev/shm", W_OK) == 0
                             ? std::string("/dev/shm")
                             : std::filesystem::temp_directory_path().string();
    std::string pattern = parent + "/s4h-tree-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

}  // namespace

DeepWideTree::DeepWideTree(const std::string& below) : root_(FreshFolder()), below_(below) {
    try {
        Make();
    } catch (...) {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
        throw;
    }
}

void DeepWideTree::Make() {
    std::filesystem::create_directories(Top());
    int top = ::open(Top().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        throw std::runtime_error("cannot open " + Top());
    }
    // Each folder of a chain holds a side folder made before the next folder of the chain and
    // one made after it, so that in any listing order a side folder waits while the chain goes
    // on.
    auto side = [this](int folder, const char* name) {
        int fd = FolderAt(folder, name);
        total_ += SparseFileAt(fd, "leaf", 7);
        ::close(fd);
    };
    for (int chain = 0; chain < kChains; ++chain) {
        int at = ::dup(top);
        for (int level = 0; level < kDepth; ++level) {
            std::string name = std::to_string(chain) + "-" + std::to_string(level) + "-";
            name.resize(kNameLength, 'n');
            int next = FolderAt(at, name);
            if (level > 0) {
                side(at, "side-after");
            }
            ::close(at);
            at = next;
            side(at, "side-before");
            total_ += SparseFileAt(at, "file", 1000u * chain + level + 1);
        }
        side(at, "side-after");
        ::close(at);
    }
    ::close(top);
}

DeepWideTree::~DeepWideTree() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}
