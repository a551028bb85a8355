#pragma once

namespace platform {

// Pictures, drawing and icons, as the window system makes them.
class PictureSystem {
public:
    virtual ~PictureSystem() = default;
};

}  // namespace platform
