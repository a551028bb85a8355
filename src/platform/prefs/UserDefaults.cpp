/*
 * Supplies the process-wide UserDefaults. Its synchronize asks PreferencesService to flush the
 * current user's preferences on any host, for the running bundle's identifier.
 */
#include "platform/prefs/UserDefaults.h"

#include <optional>
#include <string>

#include "platform/files/ApplicationBundle.h"
#include "platform/files/Bundle.h"
#include "platform/prefs/PreferencesService.h"

namespace platform {

namespace {

// The helper's domain, for a process that does not run inside its bundle.
constexpr char kFallbackIdentifier[] = "com.velmorsa.Sarventide4Helper";

// Each null step leaves the rest null. A missing bundle folder, URL, bundle or identifier, or an
// empty identifier, all end in kFallbackIdentifier. The identifier is worked out anew at every
// synchronize.
std::string BundleIdentifier() {
    FolderItemPtr folder = BundleFolder();
    FileURLPtr url = folder != nullptr ? NewFileURL(*folder) : nullptr;
    std::shared_ptr<Bundle> bundle = url != nullptr ? Bundle::Create(*url) : nullptr;
    std::optional<std::string> identifier = bundle != nullptr ? bundle->Identifier() : std::nullopt;
    return identifier && !identifier->empty() ? *identifier : kFallbackIdentifier;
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
    static StandardUserDefaults defaults;
    return defaults;
}

}  // namespace platform
