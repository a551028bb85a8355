#pragma once

#include <ctime>

#include "platform/base/Service.h"

namespace platform {

// Where the current moment comes from; a test holds it still.
class Clock {
  public:
    virtual ~Clock() = default;
    // Whole seconds since 1970-01-01 00:00:00 GMT.
    virtual std::time_t Now() = 0;
};

template <>
Clock& Service<Clock>::Real();

}  // namespace platform
