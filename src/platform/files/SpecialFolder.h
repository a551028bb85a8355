#pragma once

#include "platform/files/FolderItem.h"

namespace platform::SpecialFolder {

// The files/ folder of the user's freedesktop.org home trash, which holds the thrown-away items;
// Nil when there is no home to find it in. It need not exist yet.
FolderItemPtr Trash();

}  // namespace platform::SpecialFolder
