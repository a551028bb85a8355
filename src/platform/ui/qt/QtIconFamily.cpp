/*
 * Turns the images of an icon family file into an opaque picture and a separate mask at any square
 * size, starting from the member whose width best suits that size.
 */
#include "platform/ui/qt/QtIconFamily.h"

#include <QPainter>

#include "platform/ui/qt/QtPicture.h"

namespace gui {
namespace {

// The order of the images does not matter. For widths 16, 32 and 128, size 20 picks 32, size 48
// picks 128, and size 256 also picks 128, the widest.
const QImage* Nearest(const std::vector<QImage>& images, int size) {
    const QImage* nearest = nullptr;
    for (const QImage& image : images) {
        bool large = image.width() >= size;
        if (nearest == nullptr) {
            nearest = &image;
        } else if (large && (nearest->width() < size || image.width() < nearest->width())) {
            nearest = &image;
        } else if (!large && nearest->width() < size && image.width() > nearest->width()) {
            nearest = &image;
        }
    }
    return nearest;
}

}  // namespace

bool QtIconFamily::GetIconImage(int size, platform::PicturePtr& pic, platform::PicturePtr& mask) {
    const QImage* nearest = Nearest(images_, size);
    if (nearest == nullptr || size < 1) {
        return false;
    }
    QImage scaled = nearest->convertToFormat(QImage::Format_ARGB32)
                        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    mask = QtPicture::MaskOf(scaled);
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, scaled);
    pic = std::make_shared<QtPicture>(opaque);
    return true;
}

}  // namespace gui
