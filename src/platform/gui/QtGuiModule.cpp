/*
 * Exposes a single process-wide GUI module through an exported C function. Each of its systems is
 * made on its first request, after a QApplication has been ensured, and is kept for later calls.
 */
#include "platform/gui/QtGuiModule.h"

#include <QApplication>
#include <cstdlib>

#include "platform/GuiModule.h"

namespace gui {
namespace {

class QtGuiModule : public platform::GuiModule {
public:
    platform::PictureSystem& Pictures() override {
        EnsureQtApplication();
        if (!pictures_) {
            pictures_ = MakeQtPictureSystem();
        }
        return *pictures_;
    }
    platform::WindowSystem& Windows() override {
        EnsureQtApplication();
        if (!windows_) {
            windows_ = MakeQtWindowSystem();
        }
        return *windows_;
    }

private:
    std::unique_ptr<platform::PictureSystem> pictures_;
    std::unique_ptr<platform::WindowSystem> windows_;
};

}  // namespace

void EnsureQtApplication() {
    // An application that already exists is used as it is.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Pictures and icons need no screen; without one Qt draws them off screen.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Kept static because QApplication holds on to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "Sarventide4Helper";
    static char* argv[] = {name, nullptr};
    // A function-local static: made once, never deleted, alive until the process exits.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

}  // namespace gui

// Exported with an unmangled name and default visibility so that the module can be looked up by
// name.
extern "C" __attribute__((visibility("default"))) platform::GuiModule* Sarventide4HelperGuiModule() {
    // Every call returns the same module.
    static gui::QtGuiModule module;
    return &module;
}
