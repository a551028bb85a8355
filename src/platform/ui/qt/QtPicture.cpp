/*
 * Holds a picture as a premultiplied Qt image with an optional mask picture, in which white means
 * transparent and black means opaque. MaskOf builds such a mask from alpha, and Composite folds
 * the mask back into alpha.
 */
#include "platform/ui/qt/QtPicture.h"

namespace gui {

QtPicture::QtPicture(QImage image)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), graphics_(image_) {}

platform::PicturePtr QtPicture::Mask(bool create) {
    if (mask_ == nullptr && create) {
        mask_ = MaskOf(image_);
    }
    return mask_;
}

QImage QtPicture::Composite() const {
    if (mask_ == nullptr) {
        return image_;
    }
    // The mask is scaled to the image's size, so a mask of another size still lines up. Its gray
    // level becomes inverted alpha: white 255 gives alpha 0, and black 0 gives alpha 255.
    QImage mask = mask_->image_.convertToFormat(QImage::Format_Grayscale8)
                      .scaled(image_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage composite = image_.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < composite.height(); ++y) {
        const uchar* gray = mask.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(composite.scanLine(y));
        for (int x = 0; x < composite.width(); ++x) {
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - gray[x]);
        }
    }
    return composite.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::shared_ptr<QtPicture> QtPicture::MaskOf(const QImage& image) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage mask(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            int gray = 255 - qAlpha(in[x]);
            out[x] = qRgb(gray, gray, gray);
        }
    }
    return std::make_shared<QtPicture>(mask);
}

const QtPicture* AsQtPicture(const platform::Picture& picture) {
    return dynamic_cast<const QtPicture*>(&picture);
}

}  // namespace gui
