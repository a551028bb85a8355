#pragma once

#include <map>
#include <string>

#include "support/TempDir.h"

// de_DE.UTF-8, a locale whose decimal point is ",", made with localedef into a folder of its own
// so that the machine need not have it installed; gone with the object.
class CommaDecimalLocale {
  public:
    static constexpr char kName[] = "de_DE.UTF-8";

    CommaDecimalLocale();

    // False when localedef could not make it.
    bool Made() const { return made_; }
    // The folder that LOCPATH names for the C library to find it.
    const std::string& Folder() const { return dir_.Path(); }
    // The environment of a process that runs in it, as a user's session sets it.
    std::map<std::string, std::string> Environment() const {
        return {{"LOCPATH", Folder()}, {"LANG", kName}, {"LC_ALL", kName}};
    }

  private:
    TempDir dir_;
    bool made_ = false;
};
