/*
 * Finds the running executable's application bundle by resolving /proc/self/exe and checking that
 * it sits in a <bundle>.app/Contents/MacOS layout. The public functions reach it through
 * Service<ApplicationBundle>::Get, whose real instance is ExecutableBundle. ContentsFolder builds
 * Contents sub-folder paths from the bundle folder and returns them only when they exist.
 */
#include "platform/files/ApplicationBundle.h"

#include <filesystem>
#include <system_error>

#include "platform/base/FileType.h"

namespace platform {
namespace {

// Found from /proc/self/exe: <bundle>.app/Contents/MacOS/<executable>.
class ExecutableBundle : public ApplicationBundle {
  public:
    FolderItemPtr BundleFolder() override {
        std::error_code error;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) {
            return nullptr;
        }
        // For /opt/X.app/Contents/MacOS/x these are /opt/X.app/Contents/MacOS, /opt/X.app/Contents
        // and /opt/X.app.
        std::filesystem::path macos = exe.parent_path();
        std::filesystem::path contents = macos.parent_path();
        std::filesystem::path bundle = contents.parent_path();
        if (macos.filename() != "MacOS" || contents.filename() != "Contents" ||
            bundle.extension() != ".app") {
            return nullptr;
        }
        return std::make_shared<FolderItem>(bundle.string());
    }
};

FolderItemPtr ContentsFolder(const char* name) {
    FolderItemPtr bundle = BundleFolder();
    if (bundle == nullptr) {
        return nullptr;
    }
    std::string path = bundle->AbsolutePath() + "/Contents/" + name;
    // A bundle without this folder, or with a file of that name, yields Nil.
    if (!IsFolderAt(path)) {
        return nullptr;
    }
    return std::make_shared<FolderItem>(path);
}

}  // namespace

template <>
ApplicationBundle& Service<ApplicationBundle>::Real() {
    // The real service is one function-local static, built on first use.
    static ExecutableBundle bundle;
    return bundle;
}

FolderItemPtr BundleFolder() {
    return Service<ApplicationBundle>::Get().BundleFolder();
}

FolderItemPtr GetApplicationBundleResources() {
    return ContentsFolder("Resources");
}

FolderItemPtr GetApplicationBundleFrameworks() {
    return ContentsFolder("Frameworks");
}

}  // namespace platform
