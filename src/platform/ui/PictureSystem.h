#pragma once

#include <string>

#include "platform/ui/Icon.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PictureContext.h"

namespace platform {

// Pictures, drawing and icons, as the window system makes them. Items are named by their
// absolute paths: the window system knows nothing of the helper's own types.
class PictureSystem {
  public:
    virtual ~PictureSystem() = default;

    // The file read as a picture; Nil when it cannot be read as one.
    virtual PicturePtr OpenPicture(const std::string& path) = 0;

    // The icon of the item at itemPath: the one in iconFile (an icon family file) when it is
    // given, else the desktop theme's icon for the item's type.
    virtual IconPtr NewIcon(const std::string& itemPath, const std::string& iconFile) = 0;

    // Nil for a name the window system does not know.
    virtual ColorSpacePtr CreateColorSpaceWithName(const std::string& name) = 0;
    virtual PictureContextPtr NewPictureContext(int width, int height, const ColorSpace& space) = 0;

    // A preview of the file's content within maxWidth x maxHeight; Nil when there is none.
    virtual PicturePtr QuickLook(const std::string& path, int maxWidth, int maxHeight,
                                 bool iconMode, double scaleFactor) = 0;
};

}  // namespace platform
