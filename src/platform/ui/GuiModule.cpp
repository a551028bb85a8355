#include "platform/ui/GuiModule.h"

#include <dlfcn.h>

#include "platform/files/ApplicationBundle.h"

namespace platform {
namespace {

class FrameworksModule : public GuiModuleSource {
  public:
    GuiModule* Module() override {
        if (!tried_) {
            tried_ = true;
            module_ = Load();
        }
        return module_;
    }

  private:
    static GuiModule* Load() {
        FolderItemPtr frameworks = GetApplicationBundleFrameworks();
        if (frameworks == nullptr) {
            return nullptr;
        }
        std::string path = frameworks->AbsolutePath() + "/" + GUI_MODULE_NAME;
        // Kept loaded until the process ends: Qt does not survive being unloaded.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            return nullptr;
        }
        auto entry =
            reinterpret_cast<GuiModule* (*)()>(::dlsym(handle, "Sarventide4HelperGuiModule"));
        return entry != nullptr ? entry() : nullptr;
    }

    bool tried_ = false;
    GuiModule* module_ = nullptr;
};

}  // namespace

template <>
GuiModuleSource& Service<GuiModuleSource>::Real() {
    static FrameworksModule source;
    return source;
}

}  // namespace platform
