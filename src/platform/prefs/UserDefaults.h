#pragma once

#include "platform/base/Service.h"

namespace platform {

// The standard user defaults of the process: the running bundle's own domain.
class UserDefaults {
  public:
    virtual ~UserDefaults() = default;
    // Flushes the defaults; True when that succeeded.
    virtual bool synchronize() = 0;
};

template <>
UserDefaults& Service<UserDefaults>::Real();

}  // namespace platform
