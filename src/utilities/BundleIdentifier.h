#pragma once

#include <string>

#include "platform/files/FolderItem.h"

namespace FolderItemExtension {

// The bundle identifier of an application bundle, as stored; empty when there is none.
std::string BundleIDZVQ(const platform::FolderItemPtr& item);

}  // namespace FolderItemExtension
