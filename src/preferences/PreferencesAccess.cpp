/*
 * Bridges the preferences store and the platform preferences service: reads convert the service's
 * property-list object to a Variant, writes convert a Variant back, and both writes and removals
 * end with a flush of the same domain. Every read, write and removal targets the current user and
 * any host. Synchronize first flushes the helper's domain through the service and, only if that
 * fails, flushes the standard user defaults, logging each failure.
 */
#include "preferences/PreferencesAccess.h"

#include "platform/prefs/UserDefaults.h"
#include "platform/process/SystemLog.h"
#include "preferences/CorePreferences.h"
#include "preferences/ValueAsCF.h"
#include "preferences/ValueAsVesk.h"

namespace CorePreferences {

using platform::PreferencesService;

platform::Variant AppGetKeyZVQ(PreferencesService& service, const std::string& domain,
                               const std::string& key) {
    platform::PlistObjectPtr object = service.CopyValue(
        key, domain, PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    // A key with no stored value comes back as Nil, so the typed getters fall through to their
    // defaults.
    if (object == nullptr) {
        return platform::Variant();
    }
    return ValueAsVeskZVQ(object);
}

bool AppSetKeyZVQ(PreferencesService& service, const std::string& domain, const std::string& key,
                  const platform::Variant& value) {
    platform::PlistObjectPtr converted = ValueAsCFZVQ(value);
    service.SetValue(key, converted, domain, PreferencesService::kCurrentUser,
                     PreferencesService::kAnyHost);
    return SynchronizeZVQ(service, domain, false, true);
}

bool AppRemoveKeyZVQ(PreferencesService& service, const std::string& domain,
                     const std::string& key) {
    // Removal uses the multiple-set call with nothing to set and a one-element array of keys to
    // remove.
    auto removals = std::make_shared<platform::PlistArray>();
    removals->Append(std::make_shared<platform::PlistString>(key));
    service.SetMultiple(nullptr, removals, domain, PreferencesService::kCurrentUser,
                        PreferencesService::kAnyHost);
    return SynchronizeZVQ(service, domain, false, true);
}

bool SynchronizeZVQ(PreferencesService& service, const std::string& appID, bool anyUser,
                    bool anyHost) {
    const std::string domain = appID.empty() ? PreferencesService::kAnyApplication : appID;
    const std::string user =
        anyUser ? PreferencesService::kAnyUser : PreferencesService::kCurrentUser;
    const std::string host =
        anyHost ? PreferencesService::kAnyHost : PreferencesService::kCurrentHost;
    if (service.Synchronize(domain, user, host)) {
        return true;
    }
    System::DebugLog("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.");
    // The service's reason is logged as a second line only when it gives a non-empty one.
    if (const std::string reason = service.FailureReason(); !reason.empty()) {
        System::DebugLog(reason);
    }
    return false;
}

void Synchronize() {
    if (SynchronizeZVQ(NewPreferencesService(), kHelperDomain, false, true)) {
        return;
    }
    // Reached only when the service flush fails; Synchronize returns nothing, so a failure here is
    // only logged.
    if (!platform::Service<platform::UserDefaults>::Get().synchronize()) {
        System::DebugLog(
            "NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.");
    }
}

}  // namespace CorePreferences
