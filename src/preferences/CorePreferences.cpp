#include "preferences/CorePreferences.h"

#include <optional>

#include "preferences/LocalPreferences.h"
#include "preferences/PreferencesAccess.h"

namespace CorePreferences {

namespace {

// A Boolean, a number, a text or a colour: what the variant type reads as another plain kind.
// An object or an array (a date, data, a dictionary, a list from another program's file) reads
// as none of them.
bool HoldsPlainValue(const platform::Variant& value) {
    switch (platform::VarType(value)) {
        case platform::VarTypes::Boolean:
        case platform::VarTypes::Integer:
        case platform::VarTypes::Int64:
        case platform::VarTypes::Single:
        case platform::VarTypes::Double:
        case platform::VarTypes::String:
        case platform::VarTypes::Color:
            return true;
        default:
            return false;
    }
}

// The counts of seconds of 0001-01-01 00:00:00 and of 10000-01-01 00:00:00: the years every
// form of a date can hold, the four-digit years.
constexpr double kEarliestTotalSeconds = -60052752000.0;
constexpr double kEndTotalSeconds = 255485145600.0;

// The count of seconds a stored value gives a date: a plain value read as a number, or the
// moment of a date that another program stored as one. A count that is no date (NaN, infinite,
// or beyond the years a date holds) gives none: such a date would compare later or earlier
// than every real one, and a rule over it would never come true again.
std::optional<double> StoredTotalSeconds(const platform::Variant& value) {
    double seconds = 0;
    if (platform::DatePtr date = platform::VariantAsObject<platform::Date>(value)) {
        seconds = date->TotalSeconds();
    } else if (HoldsPlainValue(value)) {
        seconds = platform::VariantToDouble(value);
    } else {
        return std::nullopt;
    }
    if (!(seconds >= kEarliestTotalSeconds && seconds < kEndTotalSeconds)) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

bool HasInitialized = false;
platform::DictionaryPtr dPreferenceDefaults;

void Load() {
    if (HasInitialized) {
        return;
    }
    dPreferenceDefaults = std::make_shared<platform::Dictionary>();
    SetupGlobalDefaults();
    LocalPreferences::SetupLocalDefaults();
    Synchronize();
    HasInitialized = true;
    LocalPreferences::LoadLocalPreferences();
    SetPrefsValue("NSApplicationShowExceptions", true, false);
}

void SetupGlobalDefaults() {
    SetPrefsDefaultValue("CheckUpdatesAtStartup", true);
    SetPrefsDefaultValue("WebNoticesCheckEnabled", true);
    SetPrefsDefaultValue("CompletedInitialSetup", false);
    SetPrefsDefaultValue("ShowUnsupportedWarning", true);
    SetPrefsDefaultValue("ShowDebugMenu", false);
    SetPrefsDefaultValue("EnableLiveSearch", true);
    SetPrefsDefaultValue("ProxyPort", 80);
    SetPrefsDefaultValue("ResolveFileLocationsExtensively", false);
    SetPrefsDefaultValue("SoftwareUpdateLastMsg", "Not checked.");
}

void SetPrefsDefaultValue(const std::string& key, const platform::Variant& value) {
    platform::NotNil(dPreferenceDefaults)->SetValue(key, value);
}

platform::Variant GetPrefsDefaultValue(const std::string& key) {
    if (!HasInitialized) {
        return platform::Variant();
    }
    return platform::NotNil(dPreferenceDefaults)->Lookup(key, nullptr);
}

bool GetPrefsBoolValue(const std::string& key, const std::string& domain) {
    if (!HasInitialized) {
        return false;
    }
    const std::string resolved = domain.empty() ? kHelperDomain : domain;
    platform::Variant stored = AppGetKeyZVQ(NewPreferencesService(), resolved, key);
    if (HoldsPlainValue(stored)) {
        return platform::VariantToBoolean(stored);
    }
    if (platform::NotNil(dPreferenceDefaults)->HasKey(key)) {
        return platform::VariantToBoolean(dPreferenceDefaults->Value(key));
    }
    return false;
}

double GetPrefsNumberValue(const std::string& key) {
    if (!HasInitialized) {
        return 0;
    }
    platform::Variant stored = AppGetKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    if (!platform::IsNull(stored) && platform::VariantIsNumeric(stored)) {
        return platform::VariantToDouble(stored);
    }
    if (platform::NotNil(dPreferenceDefaults)->HasKey(key)) {
        return platform::VariantToDouble(dPreferenceDefaults->Value(key));
    }
    return 0;
}

platform::DatePtr GetPrefsDateValue(const std::string& key, platform::DatePtr fallback,
                                    const std::string& domain) {
    if (!HasInitialized) {
        return fallback;
    }
    const std::string resolved = domain.empty() ? kHelperDomain : domain;
    platform::Variant stored = AppGetKeyZVQ(NewPreferencesService(), resolved, key);
    if (std::optional<double> seconds = StoredTotalSeconds(stored)) {
        auto date = std::make_shared<platform::Date>();
        date->SetTotalSeconds(*seconds);
        return date;
    }
    if (platform::NotNil(dPreferenceDefaults)->HasKey(key)) {
        return platform::VariantToDate(dPreferenceDefaults->Value(key));
    }
    return fallback;
}

void SetPrefsValue(const std::string& key, bool value, bool removeKey) {
    if (removeKey) {
        AppRemoveKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    } else {
        AppSetKeyZVQ(NewPreferencesService(), kHelperDomain, key,
                     platform::BooleanToVariant(value));
    }
}

void SetPrefsValue(const std::string& key, double value, bool removeKey) {
    if (removeKey) {
        AppRemoveKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    } else {
        AppSetKeyZVQ(NewPreferencesService(), kHelperDomain, key, platform::DoubleToVariant(value));
    }
}

void SetPrefsValue(const std::string& key, const platform::DatePtr& value) {
    if (value == nullptr) {
        AppRemoveKeyZVQ(NewPreferencesService(), kHelperDomain, key);
    } else {
        AppSetKeyZVQ(NewPreferencesService(), kHelperDomain, key,
                     platform::DoubleToVariant(value->TotalSeconds()));
    }
}

void ReleaseDefaults() {
    platform::DictionaryPtr table = std::move(dPreferenceDefaults);
    dPreferenceDefaults = nullptr;
    table.reset();
}

}  // namespace CorePreferences
