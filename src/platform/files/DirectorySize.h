#pragma once

#include <cstdint>
#include <memory>

#include "platform/files/FolderItem.h"

namespace platform {

// What a folder's contents add up to.
class DirectorySize {
  public:
    explicit DirectorySize(std::uint64_t logicalTotalSize) : logicalTotalSize_(logicalTotalSize) {}
    // The bytes of every file below the folder, hidden ones included; a link counts as itself.
    // A total beyond the largest count stops there.
    std::uint64_t LogicalTotalSize() const { return logicalTotalSize_; }

  private:
    std::uint64_t logicalTotalSize_;
};
using DirectorySizePtr = std::shared_ptr<const DirectorySize>;

// The size of the folder's whole contents, at every depth, summed by a few threads at once;
// folders that cannot be read add nothing. Few descriptors make the walk slower, never shorter:
// only a shortage that the walk's own descriptors do not explain, and that lasts some seconds,
// leaves a folder out. Nil when the folder itself cannot be opened. ticks,
// queryCompressedSizes and a recursionLimit other than -1 change nothing on this platform.
DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, bool recursive = true,
                                        int ticks = 0, bool queryCompressedSizes = false,
                                        int recursionLimit = -1);

}  // namespace platform
