#pragma once

namespace platform {

// The framework's application class. The program derives its one application object from it;
// which handler the Open event runs is bound by the class record (Runtime.h).
class Application {
  public:
    virtual ~Application() = default;
};

}  // namespace platform
