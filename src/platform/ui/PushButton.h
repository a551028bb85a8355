#pragma once

#include <functional>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

// The framework's push button. Its Action event runs the attached handler with the button.
class PushButton : public Control {
  public:
    Kind ControlKind() const override { return Kind::PushButton; }

    // What the window system calls when the user presses the button.
    void Push() {
        if (Action) {
            Action(*this);
        }
    }

    std::function<void(PushButton&)> Action;

    std::string Caption;
    bool Default = false;  // pressed by Return
    bool Cancel = false;   // pressed by Escape
    int ButtonStyle = 0;   // 0: the standard push button
    std::string TextFont = "System";
    int TextUnit = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

}  // namespace platform
