#pragma once

#include "platform/base/Variant.h"
#include "platform/plist/PlistObject.h"

namespace CorePreferences {

// The property-list object for a value, or Nil for a kind of value that is not stored (Nil, a
// date, an Int64, a colour, an object other than a MemoryBlock or a Dictionary).
platform::PlistObjectPtr ValueAsCFZVQ(const platform::Variant& value);

}  // namespace CorePreferences
