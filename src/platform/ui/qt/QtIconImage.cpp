/*
 * Keeps a QIcon and a pixel size, and renders a fresh masked picture from them on each copy.
 */
#include "platform/ui/qt/QtIconImage.h"

#include <cmath>

#include "platform/ui/qt/QtIcon.h"
#include "platform/ui/qt/QtPicture.h"
#include "platform/ui/qt/QtPictureContext.h"

namespace gui {

void QtIconImage::SetSize(double width, double height) {
    // Sizes are rounded to whole pixels, so 31.5 becomes 32. Infinite or NaN sizes become 0, which
    // makes CopyPictureWithMask return null until a usable size is set.
    width_ = std::isfinite(width) ? static_cast<int>(std::lround(width)) : 0;
    height_ = std::isfinite(height) ? static_cast<int>(std::lround(height)) : 0;
}

platform::PicturePtr QtIconImage::CopyPictureWithMask(const platform::ColorSpace* space) {
    if (icon_.isNull() || width_ < 1 || height_ < 1) {
        return nullptr;
    }
    QImage rendered = RenderIcon(icon_, width_, height_);
    const auto* qtSpace = dynamic_cast<const QtColorSpace*>(space);
    if (prefersColorMatch_ && qtSpace != nullptr) {
        rendered.setColorSpace(qtSpace->Space());
    }
    auto picture = std::make_shared<QtPicture>(rendered);
    picture->Mask(true);
    return picture;
}

}  // namespace gui
