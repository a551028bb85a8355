#pragma once

#include <climits>
#include <string>

namespace platform {

class Window;

// The framework's control on a window (RectControl): where it sits in the window's content, how
// it follows the window's edges, and its place in the tab order. Everything here is inline: the
// window system's module reads controls without linking against the program.
class Control {
  public:
    enum class Kind { Label, PushButton, Canvas };

    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    virtual Kind ControlKind() const = 0;

    // The window that holds the control; Nil until a window adds it.
    platform::Window* Window() const { return window_; }

    // The Open event, raised once when the window opens, before the control is drawn.
    virtual void Event_Open() {}

    std::string Name;
    int Index = INT_MIN;  // no control array
    std::string InitialParent;
    int Left = 0;
    int Top = 0;
    int Width = 80;
    int Height = 20;
    int TabIndex = 0;
    int TabPanelIndex = 0;
    bool TabStop = true;
    bool Visible = true;
    bool Enabled = true;
    bool AutoDeactivate = true;
    std::string HelpTag;
    bool LockLeft = true;
    bool LockTop = true;
    bool LockRight = false;
    bool LockBottom = false;

  private:
    friend class platform::Window;
    platform::Window* window_ = nullptr;
};

}  // namespace platform
