#pragma once

#include <memory>

#include "platform/base/Date.h"
#include "platform/plist/PlistObject.h"

namespace CoreFoundationExtension {

// The framework date for a property-list date: its calendar fields taken as local wall-clock
// time, whole seconds. Nil for a Nil date and for a moment without calendar fields.
platform::DatePtr ToVeskDateZVQ(const std::shared_ptr<const platform::PlistDate>& date);

}  // namespace CoreFoundationExtension
