/*
 * Locates the user's trash: XDG_DATA_HOME when it is absolute, else the home folder with
 * ".local/share" appended. The files folder gets a TrashInfoNaming on the matching info folder, so
 * its entries show their original names.
 */
#include "platform/files/SpecialFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files/EnvironmentHome.h"
#include "platform/files/TrashInfoNaming.h"

namespace platform::SpecialFolder {
namespace {

// An environment folder counts only when it is an absolute path.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An unset, empty or relative value gives "", which the caller treats as unset.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

FolderItemPtr Trash() {
    std::string data = AbsoluteVariable("XDG_DATA_HOME");
    if (data.empty()) {
        std::optional<std::string> home = EnvironmentHome();
        if (!home.has_value()) {
            return nullptr;
        }
        // A home of "/home/u" gives "/home/u/.local/share".
        data = (std::filesystem::path(*home) / ".local/share").string();
    }
    // Only the path is built: the folder is neither checked nor created.
    auto trash = std::make_shared<FolderItem>(data + "/Trash/files");
    trash->SetEntryNaming(std::make_shared<TrashInfoNaming>(data + "/Trash/info"));
    return trash;
}

}  // namespace platform::SpecialFolder
