#pragma once

#include <string>

#include "platform/plist/PlistLimits.h"

namespace platform {

// The verdict on a UTF-8 XML property list.
PlistVerdict CheckXmlLimits(const std::string& utf8, const PlistBounds& bounds);

}  // namespace platform
