#include "platform/prefs/PreferencesFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/prefs/PreferencesService.h"

namespace platform {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.config";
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
