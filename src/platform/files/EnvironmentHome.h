#pragma once

#include <optional>
#include <string>

namespace platform {

// The user's home folder as HOME names it, normalised: an absolute path without a trailing
// slash, doubled slashes, "." or ".." (taken away with the name before it). None when HOME is
// unset, empty or relative: such a home is no folder that can be found again.
std::optional<std::string> EnvironmentHome();

}  // namespace platform
