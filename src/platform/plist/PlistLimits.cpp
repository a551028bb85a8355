/*
 * Judges whether a property list is within bounds, choosing the checker by the leading "bplist"
 * bytes: binary lists go to BinaryList's check, everything else to the XML reader, whose tree is
 * discarded.
 */
#include "platform/plist/PlistLimits.h"

#include "platform/plist/BinaryList.h"
#include "platform/plist/PlistTree.h"
#include "platform/plist/XmlPlistReader.h"

namespace platform {

PlistVerdict CheckPlistLimits(const std::string& bytes, const PlistBounds& bounds) {
    // Input shorter than six bytes cannot match, so it goes to the XML reader.
    if (bytes.compare(0, 6, "bplist") == 0) {
        return BinaryList(bytes).Check(bounds);
    }
    PlistNode tree;
    return ReadXmlPlist(bytes, bounds, tree);
}

}  // namespace platform
