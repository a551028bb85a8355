#pragma once

#include <string>

namespace platform {

// The file that holds a domain in a scope, from the environment as it is now:
// ${XDG_CONFIG_HOME:-$HOME/.config}/<domain>.plist for the current user, /etc/xdg for any user,
// and ByHost/<domain>.<machine id>.plist beside either for the current host. Empty for a domain
// that cannot name a file.
std::string PreferencesFilePath(const std::string& domain, const std::string& user,
                                const std::string& host);

}  // namespace platform
