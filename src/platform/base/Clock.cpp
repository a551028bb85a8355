/*
 * The real Clock service: the system time in whole seconds, from one instance built on the first
 * call to Service<Clock>::Real.
 */
#include "platform/base/Clock.h"

namespace platform {
namespace {

class SystemClock : public Clock {
  public:
    std::time_t Now() override { return std::time(nullptr); }
};

}  // namespace

template <>
Clock& Service<Clock>::Real() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform
