#pragma once

#include <QImage>
#include <memory>

#include "platform/ui/Picture.h"
#include "platform/ui/qt/QtGraphics.h"

namespace gui {

// A picture held as a Qt image. Once it has a mask picture, the mask decides its transparency.
class QtPicture : public platform::Picture {
  public:
    explicit QtPicture(QImage image);
    QtPicture(const QtPicture&) = delete;
    QtPicture& operator=(const QtPicture&) = delete;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    platform::Graphics& Graphics() override { return graphics_; }
    platform::PicturePtr Mask(bool create) override;

    // The picture as it is seen: its image with the mask's transparency.
    QImage Composite() const;

    // A mask picture of the image's transparency: black where it is opaque, white where it is
    // transparent.
    static std::shared_ptr<QtPicture> MaskOf(const QImage& image);

  private:
    QImage image_;
    QtImageGraphics graphics_;
    std::shared_ptr<QtPicture> mask_;
};

// The picture drawn; Nil for a picture that the window system did not make.
const QtPicture* AsQtPicture(const platform::Picture& picture);

}  // namespace gui
