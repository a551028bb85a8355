/*
 * Stores a path with its trailing slashes trimmed, so "/a/b/" and "/a/b" give the same
 * AbsolutePath.
 */
#include "platform/FolderItem.h"

namespace platform {

FolderItem::FolderItem(std::string path) : path_(std::move(path)) {
    // The size check keeps the root "/" intact.
    while (path_.size() > 1 && path_.back() == '/') {
        path_.pop_back();
    }
}

std::string FolderItem::AbsolutePath() const { return path_; }

}  // namespace platform
