/*
 * Draws platform pictures through Qt, turning kPictureSize into the picture's own width or height.
 * QtImageGraphics opens a painter on its image for each call and hands the work to
 * QtPainterGraphics.
 */
#include "platform/ui/qt/QtGraphics.h"

#include "platform/ui/qt/QtPicture.h"

namespace gui {
namespace {

// With width kPictureSize and a 64-pixel-wide image this gives 64. Any other value, including 0 or
// a negative one, passes through unchanged.
int OrOwn(int value, int own) {
    return value == platform::Graphics::kPictureSize ? own : value;
}

}  // namespace

void QtPainterGraphics::DrawPicture(const platform::Picture& picture, int x, int y, int width,
                                    int height, int sourceX, int sourceY, int sourceWidth,
                                    int sourceHeight) {
    const QtPicture* qtPicture = AsQtPicture(picture);
    if (qtPicture == nullptr) {
        return;
    }
    QImage image = qtPicture->Composite();
    QRectF destination(x, y, OrOwn(width, image.width()), OrOwn(height, image.height()));
    QRectF source(sourceX, sourceY, OrOwn(sourceWidth, image.width()),
                  OrOwn(sourceHeight, image.height()));
    // save and restore keep the smoothing hint from staying on a painter that the paint event goes
    // on using.
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(destination, image, source);
    painter_.restore();
}

void QtImageGraphics::DrawPicture(const platform::Picture& picture, int x, int y, int width,
                                  int height, int sourceX, int sourceY, int sourceWidth,
                                  int sourceHeight) {
    // The painter ends with this call, so the image is not held open by a painter between draws.
    QPainter painter(&image_);
    QtPainterGraphics(painter).DrawPicture(picture, x, y, width, height, sourceX, sourceY,
                                           sourceWidth, sourceHeight);
}

}  // namespace gui
