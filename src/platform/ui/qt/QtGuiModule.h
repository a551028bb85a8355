#pragma once

#include <memory>

#include "platform/ui/PictureSystem.h"
#include "platform/ui/WindowSystem.h"

namespace gui {

// Qt needs its application object before any picture, icon or window is made. True when it
// started on a platform that shows windows.
bool EnsureQtApplication();

std::unique_ptr<platform::PictureSystem> MakeQtPictureSystem();
std::unique_ptr<platform::WindowSystem> MakeQtWindowSystem();

}  // namespace gui
