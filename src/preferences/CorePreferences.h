#pragma once

#include <string>

#include "platform/base/Date.h"
#include "platform/base/Dictionary.h"
#include "platform/base/StringArray.h"
#include "platform/base/Variant.h"

// The preferences store: typed reads and writes of the helper's preference keys, and the
// in-memory table of defaults.
namespace CorePreferences {

// The helper's own preference domain.
inline constexpr char kHelperDomain[] = "com.velmorsa.Sarventide4Helper";

// Load has run; until then every read answers its neutral value without asking the service.
extern bool HasInitialized;
// The defaults table: Nil until Load, and again after module finalisation.
extern platform::DictionaryPtr dPreferenceDefaults;

// Sets up the defaults table and flushes the helper's domain, once per process.
void Load();
void SetupGlobalDefaults();
void SetPrefsDefaultValue(const std::string& key, const platform::Variant& value);
// Nil before Load, else the key's default or Nil.
platform::Variant GetPrefsDefaultValue(const std::string& key);

// An empty domain stands for the helper's own in the Boolean and date reads.
bool GetPrefsBoolValue(const std::string& key, const std::string& domain);
double GetPrefsNumberValue(const std::string& key);
// A stored date is its TotalSeconds; a missing one answers fallback itself.
platform::DatePtr GetPrefsDateValue(const std::string& key, platform::DatePtr fallback,
                                    const std::string& domain);

// Every write goes to the helper's domain and is flushed at once.
void SetPrefsValue(const std::string& key, bool value, bool removeKey);
void SetPrefsValue(const std::string& key, double value, bool removeKey);
// A Nil date removes the key.
void SetPrefsValue(const std::string& key, const platform::DatePtr& value);
// Stored as a dictionary whose one key "values" holds the array.
void SetPrefsValue(const std::string& key, const platform::StringArray& value);

// The stored dictionary, else the key's default, else Nil.
platform::DictionaryPtr GetPrefsDictionaryValue(const std::string& key);
// A Nil dictionary removes the key.
void SetPrefsDictionaryValue(const std::string& key, const platform::DictionaryPtr& dictionary);

// The texts of the stored string array; a new array, empty when there is none.
platform::StringArray GetPrefsStrArrayValue(const std::string& key);
platform::StringArray GetPrefsDefaultValue_StringArray(const std::string& key);

// The texts GetPrefsStrArrayValue reads, and whether the key holds them just as SetPrefsValue
// stores them (the dictionary with "values" alone, every element a text), so that storing the
// same texts again would change nothing.
struct StoredStrArray {
    platform::StringArray texts;
    bool asWritten = false;
};
StoredStrArray GetPrefsStrArrayAsStored(const std::string& key);
// What a write of a value the key already holds comes to: the helper's domain flushed.
void FlushPrefsValues();

// Flushes the helper's domain, falling back on the standard user defaults.
void Synchronize();

// Module finalisation: releases the defaults table.
void ReleaseDefaults();

}  // namespace CorePreferences
