#pragma once

#include "platform/base/Service.h"

namespace platform {

// Told of each start-up and shutdown step as it runs; the real one ignores them, a test records
// the order.
class StartupTrace {
  public:
    virtual ~StartupTrace() = default;
    virtual void Step(const char* name) = 0;
};

template <>
StartupTrace& Service<StartupTrace>::Real();

inline void TraceStep(const char* name) {
    Service<StartupTrace>::Get().Step(name);
}

}  // namespace platform
