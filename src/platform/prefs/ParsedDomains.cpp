#include "platform/prefs/ParsedDomains.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/prefs/PreferencesClock.h"

namespace platform {

namespace {

// A file whose modification lies this close to now may still be in the middle of being written.
constexpr std::int64_t kRecentNs = 2'000'000'000;
// The wait before such a file is read again, and how many waits at most.
constexpr std::chrono::milliseconds kSettleWait{100};
constexpr int kMaxSettleWaits = 20;

bool Recent(std::int64_t timeNs, std::int64_t nowNs) {
    return std::llabs(nowNs - timeNs) < kRecentNs;
}

bool Trusted(const std::optional<FileIdentity>& identity, std::int64_t nowNs) {
    return identity && !Recent(identity->modifiedNs, nowNs) && !Recent(identity->changedNs, nowNs);
}

// One look at the file: its bytes read and parsed, with its identity before and after.
struct Look {
    ParsedDomain domain;
    std::optional<FileIdentity> before;
    bool parseFailed = false;  // a regular file whose bytes are no property list
};

Look LookAt(const std::string& path) {
    Look look;
    look.before = IdentityOf(path);
    const bool missing = !look.before && errno == ENOENT;
    std::string bytes;
    const FileRead read = ReadPlistBytes(path, bytes);
    const int error = errno;
    look.domain.identity = IdentityOf(path);
    const bool still = look.before == look.domain.identity && (look.before || missing);
    switch (read) {
        case FileRead::Missing:
            look.domain.state = ParsedDomain::State::Missing;
            look.domain.trusted = still && missing;
            return look;
        case FileRead::Unreadable:
            look.domain.state = ParsedDomain::State::Unreadable;
            look.domain.error = error;
            return look;
        case FileRead::NotAFile:
        case FileRead::TooLarge:
            look.domain.state = ParsedDomain::State::Refused;
            break;
        case FileRead::Read: {
            PlistNode root = ParsePlist(bytes);
            if (root != nullptr && plist_get_node_type(root.get()) == PLIST_DICT) {
                look.domain.state = ParsedDomain::State::Parsed;
                look.domain.root = std::move(root);
            } else {
                look.domain.state = ParsedDomain::State::Refused;
                look.parseFailed = root == nullptr;
            }
            break;
        }
    }
    look.domain.trusted =
        still && Trusted(look.domain.identity, Service<PreferencesClock>::Get().NowNs());
    return look;
}

}  // namespace

ParsedDomain ReadDomainFile(const std::string& path, bool waitForWriter) {
    Look look = LookAt(path);
    PreferencesClock& clock = Service<PreferencesClock>::Get();
    std::optional<FileIdentity> previous;  // what the look before found
    for (int wait = 0; waitForWriter && look.parseFailed && wait < kMaxSettleWaits; ++wait) {
        const std::optional<FileIdentity> seen = look.domain.identity;
        // A writer that keeps the modification time as it was still changes the size.
        const bool moving = !seen || look.before != seen || (previous && previous != seen) ||
                            Recent(seen->modifiedNs, clock.NowNs());
        if (!moving) {
            break;
        }
        previous = seen;
        clock.Sleep(kSettleWait);
        if (seen && IdentityOf(path) == seen) {
            look.before = seen;  // the same bytes: nothing to read again yet
        } else {
            look = LookAt(path);
        }
    }
    return std::move(look.domain);
}

ParsedDomain& ParsedDomains::Current(const std::string& key, const std::string& path,
                                     bool waitForWriter) {
    auto kept = domains_.find(key);
    if (kept != domains_.end() && kept->second.trusted) {
        const std::optional<FileIdentity> identity = IdentityOf(path);
        const bool stillMissing = !identity && errno == ENOENT;
        if (identity == kept->second.identity && (identity || stillMissing)) {
            return kept->second;
        }
    }
    ParsedDomain& domain = domains_[key];
    domain = ParsedDomain{};  // the tree read before goes before the next is built
    domain = ReadDomainFile(path, waitForWriter);
    return domain;
}

void ParsedDomains::Keep(const std::string& key, const std::string& path, PlistNode root) {
    ParsedDomain& domain = domains_[key];
    domain.state = ParsedDomain::State::Parsed;
    domain.root = std::move(root);
    domain.identity = IdentityOf(path);
    // Written under the lock by this process: what it holds is known, whatever its times.
    domain.trusted = domain.identity.has_value();
    domain.error = 0;
}

void ParsedDomains::Forget(const std::string& key) {
    domains_.erase(key);
}

}  // namespace platform
