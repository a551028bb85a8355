#pragma once

#include "platform/ui/Picture.h"
#include "platform/ui/Window.h"

namespace Core {

// Device pixels per point of the window; 1.0 whenever that cannot be learnt.
float BackingScaleFactorZVQ(platform::Window* w);

// Draws picture2x for scale 2 and picture for any other scale, at its pixel size divided by the
// scale, with x, y its top left; nothing when picture, or the one chosen, is Nil.
void DrawPictureZVQ(platform::Graphics* g, const platform::PicturePtr& picture,
                    const platform::PicturePtr& picture2x, int x, int y, int scale);

}  // namespace Core
