#pragma once

#include "platform/NativeWindow.h"

namespace platform {

// The framework's window.
class Window {
public:
    virtual ~Window() = default;

    // The top-level window that holds this one; for a plain window, itself.
    virtual Window* TrueWindow() { return this; }

    // The native window while the window system shows this one; Nil otherwise.
    NativeWindow* Native() const { return native_; }
    void SetNative(NativeWindow* native) { native_ = native; }

private:
    NativeWindow* native_ = nullptr;
};

}  // namespace platform
