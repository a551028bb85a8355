#include "platform/prefs/PreferencesFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/files/EnvironmentHome.h"
#include "platform/prefs/PreferencesService.h"

namespace platform {

namespace {

// A relative XDG_CONFIG_HOME is ignored, as the base-directory rule asks.
std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (std::optional<std::string> folder =
            NormalisedAbsolutePath(config != nullptr ? config : "")) {
        return *folder;
    }
    const std::optional<std::string> home = EnvironmentHome();
    if (!home) {
        return "";
    }
    return *home == "/" ? "/.config" : *home + "/.config";
}

std::string MachineId() {
    std::ifstream file("/etc/machine-id");
    std::string id;
    if (std::getline(file, id) && !id.empty()) {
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
        return folder + "/ByHost/" + domain + "." + MachineId() + ".plist";
    }
    return folder + "/" + domain + ".plist";
}

}  // namespace platform
