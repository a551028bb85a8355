#pragma once

#include <string>

#include "platform/base/Variant.h"
#include "platform/prefs/PreferencesService.h"

// The only road between the preferences store and the platform's preferences service; every
// read, write and removal is for the current user and any host.
namespace CorePreferences {

// The service object for one operation; it keeps nothing between operations.
inline platform::PreferencesService& NewPreferencesService() {
    return platform::Service<platform::PreferencesService>::Get();
}

// The stored value converted, or Nil when the key holds none.
platform::Variant AppGetKeyZVQ(platform::PreferencesService& service, const std::string& domain,
                               const std::string& key);
// Writes and removals are flushed at once; they answer whether that flush succeeded.
bool AppSetKeyZVQ(platform::PreferencesService& service, const std::string& domain,
                  const std::string& key, const platform::Variant& value);
bool AppRemoveKeyZVQ(platform::PreferencesService& service, const std::string& domain,
                     const std::string& key);
// An empty appID flushes the any-application domain.
bool SynchronizeZVQ(platform::PreferencesService& service, const std::string& appID, bool anyUser,
                    bool anyHost);

}  // namespace CorePreferences
