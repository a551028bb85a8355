#pragma once

#include "platform/plist/PlistObject.h"

namespace platform {

// Whether two objects hold the same value: the same kind, the same number (an integer and a real
// differ; two NaNs are alike), text, bytes, date, elements in order, or pairs in any order.
bool SameValue(const PlistObject* a, const PlistObject* b);

}  // namespace platform
