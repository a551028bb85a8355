#pragma once

#include <QImage>
#include <QPainter>

#include "platform/ui/Picture.h"

namespace gui {

// Graphics over a painter that is already active: a control's paint event, or a picture.
// Pictures that the window system did not make are not drawn.
class QtPainterGraphics : public platform::Graphics {
  public:
    explicit QtPainterGraphics(QPainter& painter) : painter_(painter) {}

    void DrawPicture(const platform::Picture& picture, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight) override;

  private:
    QPainter& painter_;
};

// Graphics that draw into an image, each call with a painter of its own.
class QtImageGraphics : public platform::Graphics {
  public:
    explicit QtImageGraphics(QImage& image) : image_(image) {}

    void DrawPicture(const platform::Picture& picture, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight) override;

  private:
    QImage& image_;
};

}  // namespace gui
