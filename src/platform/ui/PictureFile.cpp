#include "platform/ui/PictureFile.h"

#include <sys/stat.h>

#include "platform/ui/GuiModule.h"
#include "platform/ui/PictureSystem.h"

namespace platform {

PicturePtr OpenAsPicture(const FolderItem& file) {
    // Only a plain file is read: a pipe or a device could keep the read waiting for ever.
    const std::string path = file.AbsolutePath();
    struct ::stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    GuiModule* gui = Gui();
    return gui != nullptr ? gui->Pictures().OpenPicture(path) : nullptr;
}

}  // namespace platform
