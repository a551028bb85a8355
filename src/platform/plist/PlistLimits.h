#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Whether a property list's containers nest at most maxDepth deep and, with every reference of a
// binary list followed, it holds at most maxValues values. Bytes that are not laid out as a
// property list pass: the parser rejects them.
bool PlistWithinLimits(const std::string& bytes, int maxDepth, std::size_t maxValues);

}  // namespace platform
