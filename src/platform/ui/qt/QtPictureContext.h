/*
 * Wraps a QColorSpace for the platform interface and declares the bitmap context that the picture
 * system makes and QtIcon draws into.
 */
#pragma once

#include <QColorSpace>
#include <QImage>

#include "platform/ui/PictureContext.h"

namespace gui {

class QtColorSpace : public platform::ColorSpace {
  public:
    explicit QtColorSpace(QColorSpace space) : space_(space) {}
    const QColorSpace& Space() const { return space_; }

  private:
    QColorSpace space_;
};

// A bitmap context, transparent when it is made.
class QtPictureContext : public platform::PictureContext {
  public:
    QtPictureContext(int width, int height, const QColorSpace& space);

    void ClearRect(const platform::Rect& rect) override;
    void Flush() override {}
    platform::PicturePtr CopyPicture() override;
    platform::PicturePtr CopyPictureMask() override;

    // Returned by reference, so DrawIconCGContext paints straight into the context's pixels.
    QImage& Bitmap() { return bitmap_; }

  private:
    QImage bitmap_;
};

}  // namespace gui
