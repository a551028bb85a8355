/*
 * A transparent bitmap in a given colour space that callers draw into. Copies of its pixels, or of
 * its alpha as a mask, are taken on demand.
 */
#include "platform/ui/qt/QtPictureContext.h"

#include <QPainter>

#include "platform/ui/qt/QtPicture.h"

namespace gui {

QtPictureContext::QtPictureContext(int width, int height, const QColorSpace& space)
    : bitmap_(width, height, QImage::Format_ARGB32_Premultiplied) {
    bitmap_.fill(Qt::transparent);
    bitmap_.setColorSpace(space);
}

void QtPictureContext::ClearRect(const platform::Rect& rect) {
    QPainter painter(&bitmap_);
    // Clear mode sets every pixel in the rect to transparent whatever the brush; painting with a
    // transparent brush in the normal mode would leave the pixels unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRectF(rect.left, rect.top, rect.width, rect.height), Qt::transparent);
}

platform::PicturePtr QtPictureContext::CopyPicture() {
    if (bitmap_.isNull()) {
        return nullptr;
    }
    return std::make_shared<QtPicture>(bitmap_.copy());
}

platform::PicturePtr QtPictureContext::CopyPictureMask() {
    if (bitmap_.isNull()) {
        return nullptr;
    }
    return QtPicture::MaskOf(bitmap_);
}

}  // namespace gui
