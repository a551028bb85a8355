#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/FileDescriptor.h"
#include "platform/plist/PlistNodes.h"
#include "platform/prefs/FileReplacement.h"
#include "platform/prefs/FlushFailure.h"
#include "platform/prefs/ParsedDomains.h"
#include "platform/prefs/PreferencesFiles.h"
#include "platform/prefs/PreferencesService.h"
#include "platform/prefs/PrivateFolders.h"
#include "platform/prefs/SameValue.h"
#include "platform/prefs/TextsHeldAlone.h"

namespace platform {

namespace {

// A name beside the file, not yet taken, to keep an unreadable file under.
std::string CorruptName(const std::string& path) {
    std::string name = path + ".corrupt";
    for (int n = 2; ::access(name.c_str(), F_OK) == 0; ++n) {
        name = path + ".corrupt." + std::to_string(n);
    }
    return name;
}

// Key to its new object; Nil for a removal.
using Changes = std::map<std::string, PlistObjectPtr>;

// Applies the changes to a domain's dictionary; True when one of them changed a value. A value
// counts as the same when it reads back as the one there, as the file would hold it.
bool Apply(const Changes& changes, plist_t root) {
    bool changed = false;
    for (const auto& [key, value] : changes) {
        plist_t old = plist_dict_get_item(root, key.c_str());
        PlistNode node = value == nullptr ? nullptr : NodeFromObject(*value);
        if (node != nullptr) {
            if (old != nullptr &&
                SameValue(ObjectFromNode(old).get(), ObjectFromNode(node.get()).get())) {
                continue;
            }
            plist_dict_set_item(root, key.c_str(), node.release());
            changed = true;
        } else if (old != nullptr) {
            plist_dict_remove_item(root, key.c_str());
            changed = true;
        }
    }
    return changed;
}

// One XML property-list file a domain and scope, beside a lock file that serialises flushes
// between processes. What was parsed of a file is kept for as long as the file stays the same.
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
        const ParsedDomain& parsed = domains_.Current(path, path, false);
        plist_t item =
            parsed.root == nullptr ? nullptr : plist_dict_get_item(parsed.root.get(), key.c_str());
        return item == nullptr ? nullptr : ObjectFromNode(item);
    }

    std::optional<std::vector<std::string>> CopyTextsHeldAlone(const std::string& key,
                                                               const std::string& arrayKey,
                                                               const std::string& domain,
                                                               const std::string& user,
                                                               const std::string& host) override {
        auto pending = pending_.find({domain, user, host});
        if (pending != pending_.end() && pending->second.count(key) != 0) {
            return TextsHeldAlone(pending->second.at(key).get(), arrayKey);
        }
        const std::string path = PreferencesFilePath(domain, user, host);
        if (path.empty()) {
            return std::nullopt;
        }
        const ParsedDomain& parsed = domains_.Current(path, path, false);
        return parsed.root == nullptr
                   ? std::nullopt
                   : TextsHeldAloneInNode(plist_dict_get_item(parsed.root.get(), key.c_str()),
                                          arrayKey);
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
        failure_.reset();
        const std::string path = PreferencesFilePath(domain, user, host);
        if (path.empty()) {
            failure_ = FlushFailure{domain, "mkdir", 0, "no home folder to keep it in"};
            return false;
        }
        auto pending = pending_.find({domain, user, host});
        if (pending == pending_.end()) {
            // Nothing to make durable: the file is not looked at, only its folder made sure of.
            failure_ = MakeFolder(path);
            return !failure_;
        }
        failure_ = Flush(path, pending->second);
        if (failure_) {
            return false;
        }
        pending_.erase(pending);
        return true;
    }

    std::string FailureReason() const override { return failure_ ? failure_->Text() : ""; }

  private:
    using Scope = std::tuple<std::string, std::string, std::string>;

    static std::optional<FlushFailure> MakeFolder(const std::string& domainFile) {
        if (MakePrivateFolders(std::filesystem::path(domainFile).parent_path().string())) {
            return std::nullopt;
        }
        return FlushFailure{domainFile, "mkdir", errno, ""};
    }

    // Under the domain's lock: the file read again if it changed since it was last read, the
    // changes applied, and the result put in place whole, so that a crash leaves the old file or
    // the new one. Answers the step that failed, if one did.
    std::optional<FlushFailure> Flush(const std::string& domainFile, const Changes& changes) {
        auto failed = [](const std::string& file, const char* step) {
            return FlushFailure{file, step, errno, ""};
        };
        if (std::optional<FlushFailure> failure = MakeFolder(domainFile)) {
            return failure;
        }
        // A link is written through, so that it stays a link; and every process takes the lock
        // beside the file itself, whether it came by a link or not.
        const std::string path = FinalPath(domainFile);
        if (path.empty()) {
            errno = ELOOP;
            return failed(domainFile, "link");
        }
        FileDescriptor lock(
            ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!lock.Valid()) {
            return failed(path, "lock");
        }
        while (::flock(lock.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return failed(path, "lock");
            }
        }

        // Before a file is set aside, another program that is writing it is given time to finish.
        ParsedDomain& current = domains_.Current(domainFile, path, true);
        if (current.state == ParsedDomain::State::Unreadable) {
            errno = current.error;
            return failed(path, "read");  // there, but not readable: nothing to merge with
        }
        const bool keepAside = current.state == ParsedDomain::State::Refused;
        if (current.root == nullptr) {
            current.root.reset(plist_new_dict());
        }
        const bool changed = Apply(changes, current.root.get());
        if (!changed && !keepAside) {
            return std::nullopt;  // already what it would become: no write, no fsync
        }
        PlistNode root = std::move(current.root);
        domains_.Forget(domainFile);  // the tree no longer matches the file until it is written
        const std::string xml = PlistFileXml(root.get());
        if (xml.empty()) {
            return FlushFailure{path, "write", 0, "the new file would not read back"};
        }
        if (std::optional<FlushFailure> failure =
                ReplaceFile(path, xml, keepAside ? CorruptName(path) : "")) {
            return failure;
        }
        domains_.Keep(domainFile, path, std::move(root));
        return std::nullopt;
    }

    std::map<Scope, Changes> pending_;
    ParsedDomains domains_;
    std::optional<FlushFailure> failure_;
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
