#pragma once

#include <optional>
#include <string>

namespace platform {

// The user's home folder, the one every part of the helper uses: HOME when it is an absolute
// path, else the home of the user's password entry; either in its plain form (see below). None
// when neither names an absolute path: a relative home is no folder that can be found again.
std::optional<std::string> EnvironmentHome();

// An absolute path in its plain form: no trailing slash, doubled slashes, "." or ".." (taken
// away with the name before it, as a shell's cd does). None for an empty or relative path.
// Folders are made only on such paths, so that "a/x/../b" cannot leave a stray "a/x".
std::optional<std::string> NormalisedAbsolutePath(const std::string& path);

}  // namespace platform
