#pragma once

#include <string>

#include "platform/base/Service.h"

namespace platform {

class PictureSystem;
class WindowSystem;

// The window system: pictures, drawing, icons and windows, in a module of its own so that a run
// that shows nothing never loads Qt.
class GuiModule {
  public:
    virtual ~GuiModule() = default;
    virtual PictureSystem& Pictures() = 0;
    virtual WindowSystem& Windows() = 0;
    // False when the display that the environment names does not answer: windows cannot be
    // shown then, though pictures can still be made off screen.
    virtual bool CanShowWindows() = 0;
};

// Where the module comes from: the real one loads it from the bundle's Frameworks folder.
class GuiModuleSource {
  public:
    virtual ~GuiModuleSource() = default;
    // The module, loaded on the first call; Nil when it cannot be loaded.
    virtual GuiModule* Module() = 0;
    // Why the module could not be loaded, in the loader's own words; empty when it was, or was
    // not tried.
    virtual std::string LoadError() { return ""; }
};

template <>
GuiModuleSource& Service<GuiModuleSource>::Real();

inline GuiModule* Gui() {
    return Service<GuiModuleSource>::Get().Module();
}

}  // namespace platform

// The one function that the module exports.
extern "C" platform::GuiModule* Sarventide4HelperGuiModule();
