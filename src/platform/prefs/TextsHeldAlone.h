#pragma once

#include <plist/plist.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/plist/PlistObject.h"

namespace platform {

// The texts of the array that a dictionary holds alone, under arrayKey, when every element is a
// text; none for any other value. The one reads an object as CopyValue gives it, the other the
// node of a parsed file, without making an object of each element; both give the same texts.
std::optional<std::vector<std::string>> TextsHeldAlone(const PlistObject* value,
                                                       const std::string& arrayKey);
std::optional<std::vector<std::string>> TextsHeldAloneInNode(plist_t value,
                                                             const std::string& arrayKey);

}  // namespace platform
