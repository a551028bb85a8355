#pragma once

#include <optional>
#include <string>

#include "platform/prefs/FlushFailure.h"

namespace platform {

// The file that path names once its symbolic links are followed, one by one up to a bound: the
// path itself when it is no link, the last link's target when that is a plain file or missing,
// path itself again when the chain ends in anything else. Empty when the chain is longer than the
// bound or a link cannot be read.
std::string FinalPath(const std::string& path);

// Puts bytes in place of the file at path, which is no symbolic link: written and fsynced beside
// it, then renamed over it and its folder fsynced, so that a crash leaves the old file or the new
// one (the steps go through DurableSteps). The new file keeps the old one's permission bits (what
// was no plain file, or nothing, gives 0600). A non-empty setAside is a name the old file is
// moved to first. Answers the step that failed, if one did: the old file is then whole where it
// was and no temporary file is left, unless only the last fsync of the folder failed.
std::optional<FlushFailure> ReplaceFile(const std::string& path, const std::string& bytes,
                                        const std::string& setAside);

}  // namespace platform
