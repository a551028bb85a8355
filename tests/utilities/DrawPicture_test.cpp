/*
 * Tests Core::DrawPictureZVQ against a RecordingGraphics that keeps every draw call. The function
 * draws one of two pictures at a position, at a size reduced by an integer scale. The cases fix
 * which picture each scale picks, the integer arithmetic of the drawn size, when nothing is drawn,
 * and when a nil graphics raises.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "support/FakePicture.h"
#include "utilities/Core.h"

namespace {

std::shared_ptr<FakePicture> Picture(int width, int height) {
    return std::make_shared<FakePicture>(width, height);
}

TEST(DrawPictureZVQ, DrawsTheChosenPictureAtItsSizeOverTheScale) {
    struct Case {
        const char* name;
        int pictureSize;
        int picture2xSize;
        int scale;
        bool drawsPicture2x;
        int drawnSize;
    };
    // Only scale 2 picks the 2x picture in these rows. The drawn side is the chosen side divided
    // by the scale with integer division: 128/2=64, 64/3=21, 65/2=32, 64/-1=-64.
    const Case cases[] = {
        {"1x at scale 1", 64, 128, 1, false, 64},    {"2x at scale 2", 64, 128, 2, true, 64},
        {"1x at scale 3", 64, 128, 3, false, 21},    {"odd 2x at scale 2", 64, 65, 2, true, 32},
        {"1x at scale -1", 64, 128, -1, false, -64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = Picture(c.pictureSize, c.pictureSize);
        auto picture2x = Picture(c.picture2xSize, c.picture2xSize);
        RecordingGraphics g;
        Core::DrawPictureZVQ(&g, picture, picture2x, 5, 7, c.scale);
        ASSERT_EQ(g.drawn.size(), 1u);
        const RecordingGraphics::Drawn& d = g.drawn[0];
        const FakePicture& chosen = c.drawsPicture2x ? *picture2x : *picture;
        EXPECT_EQ(d.picture, &chosen);
        EXPECT_EQ(d.x, 5);
        EXPECT_EQ(d.y, 7);
        EXPECT_EQ(d.width, c.drawnSize);
        EXPECT_EQ(d.height, c.drawnSize);
        // The whole chosen picture is the source, so the source size is the picture's own size,
        // not the drawn size.
        EXPECT_EQ(d.sourceX, 0);
        EXPECT_EQ(d.sourceY, 0);
        EXPECT_EQ(d.sourceWidth, chosen.Width());
        EXPECT_EQ(d.sourceHeight, chosen.Height());
    }
}

TEST(DrawPictureZVQ, DrawsNothingWithoutThePictureItChooses) {
    auto picture = Picture(64, 64);
    auto picture2x = Picture(128, 128);
    RecordingGraphics g;
    // At scale 2 a missing 2x picture is not replaced by the 1x one. Without the 1x picture
    // nothing is drawn at any scale, even at scale 2 with the 2x picture present.
    Core::DrawPictureZVQ(&g, picture, nullptr, 0, 0, 2);
    for (int scale : {1, 2, 3}) {
        Core::DrawPictureZVQ(&g, nullptr, picture2x, 0, 0, scale);
    }
    EXPECT_TRUE(g.drawn.empty());
}

TEST(DrawPictureZVQ, NilGraphicsRaiseOnlyWhenThereIsSomethingToDraw) {
    auto picture = Picture(64, 64);
    EXPECT_NO_THROW(Core::DrawPictureZVQ(nullptr, nullptr, picture, 0, 0, 2));
    EXPECT_NO_THROW(Core::DrawPictureZVQ(nullptr, picture, nullptr, 0, 0, 2));
    // A nil graphics raises at scales 1 and 0 when the 1x picture is there. With a real graphics,
    // however, a scale of 0 draws nothing, as the next test shows.
    for (int scale : {1, 0}) {
        EXPECT_THROW(Core::DrawPictureZVQ(nullptr, picture, nullptr, 0, 0, scale),
                     platform::NilObjectException)
            << scale;
    }
}

// A scale of 0 would make a size of no number at all; nothing is drawn.
TEST(DrawPictureZVQ, AScaleOfZeroDrawsNothing) {
    auto picture = Picture(64, 64);
    RecordingGraphics g;
    Core::DrawPictureZVQ(&g, picture, nullptr, 0, 0, 0);
    Core::DrawPictureZVQ(&g, Picture(0, 0), nullptr, 0, 0, 0);
    EXPECT_TRUE(g.drawn.empty());
}

}  // namespace
