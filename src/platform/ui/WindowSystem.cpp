#include "platform/ui/WindowSystem.h"

#include <cstdlib>

#include "platform/process/SystemLog.h"
#include "platform/ui/GuiModule.h"

namespace platform {
namespace {

bool DisplayAvailable() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

// Hands windows to the window system's module, which is loaded only when there is a display
// to show them on.
class DisplayWindowSystem : public WindowSystem {
  public:
    void ShowModal(Window& window) override {
        WindowSystem* shown = Display();
        if (shown == nullptr) {
            // As after the close box: the window has closed and no button was pressed.
            System::DebugLog("No display available to show the alert.");
            const std::string loadError = Service<GuiModuleSource>::Get().LoadError();
            if (!loadError.empty()) {
                System::DebugLog(loadError);
            }
            return;
        }
        shown->ShowModal(window);
    }

    void Close(Window& window) override {
        if (WindowSystem* shown = Display()) {
            shown->Close(window);
        }
    }

    void ActivateIgnoringOtherApps(bool flag) override {
        if (WindowSystem* shown = Display()) {
            shown->ActivateIgnoringOtherApps(flag);
        }
    }

    void SetAnimationBehavior(Window& window, int behavior) override {
        if (WindowSystem* shown = Display()) {
            shown->SetAnimationBehavior(window, behavior);
        }
    }

  private:
    static WindowSystem* Display() {
        if (!DisplayAvailable()) {
            return nullptr;
        }
        GuiModule* module = Gui();
        return module != nullptr && module->CanShowWindows() ? &module->Windows() : nullptr;
    }
};

}  // namespace

template <>
WindowSystem& Service<WindowSystem>::Real() {
    static DisplayWindowSystem windows;
    return windows;
}

}  // namespace platform
