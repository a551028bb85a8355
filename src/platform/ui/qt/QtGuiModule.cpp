#include "platform/ui/qt/QtGuiModule.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <cstdlib>

#include "platform/ui/GuiModule.h"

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

    bool CanShowWindows() override {
        EnsureQtApplication();
        return std::getenv("QT_QPA_PLATFORM") != nullptr ||
               QGuiApplication::platformName() != QLatin1String("offscreen");
    }

  private:
    std::unique_ptr<platform::PictureSystem> pictures_;
    std::unique_ptr<platform::WindowSystem> windows_;
};

// Qt aborts the process when the X server it is pointed at does not answer, so ask first.
bool XServerAnswers() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr) {
        xcb_disconnect(connection);
    }
    return answers;
}

}  // namespace

void EnsureQtApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "Sarventide4Helper";
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platformOption, offscreen, nullptr};
    // Pictures and icons need no screen; without one Qt draws them off screen. A platform the
    // user named is taken as it is.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && !XServerAnswers()) {
        argc = 3;
    }
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

}  // namespace gui

extern "C" __attribute__((visibility("default"))) platform::GuiModule*
Sarventide4HelperGuiModule() {
    static gui::QtGuiModule module;
    return &module;
}
