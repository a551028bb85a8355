#pragma once

#include <memory>
#include <string>

namespace platform {

// A reference to a file or folder by its absolute path; it need not exist.
class FolderItem {
public:
    explicit FolderItem(std::string path);

    // The absolute POSIX path, without a trailing slash.
    std::string AbsolutePath() const;

private:
    std::string path_;
};

using FolderItemPtr = std::shared_ptr<FolderItem>;

}  // namespace platform
