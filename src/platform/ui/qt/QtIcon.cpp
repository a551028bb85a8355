/*
 * Backs the platform icon with a QIcon and, when the icon came from an icon family file, that
 * file's images. Every drawing path goes through RenderIcon, which fits the icon into a pixel box:
 * DrawIconCGContext paints the result into a QtPictureContext's bitmap, and PictureAt wraps it as
 * a QtPicture. NewImage hands the QIcon to a QtIconImage, which renders later at its own size. The
 * file reading and the theme lookup are static, so the picture system can choose a source before
 * it builds the icon.
 */
#include "platform/ui/qt/QtIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

#include "platform/ui/qt/QtIconFamily.h"
#include "platform/ui/qt/QtIconImage.h"
#include "platform/ui/qt/QtPicture.h"
#include "platform/ui/qt/QtPictureContext.h"

namespace gui {
namespace {

// The image alone, every pixel made opaque.
QImage WithoutMask(QImage image) {
    // The conversion to the non-premultiplied format comes first, so the red, green and blue read
    // below are the colour itself and not values already scaled by alpha.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
        }
    }
    return image;
}

// The mask alone: black wherever the icon is opaque.
QImage WithoutImage(QImage image) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), Qt::black);
    return image;
}

}  // namespace

// Reads frames until a read fails or there is no next frame. A one-image file gives one entry, and
// an unreadable file gives an empty vector.
std::vector<QImage> QtIcon::ReadIconFile(const QString& iconFile) {
    std::vector<QImage> images;
    QImageReader reader(iconFile);
    QImage image;
    while (reader.read(&image)) {
        images.push_back(image);
        if (!reader.jumpToNextImage()) {
            break;
        }
    }
    return images;
}

QIcon QtIcon::ThemeIconFor(const QString& itemPath) {
    QFileInfo item(itemPath);
    // An application bundle without an icon of its own is an application, not a folder.
    if (item.isDir() && item.suffix() == QLatin1String("app")) {
        for (const char* name : {"application-x-executable", "application-default-icon"}) {
            QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
            if (!icon.isNull()) {
                return icon;
            }
        }
        return QFileIconProvider().icon(QFileIconProvider::File);
    }
    QMimeType type = QMimeDatabase().mimeTypeForFile(itemPath);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) {
        icon = QIcon::fromTheme(type.genericIconName());
    }
    if (icon.isNull()) {
        icon = QFileIconProvider().icon(QFileInfo(itemPath));
    }
    return icon;
}

void QtIcon::DrawIconCGContext(platform::PictureContext& context, double x, double y, double width,
                               double height, int /*align*/, int /*transform*/, int flags,
                               int /*labelColor*/) {
    auto* target = dynamic_cast<QtPictureContext*>(&context);
    // Contexts this window system did not make draw nothing, and so do boxes under one pixel.
    // Sizes are truncated to whole pixels, so a width of 31.9 renders at 31.
    if (target == nullptr || width < 1 || height < 1) {
        return;
    }
    QImage plotted = RenderIcon(icon_, static_cast<int>(width), static_cast<int>(height));
    // When both flags are set, kPlotNoImage wins.
    if ((flags & kPlotNoImage) != 0) {
        plotted = WithoutImage(plotted);
    } else if ((flags & kPlotNoMask) != 0) {
        plotted = WithoutMask(plotted);
    }
    QPainter painter(&target->Bitmap());
    painter.drawImage(QPointF(x, y), plotted);
}

platform::IconFamilyPtr QtIcon::IconFamily() {
    // A theme icon has no family images, so it has no family. Each call builds a new family from a
    // copy of the images.
    if (familyImages_.empty()) {
        return nullptr;
    }
    return std::make_shared<QtIconFamily>(familyImages_);
}

platform::PicturePtr QtIcon::PictureAt(int width) {
    if (width < 1) {
        return nullptr;
    }
    return std::make_shared<QtPicture>(RenderIcon(icon_, width, width));
}

platform::ImagePtr QtIcon::NewImage() {
    return std::make_shared<QtIconImage>(icon_);
}

QImage RenderIcon(const QIcon& icon, int width, int height) {
    QImage rendered(width, height, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    // The pixmap may come back at another size than asked. For a 64 by 32 box, a 32 by 32 pixmap
    // is fitted to 32 by 32 and centred at x 16, y 0.
    QImage best = icon.pixmap(QSize(width, height)).toImage();
    if (best.isNull()) {
        return rendered;
    }
    QSize fitted = best.size().scaled(width, height, Qt::KeepAspectRatio);
    QPainter painter(&rendered);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((width - fitted.width()) / 2.0, (height - fitted.height()) / 2.0,
                             fitted.width(), fitted.height()),
                      best);
    return rendered;
}

}  // namespace gui
