/*
 * Names trashed entries by reading the .trashinfo file named after each entry in the info folder
 * and taking the last component of its Path value. The value is taken only inside the [Trash Info]
 * group.
 */
#include "platform/files/TrashInfoNaming.h"

#include <string_view>

#include "platform/base/FileIO.h"
#include "platform/base/PercentDecoding.h"

namespace platform {
namespace {

// .trashinfo files are a few lines; anything longer is not one.
constexpr std::size_t kMaximumInfoSize = 64 * 1024;

}  // namespace

std::string TrashInfoOriginalName(const std::string& trashInfo) {
    const std::string_view text(trashInfo);
    bool inInfo = false;
    // Lines are split at "\n", and a "\r" before it is dropped so CRLF files read alike.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty() && line.front() == '[') {
            // Each group header switches whether the lines that follow count; the first Path= in a
            // counted group decides.
            inInfo = line == "[Trash Info]";
        } else if (inInfo && line.starts_with("Path=")) {
            std::string path = PercentDecoded(std::string(line.substr(5)));
            // Trailing slashes are trimmed before the last component is taken: "/x/notes/" gives
            // "notes".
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
    // The entry "f" is looked up as "<info folder>/f.trashinfo".
    std::string path = infoFolder_ + "/" + entry.Name() + ".trashinfo";
    // Only a plain file is read: a pipe there could keep the read waiting for ever.
    std::string content;
    const FileRead read = ReadRegularFile(path, kMaximumInfoSize, content, Beyond::KeepStart);
    // A TooLarge result is parsed like Read; any other result gives an empty name, so DisplayName
    // falls back to the entry's own name.
    if (read != FileRead::Read && read != FileRead::TooLarge) {
        return "";
    }
    return TrashInfoOriginalName(content);
}

}  // namespace platform
