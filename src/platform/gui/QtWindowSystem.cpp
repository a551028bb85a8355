/*
 * Supplies the Qt window system as a subclass that adds nothing to platform::WindowSystem.
 */
#include "platform/gui/QtGuiModule.h"

namespace gui {
namespace {

class QtWindowSystem : public platform::WindowSystem {};

}  // namespace

std::unique_ptr<platform::WindowSystem> MakeQtWindowSystem() {
    return std::make_unique<QtWindowSystem>();
}

}  // namespace gui
