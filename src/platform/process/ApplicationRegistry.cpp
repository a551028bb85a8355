/*
 * Finds an application bundle on disk by scanning folders for .app directories and reading each
 * one's Info.plist. FolderRegistry first gathers every readable bundle in a fixed order. It then
 * picks the first one that matches by identifier, and falls back to creator code and then to name.
 * InstalledApplications builds a FolderRegistry over the user's and the system's Applications
 * folders at each call, and the Service specialization hands it out as the real registry.
 */
#include "platform/process/ApplicationRegistry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/base/FileType.h"
#include "platform/base/Text.h"
#include "platform/files/Bundle.h"
#include "platform/files/EnvironmentHome.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What the registry needs of a bundle's Info.plist.
struct BundleInfo {
    std::string identifier;
    std::string signature;
    std::string bundleName;
};

// Only a folder counts; a plain file whose name ends in .app is passed over.
bool IsApplication(const fs::path& path) {
    return IsFolderAt(path.string()) && TextEquals(path.extension().string(), ".app");
}

// Nothing when the bundle has no Info.plist, or one that cannot be read or holds no dictionary.
std::optional<BundleInfo> ReadBundleInfo(const fs::path& path) {
    BundlePtr bundle = Bundle::Create(FileURL(path.string()));
    if (bundle == nullptr || !bundle->HasInfo()) {
        return std::nullopt;
    }
    // Missing keys become empty strings instead of dropping the bundle, so the bundle can still
    // match by the values it does have.
    return BundleInfo{bundle->Identifier().value_or(""),
                      bundle->InfoString("CFBundleSignature").value_or(""),
                      bundle->InfoString("CFBundleName").value_or("")};
}

// Sorting by path makes the scan order the same on every run, and with it which of two matching
// bundles wins. A folder that cannot be opened gives nothing; an error part-way keeps the entries
// read before it.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct Candidate {
    fs::path bundle;
    BundleInfo info;
};

class FolderRegistry : public ApplicationRegistry {
  public:
    explicit FolderRegistry(std::vector<std::string> folders) : folders_(std::move(folders)) {}

    FolderItemPtr FindApplication(const std::string& creator, const std::string& bundleIdentifier,
                                  const std::string& name) override {
        return Find(Candidates(folders_), creator, bundleIdentifier, name);
    }

    // The bundles of every folder in order, each folder's own before those of its sub-folders.
    static std::vector<Candidate> Candidates(const std::vector<std::string>& folders) {
        std::vector<Candidate> candidates;
        auto add = [&](const fs::path& bundle) {
            if (std::optional<BundleInfo> info = ReadBundleInfo(bundle)) {
                candidates.push_back({bundle, std::move(*info)});
            }
        };
        // A folder's sub-folders are searched only after all of its own entries, and only one
        // level deep. If /Applications holds B.app and Tools/A.app, B.app comes first, and bundles
        // in Tools/Deeper are never seen. Everything from one folder comes before anything from
        // the next.
        for (const std::string& folder : folders) {
            std::vector<fs::path> subFolders;
            for (const fs::path& entry : SortedEntries(folder)) {
                if (IsApplication(entry)) {
                    add(entry);
                } else {
                    if (IsFolderAt(entry.string())) {
                        subFolders.push_back(entry);
                    }
                }
            }
            for (const fs::path& subFolder : subFolders) {
                for (const fs::path& entry : SortedEntries(subFolder)) {
                    if (IsApplication(entry)) {
                        add(entry);
                    }
                }
            }
        }
        return candidates;
    }

    // The bundle identifier decides; the creator code, then the name, only where no identifier
    // matches.
    static FolderItemPtr Find(const std::vector<Candidate>& candidates, const std::string& creator,
                              const std::string& bundleIdentifier, const std::string& name) {
        // Gives the earliest candidate in scan order that the test accepts, so ties go by folder
        // order and then by sorted path.
        auto first = [&](auto matches) -> FolderItemPtr {
            for (const Candidate& candidate : candidates) {
                if (matches(candidate)) {
                    return std::make_shared<FolderItem>(candidate.bundle.string());
                }
            }
            return nullptr;
        };
        FolderItemPtr found;
        if (!bundleIdentifier.empty()) {
            found = first([&](const Candidate& c) {
                return TextEquals(c.info.identifier, bundleIdentifier);
            });
        }
        if (found == nullptr && !creator.empty()) {
            // The creator code is compared byte for byte with ==.
            found = first([&](const Candidate& c) { return c.info.signature == creator; });
        }
        if (found == nullptr && !name.empty()) {
            found = first([&](const Candidate& c) {
                // A name matches the bundle folder's name without .app or its CFBundleName; for
                // example, "Editor" matches Editor.app.
                return TextEquals(c.bundle.stem().string(), name) ||
                       TextEquals(c.info.bundleName, name);
            });
        }
        return found;
    }

  private:
    std::vector<std::string> folders_;
};

// The folders are taken afresh at every lookup: nothing of an earlier one is kept.
class InstalledApplications : public ApplicationRegistry {
  public:
    FolderItemPtr FindApplication(const std::string& creator, const std::string& bundleIdentifier,
                                  const std::string& name) override {
        // The home folder comes first, so a user's copy wins over the system's; when there is no
        // home, only /Applications is searched.
        std::vector<std::string> folders;
        if (std::optional<std::string> home = EnvironmentHome()) {
            folders.push_back((fs::path(*home) / "Applications").string());
        }
        folders.push_back("/Applications");
        return FolderRegistry(std::move(folders)).FindApplication(creator, bundleIdentifier, name);
    }
};

}  // namespace

template <>
ApplicationRegistry& Service<ApplicationRegistry>::Real() {
    static InstalledApplications registry;
    return registry;
}

// The caller's folders are searched in the order given and read from disk again at every lookup.
std::unique_ptr<ApplicationRegistry> NewFolderApplicationRegistry(
    std::vector<std::string> folders) {
    return std::make_unique<FolderRegistry>(std::move(folders));
}

FolderItemPtr LaunchServicesFindApplicationForInfo(const std::string& creator,
                                                   const std::string& bundleIdentifier,
                                                   const std::string& name) {
    return Service<ApplicationRegistry>::Get().FindApplication(creator, bundleIdentifier, name);
}

}  // namespace platform
