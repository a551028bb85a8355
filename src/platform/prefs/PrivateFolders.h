#pragma once

#include <string>

namespace platform {

// Makes every missing folder of an absolute path in its plain form, each the user's alone (0700,
// whatever the umask lets through), the way the base-directory rule asks of a configuration
// folder. Folders already there are left as they are. False with errno set when one cannot be
// made, or a level is there but no folder.
bool MakePrivateFolders(const std::string& folder);

}  // namespace platform
