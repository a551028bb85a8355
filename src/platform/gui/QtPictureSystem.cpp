/*
 * Supplies the Qt picture system as a subclass that adds nothing to platform::PictureSystem.
 */
#include "platform/gui/QtGuiModule.h"

namespace gui {
namespace {

class QtPictureSystem : public platform::PictureSystem {};

}  // namespace

std::unique_ptr<platform::PictureSystem> MakeQtPictureSystem() {
    return std::make_unique<QtPictureSystem>();
}

}  // namespace gui
