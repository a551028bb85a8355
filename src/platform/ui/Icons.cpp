/*
 * Hands icon, preview, colour-space and drawing-context requests to the window system's picture
 * service, naming each FolderItem by its absolute path. Every function here except
 * ApplicationIconFile answers Nil when the module cannot be loaded. ApplicationIconFile finds the
 * icon file that an application bundle names, and NewIcon passes it along. FileIcon and
 * IconForFile build on NewIcon and turn away an icon that is not Valid.
 */
#include "platform/ui/Icons.h"

#include "platform/base/FileType.h"
#include "platform/files/Bundle.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/PictureSystem.h"

namespace platform {
namespace {

// Gui() loads the module on its first call. This answers Nil when that load failed, so every
// caller checks before use.
PictureSystem* Pictures() {
    GuiModule* gui = Gui();
    return gui != nullptr ? &gui->Pictures() : nullptr;
}

}  // namespace

std::string ApplicationIconFile(const FolderItem& item) {
    if (!isApplication(item)) {
        return "";
    }
    FileURLPtr url = NewFileURL(item);
    BundlePtr bundle = url != nullptr ? Bundle::Create(*url) : nullptr;
    std::optional<std::string> name =
        bundle != nullptr ? bundle->InfoString("CFBundleIconFile") : std::nullopt;
    // The value names a file of Resources, nothing outside it.
    if (!name.has_value() || name->empty() || name->find('/') != std::string::npos ||
        *name == "." || *name == "..") {
        return "";
    }
    std::string file = bundle->ResourcesPath() + "/" + *name;
    // A name with no dot gets the icon family extension: "AppIcon" becomes Resources/AppIcon.icns,
    // while "AppIcon.png" is kept as written.
    if (name->find('.') == std::string::npos) {
        file += ".icns";
    }
    // A missing or non-plain file yields "", and NewIcon then asks for the theme's icon instead.
    if (!IsRegularFileAt(file)) {
        return "";
    }
    return file;
}

IconPtr NewIcon(const FolderItem& item) {
    PictureSystem* pictures = Pictures();
    if (pictures == nullptr) {
        return nullptr;
    }
    // For a non-application item the second argument is "", so the picture system picks the
    // theme's icon for the item's type.
    return pictures->NewIcon(item.AbsolutePath(), ApplicationIconFile(item));
}

PicturePtr FileIcon(const FolderItem& item, int width, int /*windowsFlags*/) {
    IconPtr icon = NewIcon(item);
    if (icon == nullptr || !icon->Valid()) {
        return nullptr;
    }
    return icon->PictureAt(width);
}

ImagePtr IconForFile(const FolderItem& item) {
    IconPtr icon = NewIcon(item);
    if (icon == nullptr || !icon->Valid()) {
        return nullptr;
    }
    return icon->NewImage();
}

PicturePtr QuickLookPicture(const FolderItem& item, int maxWidth, int maxHeight, bool iconMode,
                            double scaleFactor) {
    // Only a plain file has a preview; reading a pipe or a device could wait for ever.
    if (!IsRegularFileAt(item.AbsolutePath())) {
        return nullptr;
    }
    PictureSystem* pictures = Pictures();
    if (pictures == nullptr) {
        return nullptr;
    }
    return pictures->QuickLook(item.AbsolutePath(), maxWidth, maxHeight, iconMode, scaleFactor);
}

ColorSpacePtr CreateColorSpaceWithName(const std::string& name) {
    PictureSystem* pictures = Pictures();
    return pictures != nullptr ? pictures->CreateColorSpaceWithName(name) : nullptr;
}

PictureContextPtr NewPictureContext(int width, int height, const ColorSpace& space) {
    PictureSystem* pictures = Pictures();
    return pictures != nullptr ? pictures->NewPictureContext(width, height, space) : nullptr;
}

}  // namespace platform
