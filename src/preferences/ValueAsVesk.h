#pragma once

#include "platform/base/Variant.h"
#include "platform/plist/PlistObject.h"

namespace CorePreferences {

// The value for a property-list object; containers are converted at every depth. A kind that
// is not handled gives Nil after one log line. A Nil object raises NilObjectException.
platform::Variant ValueAsVeskZVQ(const platform::PlistObjectPtr& object);

}  // namespace CorePreferences
