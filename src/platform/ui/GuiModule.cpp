#include "platform/ui/GuiModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/files/ApplicationBundle.h"
#include "platform/process/OwnEnvironment.h"

namespace platform {
namespace {

// Asked for a session bus that is not there, libdbus and GLib start one (dbus-launch and a
// dbus-daemon that outlive the helper); Qt's accessibility bridge and the desktop's theme ask as
// they start. A bus that the environment names, or the user's bus in XDG_RUNTIME_DIR, is still
// used; without one, the helper's own libraries find none. The interpreter gets the variable as
// the launcher left it.
void KeepSessionBusFromStarting() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (runtime != nullptr && *runtime == '/' &&
        ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) {
        return;
    }
    SetForThisProcessOnly("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

class FrameworksModule : public GuiModuleSource {
  public:
    GuiModule* Module() override {
        if (!tried_) {
            tried_ = true;
            KeepSessionBusFromStarting();
            module_ = Load();
        }
        return module_;
    }

    std::string LoadError() override { return loadError_; }

  private:
    GuiModule* Load() {
        FolderItemPtr frameworks = GetApplicationBundleFrameworks();
        if (frameworks == nullptr) {
            return nullptr;
        }
        std::string path = frameworks->AbsolutePath() + "/" + GUI_MODULE_NAME;
        // Kept loaded until the process ends: Qt does not survive being unloaded.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            KeepLoaderError();
            return nullptr;
        }
        auto entry =
            reinterpret_cast<GuiModule* (*)()>(::dlsym(handle, "Sarventide4HelperGuiModule"));
        if (entry == nullptr) {
            KeepLoaderError();
            return nullptr;
        }
        return entry();
    }

    void KeepLoaderError() {
        const char* error = ::dlerror();
        loadError_ = error != nullptr ? error : "";
    }

    bool tried_ = false;
    GuiModule* module_ = nullptr;
    std::string loadError_;
};

}  // namespace

template <>
GuiModuleSource& Service<GuiModuleSource>::Real() {
    static FrameworksModule source;
    return source;
}

}  // namespace platform
