/*
 * Implements the picture system on Qt. Files are decoded with QImageReader into QtPicture objects,
 * icons come from an icon family file or from the desktop theme, and picture contexts accept only
 * the colour space objects this system creates.
 */
#include <QImageReader>

#include "platform/ui/qt/QtGuiModule.h"
#include "platform/ui/qt/QtIcon.h"
#include "platform/ui/qt/QtPicture.h"
#include "platform/ui/qt/QtPictureContext.h"

namespace gui {
namespace {

class QtPictureSystem : public platform::PictureSystem {
  public:
    platform::PicturePtr OpenPicture(const std::string& path) override {
        // Only the first image of a multi-image file is read, and an unreadable path gives null.
        QImage image = QImageReader(QString::fromStdString(path)).read();
        if (image.isNull()) {
            return nullptr;
        }
        return std::make_shared<QtPicture>(image);
    }

    platform::IconPtr NewIcon(const std::string& itemPath, const std::string& iconFile) override {
        // An empty or unreadable icon file falls back to the theme icon for the item, with no
        // family images, so that icon's IconFamily is null.
        if (!iconFile.empty()) {
            std::vector<QImage> images = QtIcon::ReadIconFile(QString::fromStdString(iconFile));
            if (!images.empty()) {
                QIcon icon;
                for (const QImage& image : images) {
                    icon.addPixmap(QPixmap::fromImage(image));
                }
                return std::make_shared<QtIcon>(icon, std::move(images));
            }
        }
        return std::make_shared<QtIcon>(QtIcon::ThemeIconFor(QString::fromStdString(itemPath)),
                                        std::vector<QImage>{});
    }

    platform::ColorSpacePtr CreateColorSpaceWithName(const std::string& name) override {
        // Only this one name is accepted, and it gives sRGB; every other name gives null.
        if (name != "kCGColorSpaceGenericRGB") {
            return nullptr;
        }
        return std::make_shared<QtColorSpace>(QColorSpace(QColorSpace::SRgb));
    }

    platform::PictureContextPtr NewPictureContext(int width, int height,
                                                  const platform::ColorSpace& space) override {
        const auto* qtSpace = dynamic_cast<const QtColorSpace*>(&space);
        // The space must come from CreateColorSpaceWithName here, because the context needs its
        // QColorSpace.
        if (width < 1 || height < 1 || qtSpace == nullptr) {
            return nullptr;
        }
        return std::make_shared<QtPictureContext>(width, height, qtSpace->Space());
    }

    platform::PicturePtr QuickLook(const std::string& path, int maxWidth, int maxHeight,
                                   bool /*iconMode*/, double scaleFactor) override {
        QImageReader reader(QString::fromStdString(path));
        if (!reader.canRead() || maxWidth < 1 || maxHeight < 1 || !(scaleFactor > 0)) {
            return nullptr;
        }
        // Bounds are in device pixels: 100 by 80 at scale 2 gives 200 by 160. The test
        // !(scaleFactor > 0) above also rejects NaN.
        QSize bounds(static_cast<int>(maxWidth * scaleFactor),
                     static_cast<int>(maxHeight * scaleFactor));
        // A preview is never larger than its bounds, nor than the image itself.
        QSize size = reader.size();
        if (size.isValid() && (size.width() > bounds.width() || size.height() > bounds.height())) {
            // The reader decodes straight to the smaller size: an 800 by 400 image in 200 by 160
            // bounds comes out at 200 by 100.
            reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
        }
        QImage image = reader.read();
        if (image.isNull()) {
            return nullptr;
        }
        // Catches images whose size the reader could not give beforehand.
        if (image.width() > bounds.width() || image.height() > bounds.height()) {
            image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return std::make_shared<QtPicture>(image);
    }
};

}  // namespace

std::unique_ptr<platform::PictureSystem> MakeQtPictureSystem() {
    return std::make_unique<QtPictureSystem>();
}

}  // namespace gui
