#pragma once

#include "platform/files/FolderItem.h"

namespace FolderItemExtension {

// The bytes an item takes: for a folder, everything inside it at every depth (0 when that cannot
// be learnt); for a file, its data and resource forks. Raises NilObjectException for Nil.
double SizeZVQ(const platform::FolderItemPtr& item);

}  // namespace FolderItemExtension
