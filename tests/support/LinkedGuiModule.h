#pragma once

#include "platform/ui/GuiModule.h"

// The window system's module linked into the test program, in place of the one that the bundle
// would load, for the lifetime of the object.
class LinkedGuiModule : public platform::GuiModuleSource {
  public:
    platform::GuiModule* Module() override { return Sarventide4HelperGuiModule(); }

  private:
    platform::Service<platform::GuiModuleSource>::Override override_{*this};
};
