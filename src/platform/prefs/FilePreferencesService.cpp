#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/base/FileDescriptor.h"
#include "platform/plist/PlistNodes.h"
#include "platform/prefs/FileReplacement.h"
#include "platform/prefs/PreferencesFiles.h"
#include "platform/prefs/PreferencesService.h"

namespace platform {

namespace {

enum class ReadResult { Missing, Read, Unreadable };

// The whole file, or its first bytes beyond the size of a property list the helper reads. What is
// there but is no regular file, or too large, reads as no bytes: refused like a file the helper
// cannot parse.
ReadResult ReadBytes(const std::string& path, std::string& bytes) {
    switch (ReadPlistBytes(path, bytes)) {
        case FileRead::Missing:
            return ReadResult::Missing;
        case FileRead::Read:
        case FileRead::NotAFile:
        case FileRead::TooLarge:
            return ReadResult::Read;
        case FileRead::Unreadable:
            break;
    }
    return ReadResult::Unreadable;
}

// The file's top-level dictionary, and in bytes what was read of the file; Nil when it is
// missing, or is no property list the helper reads, or its top level is not a dictionary.
PlistNode ReadDomain(const std::string& path, ReadResult& result, std::string& bytes) {
    result = ReadBytes(path, bytes);
    if (result != ReadResult::Read) {
        return nullptr;
    }
    PlistNode root = ParsePlist(bytes);
    if (root == nullptr || plist_get_node_type(root.get()) != PLIST_DICT) {
        return nullptr;
    }
    return root;
}

// A name beside the file, not yet taken, to keep an unreadable file under.
std::string CorruptName(const std::string& path) {
    std::string name = path + ".corrupt";
    for (int n = 2; ::access(name.c_str(), F_OK) == 0; ++n) {
        name = path + ".corrupt." + std::to_string(n);
    }
    return name;
}

// One XML property-list file a domain and scope, beside a lock file that serialises flushes
// between processes.
class FilePreferencesService : public PreferencesService {
  public:
    PlistObjectPtr CopyValue(const std::string& key, const std::string& domain,
                             const std::string& user, const std::string& host) override {
        auto pending = pending_.find({domain, user, host});
        if (pending != pending_.end()) {
            auto change = pending->second.find(key);
            if (change != pending->second.end()) {
                return change->second;
            }
        }
        const std::string path = PreferencesFilePath(domain, user, host);
        if (path.empty()) {
            return nullptr;
        }
        ReadResult result;
        std::string bytes;
        PlistNode root = ReadDomain(path, result, bytes);
        plist_t item = root == nullptr ? nullptr : plist_dict_get_item(root.get(), key.c_str());
        return item == nullptr ? nullptr : ObjectFromNode(item);
    }

    void SetValue(const std::string& key, PlistObjectPtr value, const std::string& domain,
                  const std::string& user, const std::string& host) override {
        pending_[{domain, user, host}][key] = std::move(value);
    }

    void SetMultiple(const std::shared_ptr<PlistDictionary>& keysToSet,
                     const std::shared_ptr<PlistArray>& keysToRemove, const std::string& domain,
                     const std::string& user, const std::string& host) override {
        Changes& changes = pending_[{domain, user, host}];
        if (keysToSet != nullptr) {
            for (int i = 0; i < keysToSet->Count(); ++i) {
                const auto& key = static_cast<const PlistString&>(*keysToSet->Key(i));
                changes[key.str] = keysToSet->Value(i);
            }
        }
        if (keysToRemove != nullptr) {
            for (int i = 0; i < keysToRemove->Count(); ++i) {
                if (auto key = std::dynamic_pointer_cast<PlistString>(keysToRemove->Item(i))) {
                    changes[key->str] = nullptr;
                }
            }
        }
    }

    bool Synchronize(const std::string& domain, const std::string& user,
                     const std::string& host) override {
        const std::string path = PreferencesFilePath(domain, user, host);
        if (path.empty() || !Flush(path, pending_[{domain, user, host}])) {
            return false;
        }
        pending_.erase({domain, user, host});
        return true;
    }

  private:
    // Key to its new object; Nil for a removal.
    using Changes = std::map<std::string, PlistObjectPtr>;
    using Scope = std::tuple<std::string, std::string, std::string>;

    // Under the domain's lock: the file read afresh, the changes applied, and the result put in
    // place whole, so that a crash leaves the old file or the new one.
    static bool Flush(const std::string& domainFile, const Changes& changes) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(domainFile).parent_path(), error);
        if (error) {
            return false;
        }
        // A link is written through, so that it stays a link; and every process takes the lock
        // beside the file itself, whether it came by a link or not.
        const std::string path = FinalPath(domainFile);
        if (path.empty()) {
            return false;
        }
        FileDescriptor lock(
            ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!lock.Valid()) {
            return false;
        }
        while (::flock(lock.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return false;
            }
        }

        ReadResult result;
        std::string bytes;
        PlistNode root = ReadDomain(path, result, bytes);
        if (result == ReadResult::Unreadable) {
            return false;  // there, but not readable: nothing to merge the changes with
        }
        const bool keepAside = root == nullptr && result == ReadResult::Read;
        if (root == nullptr) {
            root.reset(plist_new_dict());
        }
        for (const auto& [key, value] : changes) {
            PlistNode node = value == nullptr ? nullptr : NodeFromObject(*value);
            if (node != nullptr) {
                plist_dict_set_item(root.get(), key.c_str(), node.release());
            } else if (plist_dict_get_item(root.get(), key.c_str()) != nullptr) {
                plist_dict_remove_item(root.get(), key.c_str());
            }
        }
        const std::string xml = PlistFileXml(root.get());
        if (xml.empty()) {
            return false;
        }
        if (!keepAside && result == ReadResult::Read && xml == bytes) {
            return true;  // already what it would become: no write, no fsync
        }
        return ReplaceFile(path, xml, keepAside ? CorruptName(path) : "");
    }

    std::map<Scope, Changes> pending_;
};

}  // namespace

template <>
PreferencesService& Service<PreferencesService>::Real() {
    static FilePreferencesService service;
    return service;
}

std::unique_ptr<PreferencesService> NewFilePreferencesService() {
    return std::make_unique<FilePreferencesService>();
}

}  // namespace platform
