/*
 * Finds a folder item's bundle identifier by turning the item into a file URL and opening that as
 * a bundle; a Nil item, URL, bundle or identifier gives an empty string.
 */
#include "utilities/BundleIdentifier.h"

#include <optional>

#include "platform/files/Bundle.h"

namespace FolderItemExtension {

std::string BundleIDZVQ(const platform::FolderItemPtr& item) {
    platform::FileURLPtr url = item != nullptr ? platform::NewFileURL(*item) : nullptr;
    if (url == nullptr) {
        return "";
    }
    platform::BundlePtr bundle = platform::Bundle::Create(*url);
    if (bundle == nullptr) {
        return "";
    }
    std::optional<std::string> id = bundle->Identifier();
    if (!id.has_value()) {
        return "";
    }
    return *id;
}

}  // namespace FolderItemExtension
