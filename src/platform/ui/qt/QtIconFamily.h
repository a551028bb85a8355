#pragma once

#include <QImage>
#include <vector>

#include "platform/ui/Icon.h"

namespace gui {

// The images of an icon family file.
class QtIconFamily : public platform::IconFamily {
  public:
    explicit QtIconFamily(std::vector<QImage> images) : images_(std::move(images)) {}

    // The image is made from the smallest member at least size wide (else the largest), without
    // its transparency, which comes back as the mask.
    bool GetIconImage(int size, platform::PicturePtr& pic, platform::PicturePtr& mask) override;

  private:
    std::vector<QImage> images_;
};

}  // namespace gui
