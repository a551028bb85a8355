#pragma once

#include <plist/plist.h>

#include <functional>

namespace platform {

// libplist frees, converts and writes a tree by recursion, so a tree too deep for the stack must
// never reach those: these go through a tree with a stack of their own.

// Calls visit for every node of the tree, containers before what they hold; false, and the walk
// stopped, as soon as containers nest deeper than maxDepth.
bool VisitTree(plist_t root, int maxDepth, const std::function<void(plist_t)>& visit);

// Frees a tree of any depth, taking it apart from its leaves up.
void FreeTreeOfAnyDepth(plist_t root);

}  // namespace platform
