#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/plist/PlistObject.h"

namespace platform {

// A property-list file the helper reads at all: at most this many bytes, containers nested at
// most this deep, and (binary lists share objects by reference) at most this many values once
// every reference is followed. Anything beyond reads as no property list.
inline constexpr std::size_t kPlistMaxFileBytes = 4 * 1024 * 1024;
inline constexpr int kPlistMaxNestingDepth = 64;
inline constexpr std::size_t kPlistMaxValues = 1000000;

struct PlistNodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
// A libplist tree, freed with its owner.
using PlistNode = std::unique_ptr<void, PlistNodeFree>;

// The tree of an XML or binary property list; Nil when the bytes are not one or lie beyond the
// limits.
PlistNode ParsePlist(const std::string& bytes);

// The XML text of a tree.
std::string PlistXml(plist_t node);

// The object for a node; a kind the program does not handle becomes a PlistOther.
PlistObjectPtr ObjectFromNode(plist_t node);
// The node for an object; Nil for a kind a file cannot hold (a URL, an unhandled kind).
PlistNode NodeFromObject(const PlistObject& object);

// The top-level object of a property-list file; Nil when it cannot be read or parsed.
PlistObjectPtr ReadPlistFile(const std::string& path);

}  // namespace platform
