#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/files/FolderItem.h"
#include "platform/plist/PlistObject.h"

namespace platform {

// The location of a file, as the bundle service takes it.
class FileURL {
  public:
    explicit FileURL(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
using FileURLPtr = std::shared_ptr<const FileURL>;

// Nil for an item that has no absolute path.
FileURLPtr NewFileURL(const FolderItem& item);

// A folder read as a bundle: the text values of its Contents/Info.plist, or of an Info.plist
// at its top.
class Bundle {
  public:
    // Nil when the URL names no folder; a folder without an Info.plist is a bundle without values.
    static std::shared_ptr<Bundle> Create(const FileURL& url);

    // CFBundleIdentifier; none when the bundle does not name one.
    std::optional<std::string> Identifier() const { return InfoString("CFBundleIdentifier"); }
    // A text value of the bundle's information; none when it is missing or no text.
    std::optional<std::string> InfoString(const std::string& key) const;
    // False when the folder holds no Info.plist, or one that is refused or holds no dictionary.
    bool HasInfo() const { return info_ != nullptr; }
    // <bundle>/Contents/Resources
    std::string ResourcesPath() const { return path_ + "/Contents/Resources"; }

  private:
    Bundle(std::string path, std::shared_ptr<const PlistDictionary> info)
        : path_(std::move(path)), info_(std::move(info)) {}

    std::string path_;
    std::shared_ptr<const PlistDictionary> info_;
};
using BundlePtr = std::shared_ptr<Bundle>;

}  // namespace platform
