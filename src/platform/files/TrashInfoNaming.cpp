#include "platform/files/TrashInfoNaming.h"

#include <sstream>

#include "platform/base/FileIO.h"

#include "platform/base/PercentDecoding.h"

namespace platform {
namespace {

// .trashinfo files are a few lines; anything longer is not one.
constexpr std::size_t kMaximumInfoSize = 64 * 1024;

}  // namespace

std::string TrashInfoOriginalName(const std::string& trashInfo) {
    std::istringstream lines(trashInfo);
    std::string line;
    bool inInfo = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            inInfo = line == "[Trash Info]";
        } else if (inInfo && line.rfind("Path=", 0) == 0) {
            std::string path = PercentDecoded(line.substr(5));
            while (path.size() > 1 && path.back() == '/') {
                path.pop_back();
            }
            std::size_t slash = path.rfind('/');
            return slash == std::string::npos ? path : path.substr(slash + 1);
        }
    }
    return "";
}

std::string TrashInfoNaming::KnownName(const FolderItem& entry) const {
    std::string path = infoFolder_ + "/" + entry.Name() + ".trashinfo";
    // Only a plain file is read: a pipe there could keep the read waiting for ever.
    std::string content;
    const FileRead read = ReadRegularFile(path, kMaximumInfoSize, content, Beyond::KeepStart);
    if (read != FileRead::Read && read != FileRead::TooLarge) {
        return "";
    }
    return TrashInfoOriginalName(content);
}

}  // namespace platform
