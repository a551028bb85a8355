#pragma once

#include <string>

#include "platform/plist/PlistLimits.h"
#include "platform/plist/PlistTree.h"

namespace platform {

// Reads an XML property list in one pass of expat, which both decides and builds: the tree is
// made from the parser's own events and the bounds are counted on them as they come, so what is
// built is exactly what was measured, and a file past a bound is given up where it passes it.
// The bytes are UTF-8 (with or without a byte-order mark, bytes it cannot hold read as U+F700 +
// the byte), UTF-16 of either byte order, or ISO-8859-1 when they declare it. No external DTD or
// entity is read, and a document declaring entities of its own is Malformed. root is set only
// when the verdict is Within.
PlistVerdict ReadXmlPlist(const std::string& bytes, const PlistBounds& bounds, PlistNode& root);

}  // namespace platform
