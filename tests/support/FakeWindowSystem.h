#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowSystem.h"

// Puts itself in place of the window system for its lifetime: keeps which window was shown with
// which header, presses the button named in `press` (none: the close box) and keeps the closes,
// activations and animation values it is asked for.
class FakeWindowSystem : public platform::WindowSystem {
  public:
    FakeWindowSystem() : override_(*this) {}

    struct Shown {
        std::type_index window;
        std::string header;
    };

    void ShowModal(platform::Window& window) override {
        auto* header = dynamic_cast<platform::Label*>(window.ControlByName("lblHeader"));
        shown.push_back({typeid(window), header != nullptr ? header->Text : ""});
        if (onShow) {
            onShow();
        }
        if (!press.empty()) {
            dynamic_cast<platform::PushButton&>(*window.ControlByName(press)).Push();
        }
    }
    void Close(platform::Window& window) override {
        closed.push_back(&window);
        if (onClose) {
            onClose();
        }
    }
    void ActivateIgnoringOtherApps(bool flag) override { activations.push_back(flag); }
    void SetAnimationBehavior(platform::Window&, int behavior) override {
        animationBehaviors.push_back(behavior);
    }

    std::string press;
    std::function<void()> onShow;
    std::function<void()> onClose;
    std::vector<Shown> shown;
    std::vector<platform::Window*> closed;
    std::vector<bool> activations;
    std::vector<int> animationBehaviors;

  private:
    platform::Service<platform::WindowSystem>::Override override_;
};
