/*
 * Builds a Bundle from a folder URL by reading its Info.plist, first inside Contents and then at
 * the folder's top, and keeping only that property list's top-level string values for InfoString.
 * A folder whose information file is missing or unparsed still yields a bundle with no strings; a
 * path that is not a folder yields Nil.
 */
#include "platform/Bundle.h"

#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// An information file is a few kilobytes; what is far larger is not read.
constexpr std::uintmax_t kMaximumInfoSize = 16 * 1024 * 1024;

// Lets a unique_ptr release a parsed plist tree with plist_free.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

bool IsFolder(const std::string& path) {
    struct ::stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads only regular files no larger than kMaximumInfoSize; a missing file, a folder or an
// oversized file gives nullopt.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    struct ::stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaximumInfoSize) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text values at the top of an XML or binary property list holding a dictionary.
std::map<std::string, std::string> TextValues(const std::string& data) {
    std::map<std::string, std::string> strings;
    plist_t parsed = nullptr;
    // The size fits in 32 bits because ReadSmallFile caps it. parsed starts Nil, and the check
    // below returns no strings while it stays Nil or while the root is not a dictionary.
    plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &parsed);
    PlistHolder root(parsed);
    if (root == nullptr || plist_get_node_type(root.get()) != PLIST_DICT) {
        return strings;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    std::unique_ptr<void, void (*)(void*)> iterator(it, ::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // A Nil key marks the end of the dictionary. Each key returned is owned here and released
        // with free.
        plist_dict_next_item(root.get(), it, &key, &value);
        if (key == nullptr) {
            break;
        }
        std::unique_ptr<char, void (*)(void*)> keyHolder(key, ::free);
        // Values of any type other than string, such as numbers, arrays or nested dictionaries,
        // are skipped.
        if (value != nullptr && plist_get_node_type(value) == PLIST_STRING) {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            strings.emplace(key, std::string(text, static_cast<std::size_t>(length)));
        }
    }
    return strings;
}

}  // namespace

FileURLPtr NewFileURL(const FolderItem& item) {
    std::string path = item.AbsolutePath();
    // Only an absolute path makes a URL; an empty or relative path gives Nil.
    if (path.empty() || path.front() != '/') {
        return nullptr;
    }
    return std::make_shared<FileURL>(path);
}

std::shared_ptr<Bundle> Bundle::Create(const FileURL& url) {
    if (!IsFolder(url.Path())) {
        return nullptr;
    }
    std::optional<std::string> info = ReadSmallFile(url.Path() + "/Contents/Info.plist");
    if (!info.has_value()) {
        info = ReadSmallFile(url.Path() + "/Info.plist");
    }
    std::map<std::string, std::string> strings;
    if (info.has_value()) {
        strings = TextValues(*info);
    }
    return std::shared_ptr<Bundle>(new Bundle(url.Path(), std::move(strings)));
}

std::optional<std::string> Bundle::InfoString(const std::string& key) const {
    auto found = strings_.find(key);
    if (found == strings_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace platform
