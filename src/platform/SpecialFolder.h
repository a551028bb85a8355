#pragma once

#include "platform/FolderItem.h"

namespace platform::SpecialFolder {

// The user's home trash of the freedesktop.org Trash specification, the folder that holds the
// thrown-away items; Nil when there is no home to find it in. It need not exist yet.
FolderItemPtr Trash();

}  // namespace platform::SpecialFolder
