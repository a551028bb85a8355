#pragma once

#include <atomic>
#include <string>

namespace platform {

// Opens folders below a folder already open, following no link on the way: a folder swapped
// for a link while it is being reached is refused, not entered. The kernel's openat2 checks
// a whole path at once; where the kernel lacks it, each component is opened on its own,
// without following it.
class FolderOpener {
  public:
    // As on a kernel without openat2 when wholePaths is false.
    explicit FolderOpener(bool wholePaths = true) : wholePaths_(wholePaths) {}

    // The folder at path, relative to from: its descriptor (close-on-exec), or the error as a
    // negative number. A link at any component, "..", an empty component or an absolute path
    // is refused.
    int Open(int from, const std::string& path);

    // False once the kernel was found to lack openat2: each component then costs an open of
    // its own, and a caller that counts its descriptors had better hand over one at a time.
    bool WholePaths() const { return wholePaths_.load(std::memory_order_relaxed); }

  private:
    int OpenWhole(int from, const std::string& path);
    static int OpenByComponents(int from, const std::string& path);

    std::atomic<bool> wholePaths_;
};

}  // namespace platform
