#include "platform/ui/qt/QtGuiModule.h"

#include <QApplication>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/GuiModule.h"
#include "platform/ui/qt/QtPlatformChoice.h"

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

    bool CanShowWindows() override { return EnsureQtApplication(); }

  private:
    std::unique_ptr<platform::PictureSystem> pictures_;
    std::unique_ptr<platform::WindowSystem> windows_;
};

}  // namespace

bool EnsureQtApplication() {
    // Qt aborts the process when the platform it is asked for cannot start, so one that starts
    // is chosen first. Pictures and icons need no screen: without one Qt draws them off screen,
    // and windows cannot be shown.
    static const std::optional<std::string> chosen =
        ChoosePlatform(PlatformCandidates(std::getenv("QT_QPA_PLATFORM"),
                                          std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")),
                       PlatformStarts);
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 3;
        static char name[] = "Sarventide4Helper";
        static char platformOption[] = "-platform";
        static std::string platform = chosen.value_or("offscreen");
        static char* argv[] = {name, platformOption, platform.data(), nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return chosen.has_value();
}

}  // namespace gui

extern "C" __attribute__((visibility("default"))) platform::GuiModule*
Sarventide4HelperGuiModule() {
    static gui::QtGuiModule module;
    return &module;
}
