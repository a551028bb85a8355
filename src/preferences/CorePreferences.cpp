#include "preferences/CorePreferences.h"

namespace CorePreferences {

void Load() {}
void SetupGlobalDefaults() {}
bool GetPrefsBoolValue(const std::string&, const std::string&) {
    return false;
}
double GetPrefsNumberValue(const std::string&) {
    return 0;
}
platform::DatePtr GetPrefsDateValue(const std::string&, platform::DatePtr fallback,
                                    const std::string&) {
    return fallback;
}
void SetPrefsValue(const std::string&, bool, bool) {}
void SetPrefsValue(const std::string&, double, bool) {}
void SetPrefsValue(const std::string&, const platform::DatePtr&) {}
void SetPrefsValue(const std::string&, const platform::StringArray&) {}
platform::StringArray GetPrefsStrArrayValue(const std::string&) {
    return {};
}
platform::StringArray GetPrefsDefaultValue_StringArray(const std::string&) {
    return {};
}
void Synchronize() {}
void ReleaseDefaults() {}

}  // namespace CorePreferences
