#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How large a property list the helper reads: containers nested at most maxDepth deep, at most
// maxValues values and maxContentBytes bytes of strings and data once every reference of a
// binary list is followed (a binary list shares objects by reference, so a small file can stand
// for a huge tree).
struct PlistBounds {
    int maxDepth;
    std::size_t maxValues;
    std::size_t maxContentBytes;
};

// A file the helper reads at all holds at most kPlistMaxFileBytes; room for a Trash history of
// 100,000 entries with names of 255 bytes, as the writer indents them.
inline constexpr std::size_t kPlistMaxFileBytes = 64 * 1024 * 1024;
inline constexpr int kPlistMaxNestingDepth = 64;
inline constexpr PlistBounds kPlistBounds{kPlistMaxNestingDepth, 1000000, kPlistMaxFileBytes};

enum class PlistVerdict { Within, TooDeep, TooManyValues, TooMuchContent, Malformed };

// Whether a property list lies within the bounds. XML is read by the one pass that also builds
// its tree (see ReadXmlPlist), here only to be dropped. A binary list is judged before anything
// is built, its references followed without expanding them.
PlistVerdict CheckPlistLimits(const std::string& bytes, const PlistBounds& bounds);

}  // namespace platform
