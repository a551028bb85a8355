#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Service.h"
#include "platform/plist/PlistObject.h"
#include "platform/prefs/TextsHeldAlone.h"

namespace platform {

// The platform's preferences: per domain and scope, keys that each hold one property-list
// object. Changes are pending in the process until Synchronize makes them durable; a read sees
// them over what is stored.
class PreferencesService {
  public:
    // The scope and domain texts.
    static constexpr const char* kCurrentUser = "CurrentUser";
    static constexpr const char* kAnyUser = "AnyUser";
    static constexpr const char* kCurrentHost = "CurrentHost";
    static constexpr const char* kAnyHost = "AnyHost";
    static constexpr const char* kAnyApplication = ".GlobalPreferences";

    virtual ~PreferencesService() = default;

    // The object stored for the key, or Nil.
    virtual PlistObjectPtr CopyValue(const std::string& key, const std::string& domain,
                                     const std::string& user, const std::string& host) = 0;
    // The texts of the array that the key's dictionary holds alone under arrayKey, as CopyValue
    // would give them, when every element is a text; none for any other value, or none at all.
    virtual std::optional<std::vector<std::string>> CopyTextsHeldAlone(const std::string& key,
                                                                       const std::string& arrayKey,
                                                                       const std::string& domain,
                                                                       const std::string& user,
                                                                       const std::string& host) {
        return TextsHeldAlone(CopyValue(key, domain, user, host).get(), arrayKey);
    }
    // A Nil value removes the key.
    virtual void SetValue(const std::string& key, PlistObjectPtr value, const std::string& domain,
                          const std::string& user, const std::string& host) = 0;
    // Sets every pair of keysToSet and removes every string of keysToRemove; either may be Nil.
    virtual void SetMultiple(const std::shared_ptr<PlistDictionary>& keysToSet,
                             const std::shared_ptr<PlistArray>& keysToRemove,
                             const std::string& domain, const std::string& user,
                             const std::string& host) = 0;
    // Makes the pending changes of the domain and scope durable; True on success.
    virtual bool Synchronize(const std::string& domain, const std::string& user,
                             const std::string& host) = 0;
    // Why the last Synchronize that answered False failed, as one line naming the file, the step
    // and the system's reason; empty when there is none to give.
    virtual std::string FailureReason() const { return ""; }
};

template <>
PreferencesService& Service<PreferencesService>::Real();

// A file-backed service of its own, with no pending changes; the program uses the one that
// Service gives, a test one that ends with it.
std::unique_ptr<PreferencesService> NewFilePreferencesService();

}  // namespace platform
