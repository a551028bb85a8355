#pragma once

#include <memory>

#include "platform/prefs/PreferencesService.h"
#include "support/PreferencesHome.h"

// A temporary HOME, the store not yet loaded, and a file-backed preferences service of the
// test's own in place of the process's one: a change that a failed flush left pending ends with
// the test instead of reaching the next one.
class FreshPreferences : public PreferencesHome {
  public:
    FreshPreferences() : service_(platform::NewFilePreferencesService()), override_(*service_) {}

  private:
    std::unique_ptr<platform::PreferencesService> service_;
    platform::Service<platform::PreferencesService>::Override override_;
};
