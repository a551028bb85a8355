#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/FileIO.h"
#include "platform/plist/PlistLimits.h"
#include "platform/plist/PlistObject.h"
#include "platform/plist/PlistTree.h"

namespace platform {

// The tree of an XML (UTF-8, or UTF-16 with or without a byte-order mark, or declared ISO-8859-1)
// or binary property list; Nil when the bytes are not one or lie beyond kPlistMaxFileBytes or
// kPlistBounds. No text of the tree holds a NUL: a string ends at its first.
PlistNode ParsePlist(const std::string& bytes);

// The XML text of a tree as a file holds it, its texts first put in the form TextForFile gives
// (in the tree too); empty when ParsePlist would refuse that text, for what the helper writes
// it must read back.
std::string PlistFileXml(plist_t node);

// The object for a node; a kind the program does not handle becomes a PlistOther.
PlistObjectPtr ObjectFromNode(plist_t node);
// The texts of an array node as ObjectFromNode reads them, when every element is a text; none
// for any other node. No object is made for an element.
std::optional<std::vector<std::string>> TextsOfArrayNode(plist_t node);
// The node for an object; Nil for a kind a file cannot hold (a URL, an unhandled kind).
PlistNode NodeFromObject(const PlistObject& object);

// The bytes of a property-list file, as every reader of one takes them.
FileRead ReadPlistBytes(const std::string& path, std::string& bytes);

// The top-level object of a property-list file; Nil when it is missing, no regular file, cannot
// be read or is refused by ParsePlist.
PlistObjectPtr ReadPlistFile(const std::string& path);

}  // namespace platform
