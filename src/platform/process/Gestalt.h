#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Service.h"

namespace platform {

// The description of the running system, as os-release(5) gives it.
class OsRelease {
  public:
    virtual ~OsRelease() = default;
    // The text of the os-release file; none when the system has none.
    virtual std::optional<std::string> Contents() = 0;
};

template <>
OsRelease& Service<OsRelease>::Real();

// VERSION_ID spelled in hexadecimal digits: the major version as two digits, the minor and the
// patch as one each ("12" is 0x1200, "24.04" is 0x2440); larger parts are held at 99 and 9.
// None when the text names no numeric version.
std::optional<std::int32_t> SystemVersionOf(const std::string& osRelease);

}  // namespace platform

namespace System {

// Answers the selector "sysv" with the system version; False for any other selector, or when the
// system names no version.
bool Gestalt(const std::string& selector, std::int32_t& result);

}  // namespace System
