/*
 * Supplies the real UserDefaults service. Its synchronize asks the PreferencesService to
 * synchronize the current user's preferences, for any host, in the domain named by the bundle's
 * CFBundleIdentifier.
 */
#include "platform/UserDefaults.h"

#include <string>

#include "platform/ApplicationBundle.h"
#include "platform/PlistNodes.h"
#include "platform/PreferencesService.h"

namespace platform {

namespace {

// The helper's domain, for a process that does not run inside its bundle.
constexpr char kFallbackIdentifier[] = "com.velmorsa.Sarventide4Helper";

// Reads the identifier afresh on each call. No bundle folder, no dictionary in
// Contents/Info.plist, or a missing, non-string or empty CFBundleIdentifier each fall back to
// kFallbackIdentifier.
std::string BundleIdentifier() {
    FolderItemPtr bundle = BundleFolder();
    if (bundle == nullptr) {
        return kFallbackIdentifier;
    }
    auto info = std::dynamic_pointer_cast<PlistDictionary>(
        ReadPlistFile(bundle->AbsolutePath() + "/Contents/Info.plist"));
    auto identifier =
        info == nullptr
            ? nullptr
            : std::dynamic_pointer_cast<PlistString>(info->Lookup("CFBundleIdentifier"));
    if (identifier == nullptr || identifier->str.empty()) {
        return kFallbackIdentifier;
    }
    return identifier->str;
}

class StandardUserDefaults : public UserDefaults {
  public:
    bool synchronize() override {
        return Service<PreferencesService>::Get().Synchronize(
            BundleIdentifier(), PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    }
};

}  // namespace

template <>
UserDefaults& Service<UserDefaults>::Real() {
    // A function-local static, built on first use, serves every caller.
    static StandardUserDefaults defaults;
    return defaults;
}

}  // namespace platform
