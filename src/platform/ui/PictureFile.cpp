#include "platform/ui/PictureFile.h"

#include "platform/base/FileType.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/PictureSystem.h"

namespace platform {

PicturePtr OpenAsPicture(const FolderItem& file) {
    // Only a plain file is read: a pipe or a device could keep the read waiting for ever.
    const std::string path = file.AbsolutePath();
    if (!IsRegularFileAt(path)) {
        return nullptr;
    }
    GuiModule* gui = Gui();
    return gui != nullptr ? gui->Pictures().OpenPicture(path) : nullptr;
}

}  // namespace platform
