#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Service.h"

namespace platform {

// 10.7.0, in the hexadecimal digits of Gestalt "sysv": the release whose services this platform
// layer stands in for. The newest of them that the helper relies on, a window's backing scale
// factor for double-density screens, came with 10.7, and the layer answers it on every
// distribution. A distribution's own version number says nothing about that, so none is read.
inline constexpr std::int32_t kStandInSystemVersion = 0x1070;

// The version of the system that the program runs on.
class SystemVersion {
  public:
    virtual ~SystemVersion() = default;
    // In the hexadecimal digits of Gestalt "sysv"; none when it is not known.
    virtual std::optional<std::int32_t> Version() = 0;
};

// The real one answers kStandInSystemVersion.
template <>
SystemVersion& Service<SystemVersion>::Real();

}  // namespace platform

namespace System {

// Answers the selector "sysv" with the system version; False for any other selector, or when the
// version is not known.
bool Gestalt(const std::string& selector, std::int32_t& result);

}  // namespace System
