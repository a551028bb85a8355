#include "preferences/LocalPreferences.h"

namespace LocalPreferences {

// The helper has no defaults and no loading of its own.
void SetupLocalDefaults() {}

void LoadLocalPreferences() {}

}  // namespace LocalPreferences
