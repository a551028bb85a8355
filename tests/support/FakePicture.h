#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

// Graphics that keep every DrawPicture they are asked for.
class RecordingGraphics : public platform::Graphics {
  public:
    struct Drawn {
        const platform::Picture* picture;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
    };

    void DrawPicture(const platform::Picture& picture, int x, int y, int width, int height,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight) override {
        drawn.push_back(
            {&picture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight});
    }

    std::vector<Drawn> drawn;
};

// A picture of a given size that records what is drawn into it and into its mask.
class FakePicture : public platform::Picture {
  public:
    FakePicture(int width, int height) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    platform::Graphics& Graphics() override { return graphics; }
    platform::PicturePtr Mask(bool create) override {
        if (mask == nullptr && create) {
            mask = std::make_shared<FakePicture>(width_, height_);
        }
        return mask;
    }

    RecordingGraphics graphics;
    std::shared_ptr<FakePicture> mask;

  private:
    int width_;
    int height_;
};
