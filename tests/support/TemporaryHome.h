#pragma once

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "support/TempDir.h"

// HOME set to a fresh folder for the lifetime of the object, with the XDG folders following it,
// so that the preferences and the Trash of a test stay out of the user's own.
class TemporaryHome {
  public:
    TemporaryHome() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (const char* value = std::getenv(kNames[i])) {
                saved_[i] = value;
            }
            ::unsetenv(kNames[i]);
        }
        ::setenv("HOME", Path().c_str(), 1);
    }
    ~TemporaryHome() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& Path() const { return dir_.Path(); }
    // Where the preference files of the domains lie.
    std::string PreferencesPath(const std::string& domain) const {
        return Path() + "/.config/" + domain + ".plist";
    }

  private:
    static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

    TempDir dir_;
    std::optional<std::string> saved_[std::size(kNames)];
};
