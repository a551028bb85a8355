#pragma once

#include "platform/files/FolderItem.h"
#include "platform/ui/Picture.h"

namespace platform {

// The file read as a picture; Nil when it is missing or is not a picture.
PicturePtr OpenAsPicture(const FolderItem& file);

}  // namespace platform
