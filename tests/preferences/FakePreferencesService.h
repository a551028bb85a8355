/*
 * Serves as both the preferences service and the standard user defaults from one in-memory map
 * keyed "domain/key". It counts reads and writes, records each flush of either kind, and returns
 * flush results and a failure reason that the test sets. User and host are ignored on reads and
 * writes, so all scopes of a domain share one entry.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/prefs/PreferencesService.h"
#include "platform/prefs/UserDefaults.h"

// Preferences in memory that count what they are asked, with flushes that fail on demand; put
// in place of the real service (and of the standard user defaults) for its lifetime.
class FakePreferencesService : public platform::PreferencesService, public platform::UserDefaults {
  public:
    // The overrides receive *this while it is being built; the public fields they make reachable
    // are declared first, so they are already constructed.
    FakePreferencesService() : service_(*this), defaults_(*this) {}

    platform::PlistObjectPtr CopyValue(const std::string& key, const std::string& domain,
                                       const std::string&, const std::string&) override {
        ++reads;
        auto found = values.find(domain + "/" + key);
        // An absent key answers null.
        return found == values.end() ? nullptr : found->second;
    }
    void SetValue(const std::string& key, platform::PlistObjectPtr value, const std::string& domain,
                  const std::string&, const std::string&) override {
        ++writes;
        // Writing null removes the entry, so a removal also counts as a write.
        if (value == nullptr) {
            values.erase(domain + "/" + key);
        } else {
            values[domain + "/" + key] = std::move(value);
        }
    }
    // The dictionary of values to set is ignored; only the removals act, and the whole call counts
    // as one write.
    void SetMultiple(const std::shared_ptr<platform::PlistDictionary>&,
                     const std::shared_ptr<platform::PlistArray>& keysToRemove,
                     const std::string& domain, const std::string&, const std::string&) override {
        ++writes;
        for (int i = 0; keysToRemove && i < keysToRemove->Count(); ++i) {
            auto key = std::dynamic_pointer_cast<platform::PlistString>(keysToRemove->Item(i));
            values.erase(domain + "/" + key->str);
        }
    }
    bool Synchronize(const std::string& domain, const std::string& user,
                     const std::string& host) override {
        // A flush is recorded as "domain user host" even when it fails, so tests can see that it
        // was attempted.
        flushes.push_back(domain + " " + user + " " + host);
        return flushSucceeds;
    }
    // An empty reason means there is none to log.
    std::string FailureReason() const override { return failureReason; }
    // The user-defaults flush is counted apart from the service's flushes and has its own result.
    bool synchronize() override {
        ++defaultsFlushes;
        return defaultsFlushSucceeds;
    }

    std::map<std::string, platform::PlistObjectPtr> values;  // "domain/key"
    int reads = 0;
    int writes = 0;
    std::vector<std::string> flushes;
    int defaultsFlushes = 0;
    bool flushSucceeds = true;
    bool defaultsFlushSucceeds = true;
    std::string failureReason;

  private:
    platform::Service<platform::PreferencesService>::Override service_;
    platform::Service<platform::UserDefaults>::Override defaults_;
};
