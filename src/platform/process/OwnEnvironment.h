#pragma once

#include <string>
#include <vector>

namespace platform {

// Sets an environment variable for the libraries of the helper's own process only: a child that
// the helper starts (the script interpreter) gets the environment without it, as the helper's
// launcher gave it.
void SetForThisProcessOnly(const std::string& name, const std::string& value);

// The environment for a child: "NAME=value" texts of the current environment, less what
// SetForThisProcessOnly set.
std::vector<std::string> ChildEnvironment();

}  // namespace platform
