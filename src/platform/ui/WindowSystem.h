#pragma once

#include "platform/base/Service.h"

namespace platform {

class Window;

// Windows shown modally, with their controls. The real one shows them on the display through
// the window system's module; the module implements this interface as well.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Shows the window modally and returns once it has closed, by Close or by its close box.
    virtual void ShowModal(Window& window) = 0;
    // Closes a window that ShowModal shows.
    virtual void Close(Window& window) = 0;
    // The helper becomes the active application, in front of all others.
    virtual void ActivateIgnoringOtherApps(bool flag) = 0;
    // How the window opens and closes (3: as a document window).
    virtual void SetAnimationBehavior(Window& window, int behavior) = 0;
};

template <>
WindowSystem& Service<WindowSystem>::Real();

}  // namespace platform
