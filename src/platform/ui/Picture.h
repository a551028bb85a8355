#pragma once

#include <memory>

namespace platform {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// A drawing context: what a picture, a control or a window is painted through.
class Graphics {
  public:
    // Stands for the picture's own width or height in DrawPicture.
    static constexpr int kPictureSize = -10000;

    virtual ~Graphics() = default;

    // Draws the source rectangle of the picture scaled into the destination rectangle.
    virtual void DrawPicture(const Picture& picture, int x, int y, int width = kPictureSize,
                             int height = kPictureSize, int sourceX = 0, int sourceY = 0,
                             int sourceWidth = kPictureSize, int sourceHeight = kPictureSize) = 0;
};

// The framework's image: a size in pixels, a drawing context, and a mask picture that carries its
// transparency (black opaque, white transparent).
class Picture {
  public:
    virtual ~Picture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual platform::Graphics& Graphics() = 0;
    // The mask picture; with create, one is made from the picture's transparency when it has
    // none. Nil when there is none and create is False.
    virtual PicturePtr Mask(bool create) = 0;
};

}  // namespace platform
