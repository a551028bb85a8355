#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

// Told of a size walk's steps, so that a test can change the tree between them.
class SizeWalkSteps {
  public:
    virtual ~SizeWalkSteps() = default;
    // A folder has been read through: its path below the top folder ("" for the top itself),
    // before any folder below it is opened. Called from any of the walk's threads.
    virtual void Listed(const std::string& path) = 0;
};

// The size of the folder's whole contents, at every depth, summed by a few threads at once;
// folders that cannot be read add nothing, and no link is followed, not even one that takes
// the place of a folder while the walk is inside it. Few descriptors make the walk slower, never
// shorter: only a shortage that the walk's own descriptors do not explain, and that lasts some
// seconds, leaves a folder out. Nil when the folder itself cannot be opened. ticks,
// queryCompressedSizes and a recursionLimit other than -1 change nothing on this platform.
DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, bool recursive = true,
                                        int ticks = 0, bool queryCompressedSizes = false,
                                        int recursionLimit = -1);
// The same walk, recursive, telling steps of every folder it has listed.
DirectorySizePtr CalculateDirectorySize(const FolderItem& folder, SizeWalkSteps& steps);

}  // namespace platform
