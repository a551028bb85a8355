#pragma once

#include <memory>

#include "platform/ui/Picture.h"
#include "platform/ui/PictureContext.h"

namespace platform {

// An icon's images at several sizes, each with its mask.
class IconFamily {
  public:
    virtual ~IconFamily() = default;
    // The image for size in pic and its mask in mask (either may be Nil); False when the family
    // holds nothing to make them from.
    virtual bool GetIconImage(int size, PicturePtr& pic, PicturePtr& mask) = 0;
};
using IconFamilyPtr = std::shared_ptr<IconFamily>;

// A resolution-independent image, as the workspace hands out an item's icon.
class Image {
  public:
    virtual ~Image() = default;
    virtual void SetPrefersColorMatch(bool prefers) = 0;
    // The size, in pixels, that the image renders at.
    virtual void SetSize(double width, double height) = 0;
    // The image rendered at its size, its transparency as the picture's mask; Nil when it
    // renders nothing.
    virtual PicturePtr CopyPictureWithMask(const ColorSpace* space) = 0;
};
using ImagePtr = std::shared_ptr<Image>;

// The icon of one file item.
class Icon {
  public:
    // DrawIconCGContext flags: plot the image without its mask, or the mask without its image.
    static constexpr int kPlotNoMask = 4;
    static constexpr int kPlotNoImage = 2;

    virtual ~Icon() = default;
    // True when an icon was found for the item.
    virtual bool Valid() const = 0;
    virtual void DrawIconCGContext(PictureContext& context, double x, double y, double width,
                                   double height, int align, int transform, int flags,
                                   int labelColor) = 0;
    // Nil when the icon does not come from an icon family file.
    virtual IconFamilyPtr IconFamily() = 0;
    // The icon as a picture width pixels wide and high, with its transparency.
    virtual PicturePtr PictureAt(int width) = 0;
    virtual ImagePtr NewImage() = 0;
};
using IconPtr = std::shared_ptr<Icon>;

}  // namespace platform
