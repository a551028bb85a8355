#pragma once

#include <memory>

#include "platform/base/StringArray.h"
#include "platform/base/Variant.h"

namespace UniversalExtension {

// The elements of the array that the value holds, of any element type, as a new Variant array;
// nested arrays become nested Variant arrays. Empty for Nil and for a value that holds no array.
std::shared_ptr<platform::VariantArray> ArrayValueZVQ(const platform::Variant& value);

// A new String array with the source's texts in order.
platform::StringArray CloneArrayStringZVQ(const platform::StringArray& source);

}  // namespace UniversalExtension
