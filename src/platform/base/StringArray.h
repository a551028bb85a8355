#pragma once

#include <string>
#include <vector>

namespace platform {

// The framework's String array as callers pass it around.
using StringArray = std::vector<std::string>;

}  // namespace platform
