#pragma once

#include <cstdint>

namespace GlobalMethods {

// True when the running system is at least version, in the hexadecimal form of Gestalt "sysv"
// (0x1070 is 10.7.0); False when the system names no version.
bool IsAtLeastOS(std::int32_t version);

}  // namespace GlobalMethods
