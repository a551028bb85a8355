#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/NativeWindow.h"

namespace platform {

// The framework's window: the values of its layout record and the controls it holds, by name.
// All but ShowModal and Close is inline: the window system's module reads a window without
// linking against the program.
class Window {
  public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    // The top-level window that holds this one; for a plain window, itself.
    virtual Window* TrueWindow() { return this; }

    // The window holds the control under its name from now on.
    void AddControl(const std::string& name, std::unique_ptr<Control> control) {
        control->Name = name;
        control->window_ = this;
        controls_.push_back(std::move(control));
    }

    // The control held under that name; Nil when there is none.
    Control* ControlByName(const std::string& name) const {
        for (const auto& control : controls_) {
            if (control->Name == name) {
                return control.get();
            }
        }
        return nullptr;
    }

    // In the order in which they were added.
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

    // Shows the window modally and returns once it has closed.
    void ShowModal();
    // Closes the window, which ends ShowModal.
    void Close();

    // The native window while the window system shows this one; Nil otherwise.
    NativeWindow* Native() const { return native_; }
    void SetNative(NativeWindow* native) { native_ = native; }

    // The Placement that centres a window on its parent window's screen.
    static constexpr int kPlacementParentWindowScreen = 3;
    // The Frame of a movable modal window.
    static constexpr int kFrameMovableModal = 1;

    int Placement = 0;  // kPlacementParentWindowScreen: centred on the parent window's screen
    int Width = 300;    // content size in pixels
    int Height = 200;
    int MinWidth = 64;
    int MinHeight = 64;
    int MaxWidth = 32000;
    int MaxHeight = 32000;
    int Frame = 0;           // kFrameMovableModal: movable modal; kept, never read
    bool Composite = false;  // kept, never read
    bool HasBackColor = false;
    std::uint32_t BackColor = 0xFFFFFF;  // &hRRGGBB
    std::string Title;
    bool Visible = true;         // kept, never read
    bool FullScreen = false;     // kept, never read
    bool MenuBarVisible = true;  // kept, never read
    bool CloseButton = true;
    bool Resizeable = true;
    bool LiveResize = true;  // kept, never read
    bool MaximizeButton = true;
    bool MinimizeButton = true;
    bool FullScreenButton = false;
    int MacProcID = 0;  // kept, never read

  protected:
    // What a window class's constructor runs, so that every control and every layout value is
    // in place when the window has been made.
    void Constructor() {
        CreateControls();
        Layout();
    }
    virtual void CreateControls() {}
    virtual void Layout() {}

  private:
    std::vector<std::unique_ptr<Control>> controls_;
    NativeWindow* native_ = nullptr;
};

}  // namespace platform
