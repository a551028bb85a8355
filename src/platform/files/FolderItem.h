#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

// How the entries of a folder are known to the user.
class EntryNaming {
  public:
    virtual ~EntryNaming() = default;
    // The name the user knows the entry by; empty for its own name.
    virtual std::string KnownName(const FolderItem& entry) const = 0;
};

// A reference to a file or folder by its absolute path; it need not exist. Names are the file
// system's bytes, carried unchanged.
class FolderItem {
  public:
    explicit FolderItem(std::string path);

    // The absolute POSIX path, without a trailing slash.
    std::string AbsolutePath() const;
    // The last component of the path.
    std::string Name() const;
    // The name as a file manager shows it: an application without its ".app".
    std::string DisplayName() const;

    // An entry made by TrueItem answers both as the listing it came from found it, without
    // asking again (but where the listing did not say what kind the entry is).
    bool Exists() const;
    bool Directory() const;
    // The data length in bytes; 0 for a folder or a missing item.
    std::uint64_t Length() const;
    // There are no resource forks on this platform.
    std::int32_t ResourceForkLength() const { return 0; }

    // The number of entries, read afresh; 0 for what is not a readable folder.
    int Count();
    // True when the last listing read the whole folder; false when it could not be read, or
    // only in part, or none was made.
    bool Listed() const { return listed_; }
    // The entry at a 1-based index of the last listing (made now when there is none), links not
    // resolved; Nil outside 1 to Count.
    FolderItemPtr TrueItem(int index);
    // The entry of that name, links resolved; Nil for a name that is not one path component.
    FolderItemPtr Child(const std::string& name) const;

    // Entries of this folder are named by naming from now on.
    void SetEntryNaming(std::shared_ptr<const EntryNaming> naming) {
        entryNaming_ = std::move(naming);
    }

  private:
    // What a listing says of its entries: their names one after another, and for each where its
    // name lies and the kind of file it is (DT_UNKNOWN when the file system does not say). One
    // buffer of names keeps a listing of many thousands of entries small.
    struct ListedEntry {
        std::size_t start;
        std::uint16_t length;  // a name of one path component is at most 255 bytes
        unsigned char type;
    };
    struct Listing {
        std::string names;
        std::vector<ListedEntry> entries;
    };

    FolderItem(std::string path, bool followLinks, std::shared_ptr<const EntryNaming> naming,
               unsigned char listedType);
    static Listing ReadListing(const std::string& path, bool& complete);
    bool Stat(struct ::stat& info) const;
    std::string EntryPath(std::string_view name) const;

    std::string path_;
    // An item made by TrueItem is the link itself, not what it points to.
    bool followLinks_ = true;
    // The kind the listing gave an entry made by TrueItem; DT_UNKNOWN otherwise.
    unsigned char listedType_;
    // How this item is named as an entry of its folder, and how its own entries are.
    std::shared_ptr<const EntryNaming> naming_;
    std::shared_ptr<const EntryNaming> entryNaming_;
    std::optional<Listing> listing_;
    bool listed_ = false;
};

// An application bundle: a folder whose name ends in ".app", in any case.
bool isApplication(const FolderItem& item);

}  // namespace platform
