/*
 * Wraps a folder as a bundle. Create checks that the URL names a folder, prefers
 * Contents/Info.plist over a top-level Info.plist, and keeps the dictionary read from it.
 * InfoString then looks up text values in that dictionary, and NewFileURL turns a FolderItem into
 * the FileURL that Create takes.
 */
#include "platform/files/Bundle.h"

#include "platform/base/FileType.h"
#include "platform/plist/PlistNodes.h"

namespace platform {
namespace {

// The dictionary of an information file; Nil when there is none or the reader refuses it.
std::shared_ptr<const PlistDictionary> ReadInfo(const std::string& path) {
    // The cast gives Nil when the reader returns Nil or a root that is not a dictionary.
    return std::dynamic_pointer_cast<const PlistDictionary>(ReadPlistFile(path));
}

}  // namespace

FileURLPtr NewFileURL(const FolderItem& item) {
    std::string path = item.AbsolutePath();
    // An empty or relative path such as "docs/x" gives Nil.
    if (path.empty() || path.front() != '/') {
        return nullptr;
    }
    return std::make_shared<FileURL>(path);
}

std::shared_ptr<Bundle> Bundle::Create(const FileURL& url) {
    if (!IsFolderAt(url.Path())) {
        return nullptr;
    }
    const std::string contentsInfo = url.Path() + "/Contents/Info.plist";
    const std::string infoPath =
        IsRegularFileAt(contentsInfo) ? contentsInfo : url.Path() + "/Info.plist";
    return std::shared_ptr<Bundle>(new Bundle(url.Path(), ReadInfo(infoPath)));
}

std::optional<std::string> Bundle::InfoString(const std::string& key) const {
    auto text =
        info_ != nullptr ? std::dynamic_pointer_cast<PlistString>(info_->Lookup(key)) : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    return text->str;
}

}  // namespace platform
