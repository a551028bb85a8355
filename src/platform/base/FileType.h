#pragma once

#include <string>

namespace platform {

// What a path names, symbolic links followed; false when nothing is there or it cannot be
// looked at.
bool IsRegularFileAt(const std::string& path);
bool IsFolderAt(const std::string& path);

}  // namespace platform
