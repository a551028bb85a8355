#pragma once

// The program's own hooks into loading the preferences.
namespace LocalPreferences {

// Defaults of the program's own, right after the common ones.
void SetupLocalDefaults();
// Loading of the program's own, once the getters answer.
void LoadLocalPreferences();

}  // namespace LocalPreferences
