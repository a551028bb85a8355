#pragma once

#include <chrono>
#include <cstdint>

#include "platform/base/Service.h"

namespace platform {

// The time the preferences files are judged by, and the wait before a file that is being
// written is read again; a test puts a clock of its own in place.
class PreferencesClock {
  public:
    virtual ~PreferencesClock() = default;
    // Nanoseconds since 1970, the count file times are kept in.
    virtual std::int64_t NowNs() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

template <>
PreferencesClock& Service<PreferencesClock>::Real();

}  // namespace platform
