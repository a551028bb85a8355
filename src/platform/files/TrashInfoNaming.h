#pragma once

#include <string>

#include "platform/files/FolderItem.h"

namespace platform {

// Entries of the Trash are known by the name they had before they were thrown away, as their
// info/<name>.trashinfo file records it.
class TrashInfoNaming : public EntryNaming {
  public:
    explicit TrashInfoNaming(std::string infoFolder) : infoFolder_(std::move(infoFolder)) {}
    std::string KnownName(const FolderItem& entry) const override;

  private:
    std::string infoFolder_;
};

// The file name of the original path in a .trashinfo text; empty when it names none.
std::string TrashInfoOriginalName(const std::string& trashInfo);

}  // namespace platform
