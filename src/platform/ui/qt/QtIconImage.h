#pragma once

#include <QIcon>

#include "platform/ui/Icon.h"

namespace gui {

// An icon as a resolution-independent image that renders at the size it is given.
class QtIconImage : public platform::Image {
  public:
    explicit QtIconImage(QIcon icon) : icon_(std::move(icon)) {}

    void SetPrefersColorMatch(bool prefers) override { prefersColorMatch_ = prefers; }
    void SetSize(double width, double height) override;
    platform::PicturePtr CopyPictureWithMask(const platform::ColorSpace* space) override;

  private:
    QIcon icon_;
    bool prefersColorMatch_ = false;
    // An icon image renders at 32 by 32 until it is told otherwise.
    int width_ = 32;
    int height_ = 32;
};

}  // namespace gui
