/*
 * Reads and writes string-array preferences in the helper domain, each stored as a dictionary
 * whose "values" entry holds the array. SetPrefsValue wraps an array that way and hands it to
 * SetPrefsDictionaryValue. GetPrefsStrArrayValue reads the dictionary back through
 * GetPrefsDictionaryValue and pulls its strings out, falling back to the registered defaults.
 * Every read checks HasInitialized first, and before it is set only defaults are consulted.
 * GetPrefsStrArrayAsStored tries a direct read of the stored texts first and reports which path
 * gave the result.
 */
#include <optional>
#include <utility>

#include "preferences/CorePreferences.h"
#include "preferences/PreferencesAccess.h"
#include "preferences/UniversalExtension.h"

namespace CorePreferences {

namespace {

// The entry "values" is Nil, or holds no array.
bool HoldsNoArray(const platform::Variant& values) {
    // The three tests cover a Variant that compares equal to nullptr, one the platform reports as
    // null, and any non-array value; both callers turn each of these into an empty array.
    return platform::VariantCompare(values, nullptr) == 0 || platform::IsNull(values) ||
           !platform::VariantIsArray(values);
}

}  // namespace

platform::DictionaryPtr GetPrefsDictionaryValue(const std::string& key) {
    // Before initialization neither stored values nor defaults are looked at; callers get Nil.
    if (!HasInitialized) {
        return nullptr;
    }
    platform::Variant stored = AppGetKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    // A stored dictionary wins; anything else stored, or nothing, falls through to the defaults.
    if (platform::DictionaryPtr dictionary =
            platform::VariantAsObject<platform::Dictionary>(stored)) {
        return dictionary;
    }
    // NotNil requires dPreferenceDefaults to be set whenever no stored dictionary was found.
    if (platform::NotNil(dPreferenceDefaults)->HasKey(key)) {
        return platform::VariantToDictionary(dPreferenceDefaults->Value(key));
    }
    return nullptr;
}

void SetPrefsDictionaryValue(const std::string& key, const platform::DictionaryPtr& dictionary) {
    // A Nil dictionary removes the key instead of storing an empty entry, so later reads fall back
    // to the defaults again.
    if (dictionary == nullptr) {
        AppRemoveKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    } else {
        AppSetKeyZVQ(NewPreferencesService(), kHelperDomain, key, platform::Variant(dictionary));
    }
}

void SetPrefsValue(const std::string& key, const platform::StringArray& value) {
    // Example: SetPrefsValue("k", {"a", "b"}) stores {"values": ["a", "b"]}, the shape that
    // GetPrefsStrArrayValue and the direct read in GetPrefsStrArrayAsStored expect.
    auto dictionary = std::make_shared<platform::Dictionary>();
    dictionary->SetValue("values", std::make_shared<platform::StringArray>(value));
    SetPrefsDictionaryValue(key, dictionary);
}

platform::StringArray GetPrefsStrArrayValue(const std::string& key) {
    platform::StringArray result;
    if (!HasInitialized) {
        return GetPrefsDefaultValue_StringArray(key);
    }
    platform::DictionaryPtr d = GetPrefsDictionaryValue(key);
    // Nil means there is neither a stored dictionary nor a default one. The string-array default
    // is still asked, and it gives an empty array when nothing fits.
    if (d == nullptr) {
        return GetPrefsDefaultValue_StringArray(key);
    }
    // A dictionary without "values" gives an empty array, not the default.
    if (!d->HasKey("values")) {
        return result;
    }
    const platform::Variant x = d->Value("values");
    if (HoldsNoArray(x)) {
        return result;
    }
    switch (platform::VariantGetArrayElementType(x)) {
        // A Variant array keeps only its string elements, in order; for example ["a", 3, "b"]
        // gives ["a", "b"].
        case platform::VarTypes::Object:
            for (const platform::Variant& element :
                 *platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(x)) {
                if (platform::VarType(element) == platform::VarTypes::String) {
                    result.push_back(platform::VariantToString(element));
                }
            }
            return result;
        case platform::VarTypes::String:
            return UniversalExtension::CloneArrayStringZVQ(
                *platform::VariantArrayAssignmentWithTypeCheck<platform::StringArray>(x));
        // Arrays of any other element type, such as integers, give an empty result.
        default:
            return result;
    }
}

StoredStrArray GetPrefsStrArrayAsStored(const std::string& key) {
    if (HasInitialized) {
        // The form SetPrefsValue stores is read straight from what is stored.
        if (std::optional<platform::StringArray> texts = NewPreferencesService().CopyTextsHeldAlone(
                key, "values", kHelperDomain, platform::PreferencesService::kCurrentUser,
                platform::PreferencesService::kAnyHost)) {
            // true marks texts read straight from the stored form. false marks texts that came
            // through GetPrefsStrArrayValue, which may be defaults.
            return StoredStrArray{std::move(*texts), true};
        }
    }
    // Also reached before initialization, when GetPrefsStrArrayValue returns defaults only.
    return StoredStrArray{GetPrefsStrArrayValue(key), false};
}

void FlushPrefsValues() {
    SynchronizeZVQ(NewPreferencesService(), kHelperDomain, false, true);
}

platform::StringArray GetPrefsDefaultValue_StringArray(const std::string& key) {
    platform::DictionaryPtr dv =
        platform::VariantAsObject<platform::Dictionary>(GetPrefsDefaultValue(key));
    if (dv == nullptr || !dv->HasKey("values")) {
        return {};
    }
    const platform::Variant x = dv->Value("values");
    // Defaults accept only a typed string array; unlike stored values, a Variant array of strings
    // here gives an empty result.
    if (HoldsNoArray(x) || platform::VariantGetArrayElementType(x) != platform::VarTypes::String) {
        return {};
    }
    return UniversalExtension::CloneArrayStringZVQ(
        *platform::VariantArrayAssignmentWithTypeCheck<platform::StringArray>(x));
}

}  // namespace CorePreferences
