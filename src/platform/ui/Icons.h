#pragma once

#include <string>

#include "platform/files/FolderItem.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PictureContext.h"

// Icons and drawing contexts from the window system; each answers Nil when the window system
// cannot be loaded.
namespace platform {

// The item's icon: for an application, the icon family file that its CFBundleIconFile names in
// Contents/Resources; otherwise, or when that file is missing, the theme's icon for its type.
IconPtr NewIcon(const FolderItem& item);

// The item's icon as a picture width pixels wide; Nil when there is none.
PicturePtr FileIcon(const FolderItem& item, int width, int windowsFlags);

// The workspace's image of the item's icon.
ImagePtr IconForFile(const FolderItem& item);

// A preview of the item's content, for what can be read as a picture.
PicturePtr QuickLookPicture(const FolderItem& item, int maxWidth, int maxHeight, bool iconMode,
                            double scaleFactor);

ColorSpacePtr CreateColorSpaceWithName(const std::string& name);
PictureContextPtr NewPictureContext(int width, int height, const ColorSpace& space);

// The icon family file of an application bundle; empty when it names none that is there.
std::string ApplicationIconFile(const FolderItem& item);

}  // namespace platform
