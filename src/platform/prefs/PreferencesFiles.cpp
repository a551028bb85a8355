#include "platform/prefs/PreferencesFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/base/FileIO.h"
#include "platform/files/EnvironmentHome.h"
#include "platform/prefs/PreferencesService.h"

namespace platform {

namespace {

// A machine id is one line of 32 hex digits; more is not read.
constexpr std::size_t kMaximumMachineIdSize = 4096;

// What names go after: a folder's path with the slash that ends it ("/" once for the root).
std::string Below(const std::string& folder) {
    return folder == "/" ? folder : folder + "/";
}

// In its plain form, so that no folder is made for a "x/.." in it; a relative XDG_CONFIG_HOME is
// ignored, as the base-directory rule asks. Empty without a home.
std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (std::optional<std::string> folder =
            NormalisedAbsolutePath(config != nullptr ? config : "")) {
        return *folder;
    }
    const std::optional<std::string> home = EnvironmentHome();
    return home ? Below(*home) + ".config" : "";
}

std::string MachineId() {
    std::string id;
    const FileRead read =
        ReadRegularFile("/etc/machine-id", kMaximumMachineIdSize, id, Beyond::KeepStart);
    id.resize(std::min(id.find('\n'), id.size()));
    if ((read == FileRead::Read || read == FileRead::TooLarge) && !id.empty()) {
        return id;
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

std::string PreferencesFilePath(const std::string& domain, const std::string& user,
                                const std::string& host) {
    if (domain.empty() || domain == "." || domain == ".." ||
        domain.find('/') != std::string::npos) {
        return "";
    }
    const std::string folder =
        user == PreferencesService::kAnyUser ? std::string("/etc/xdg") : UserConfigFolder();
    if (folder.empty()) {
        return "";
    }
    if (host == PreferencesService::kCurrentHost) {
        return Below(folder) + "ByHost/" + domain + "." + MachineId() + ".plist";
    }
    return Below(folder) + domain + ".plist";
}

}  // namespace platform
