#pragma once

#include <optional>
#include <string>

#include "support/TempDir.h"

// A temporary HOME with no XDG_CONFIG_HOME, and the preferences store not yet loaded, for the
// length of a scope; both are put back afterwards.
class PreferencesHome {
  public:
    PreferencesHome();
    ~PreferencesHome();
    PreferencesHome(const PreferencesHome&) = delete;
    PreferencesHome& operator=(const PreferencesHome&) = delete;

    std::string Home() const { return home_.Path(); }
    std::string ConfigFolder() const { return home_.Path() + "/.config"; }
    // The file of a domain for the current user and any host.
    std::string DomainFile(const std::string& domain) const {
        return ConfigFolder() + "/" + domain + ".plist";
    }
    std::string HelperFile() const { return DomainFile("com.velmorsa.Sarventide4Helper"); }

  private:
    TempDir home_;
    std::optional<std::string> savedHome_;
    std::optional<std::string> savedConfig_;
};

// python3, for independent reads and writes of property-list files.
const char* Python();
// What python3's plistlib makes of a property-list file: the repr of the loaded object, the
// keys of a top-level dictionary sorted.
std::string PythonPlistRepr(const std::string& path);
