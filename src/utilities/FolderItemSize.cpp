/*
 * Computes a folder item's size in bytes. For a folder it uses the logical total of a
 * directory-size calculation; for a file it adds the data and resource fork lengths, returning a
 * double.
 */
#include "utilities/FolderItemSize.h"

#include <cstdint>

#include "platform/base/Exceptions.h"
#include "platform/files/DirectorySize.h"

namespace FolderItemExtension {

double SizeZVQ(const platform::FolderItemPtr& item) {
    const platform::FolderItem& it = *platform::NotNil(item);
    if (it.Directory()) {
        platform::DirectorySizePtr size = platform::CalculateDirectorySize(it, true, 0, false, -1);
        if (size == nullptr) {
            return 0;
        }
        return static_cast<double>(size->LogicalTotalSize());
    }
    std::int64_t total =
        static_cast<std::int64_t>(it.ResourceForkLength()) + static_cast<std::int64_t>(it.Length());
    return static_cast<double>(total);
}

}  // namespace FolderItemExtension
