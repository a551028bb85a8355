#pragma once

#include <memory>

#include "platform/ui/Picture.h"

namespace platform {

// A colour space to draw in, by its platform name ("kCGColorSpaceGenericRGB").
class ColorSpace {
  public:
    virtual ~ColorSpace() = default;
};
using ColorSpacePtr = std::shared_ptr<ColorSpace>;

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

inline Rect MakeRect(double left, double top, double width, double height) {
    return Rect{left, top, width, height};
}

// A bitmap to plot into that hands back what was drawn as a picture, or its transparency as a
// mask picture.
class PictureContext {
  public:
    virtual ~PictureContext() = default;
    // The rectangle made fully transparent.
    virtual void ClearRect(const Rect& rect) = 0;
    virtual void Flush() = 0;
    virtual PicturePtr CopyPicture() = 0;
    virtual PicturePtr CopyPictureMask() = 0;
};
using PictureContextPtr = std::shared_ptr<PictureContext>;

}  // namespace platform
