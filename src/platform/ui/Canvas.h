#pragma once

#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/PictureContext.h"

namespace platform {

class Graphics;

// The framework's drawing control: the window system asks it to paint itself.
class Canvas : public Control {
  public:
    Kind ControlKind() const override { return Kind::Canvas; }

    // The Paint event: draw into g; areas are the parts that need drawing.
    virtual void Event_Paint(Graphics& g, const std::vector<Rect>& areas) {
        (void)g;
        (void)areas;
    }

    bool EraseBackground = true;
    bool DoubleBuffer = false;
    bool AcceptTabs = false;
    bool AcceptFocus = false;
    bool UseFocusRing = true;
};

}  // namespace platform
