#pragma once

#include <string>

#include "platform/Date.h"
#include "platform/StringArray.h"

// The preferences store: typed reads and writes of the helper's preference keys, and the
// in-memory table of defaults.
namespace CorePreferences {

// The helper's own preference domain.
inline constexpr char kHelperDomain[] = "com.velmorsa.Sarventide4Helper";

// Sets up the defaults table and flushes the helper's domain, once per process.
void Load();
void SetupGlobalDefaults();

// An empty domain stands for the helper's own in the Boolean and date reads.
bool GetPrefsBoolValue(const std::string& key, const std::string& domain);
double GetPrefsNumberValue(const std::string& key);
platform::DatePtr GetPrefsDateValue(const std::string& key, platform::DatePtr fallback,
                                    const std::string& domain);

// Every write goes to the helper's domain and is flushed at once.
void SetPrefsValue(const std::string& key, bool value, bool removeKey);
void SetPrefsValue(const std::string& key, double value, bool removeKey);
// A Nil date removes the key.
void SetPrefsValue(const std::string& key, const platform::DatePtr& value);
void SetPrefsValue(const std::string& key, const platform::StringArray& value);

platform::StringArray GetPrefsStrArrayValue(const std::string& key);
platform::StringArray GetPrefsDefaultValue_StringArray(const std::string& key);

// Flushes the helper's domain, falling back on the standard user defaults.
void Synchronize();

// Module finalisation: releases the defaults table.
void ReleaseDefaults();

}  // namespace CorePreferences
