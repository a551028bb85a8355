/*
 * Refers to files and folders by path and lists folders: ReadListing reads a folder once into a
 * single name buffer, Count rereads it and TrueItem indexes the last listing. Entries made by
 * TrueItem keep the listed kind and use lstat, while Child's entries follow links with stat. A
 * folder's entryNaming_ becomes each entry's naming_, which DisplayName consults before falling
 * back to the plain name.
 */
#include "platform/files/FolderItem.h"

#include <dirent.h>

#include <cerrno>
#include <string_view>

#include "platform/base/Text.h"

namespace platform {
namespace {

constexpr char kApplicationExtension[] = ".app";

bool EndsWithApplicationExtension(const std::string& name) {
    // sizeof counts the terminating NUL, so the length is 4; the name must be longer than ".app",
    // so ".app" alone never matches.
    const std::size_t length = sizeof(kApplicationExtension) - 1;
    return name.size() > length &&
           TextEquals(name.substr(name.size() - length), kApplicationExtension);
}

}  // namespace

// The entries of a folder in the order it is read, without "." and ".."; complete tells
// whether the whole folder was read.
FolderItem::Listing FolderItem::ReadListing(const std::string& path, bool& complete) {
    Listing listing;
    // Stays false unless the read below reaches its end, so a folder that fails to open reports an
    // incomplete listing.
    complete = false;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (folder == nullptr) {
        return listing;
    }
    // readdir returns null both at the end and on error; errno is cleared before every call so
    // that a nonzero value afterwards means the read stopped partway.
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // Each name is appended to the shared buffer, its start being the buffer's size before
            // the append.
            listing.entries.push_back(ListedEntry{
                listing.names.size(), static_cast<std::uint16_t>(name.size()), entry->d_type});
            listing.names += name;
        }
        errno = 0;
    }
    complete = errno == 0;
    return listing;
}

FolderItem::FolderItem(std::string path) : FolderItem(std::move(path), true, nullptr, DT_UNKNOWN) {}

FolderItem::FolderItem(std::string path, bool followLinks,
                       std::shared_ptr<const EntryNaming> naming, unsigned char listedType)
    : path_(std::move(path)),
      followLinks_(followLinks),
      listedType_(listedType),
      naming_(std::move(naming)) {
    // "/a/b//" becomes "/a/b", but "/" itself is kept.
    while (path_.size() > 1 && path_.back() == '/') {
        path_.pop_back();
    }
}

std::string FolderItem::AbsolutePath() const {
    return path_;
}

std::string FolderItem::Name() const {
    std::size_t slash = path_.rfind('/');
    // For "/" this gives an empty name, since nothing follows the last slash.
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string FolderItem::DisplayName() const {
    // An empty known name, or no naming at all, falls back to the entry's own name.
    std::string shown = naming_ != nullptr ? naming_->KnownName(*this) : std::string();
    if (shown.empty()) {
        shown = Name();
    }
    // "Foo.app" is shown as "Foo" only when the item is a folder and the shown name itself still
    // ends in the extension.
    if (isApplication(*this) && EndsWithApplicationExtension(shown)) {
        shown.resize(shown.size() - (sizeof(kApplicationExtension) - 1));
    }
    return shown;
}

bool FolderItem::Stat(struct ::stat& info) const {
    // An item that does not follow links reports on the link itself through lstat.
    return (followLinks_ ? ::stat(path_.c_str(), &info) : ::lstat(path_.c_str(), &info)) == 0;
}

std::string FolderItem::EntryPath(std::string_view name) const {
    std::string path;
    path.reserve(path_.size() + 1 + name.size());
    // For the root the slash is not doubled: "/" plus "x" gives "/x".
    if (path_ != "/") {
        path = path_;
    }
    path += '/';
    path += name;
    return path;
}

bool FolderItem::Exists() const {
    // A listed kind means the listing saw the entry, so no stat is made; DT_UNKNOWN falls back to
    // stat.
    if (listedType_ != DT_UNKNOWN) {
        return true;
    }
    struct ::stat info {};
    return Stat(info);
}

bool FolderItem::Directory() const {
    if (listedType_ != DT_UNKNOWN) {
        return listedType_ == DT_DIR;
    }
    struct ::stat info {};
    return Stat(info) && S_ISDIR(info.st_mode);
}

std::uint64_t FolderItem::Length() const {
    struct ::stat info {};
    // For an item that does not follow links, a link reports its own size.
    if (!Stat(info) || S_ISDIR(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

int FolderItem::Count() {
    // Replaces the previous listing, so indexes handed to TrueItem afterwards refer to this new
    // reading.
    listing_ = ReadListing(path_, listed_);
    return static_cast<int>(listing_->entries.size());
}

FolderItemPtr FolderItem::TrueItem(int index) {
    // Reads only when no listing exists yet, so indexes stay stable between calls.
    if (!listing_.has_value()) {
        listing_ = ReadListing(path_, listed_);
    }
    // The index is 1-based: index 1 is entries[0].
    if (index < 1 || static_cast<std::size_t>(index) > listing_->entries.size()) {
        return nullptr;
    }
    const ListedEntry& entry = listing_->entries[static_cast<std::size_t>(index) - 1];
    // The entry does not follow links and takes this folder's entry naming as its own naming.
    return FolderItemPtr(new FolderItem(
        EntryPath(std::string_view(listing_->names).substr(entry.start, entry.length)), false,
        entryNaming_, entry.type));
}

FolderItemPtr FolderItem::Child(const std::string& name) const {
    // Empty names, "." and "..", and names with a slash are refused so that the child is always
    // one entry directly inside this folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return nullptr;
    }
    return FolderItemPtr(new FolderItem(EntryPath(name), true, entryNaming_, DT_UNKNOWN));
}

bool isApplication(const FolderItem& item) {
    // The name is checked first, so Directory, which may stat, runs only for ".app" names.
    return EndsWithApplicationExtension(item.Name()) && item.Directory();
}

}  // namespace platform
