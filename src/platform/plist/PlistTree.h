#pragma once

#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace platform {

// Texts, buffers and iterators that libplist hands out are the caller's to free.
struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <class T>
using Malloced = std::unique_ptr<T, MallocFree>;

struct PlistNodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
// A libplist tree, freed with its owner.
using PlistNode = std::unique_ptr<void, PlistNodeFree>;

// libplist frees, converts and writes a tree by recursion, so a tree too deep for the stack must
// never reach those: these go through a tree with a stack of their own. Both take time linear in
// the tree's nodes: arrays are walked with iterators, never by index (an index costs a walk from
// the first element in arrays the binary parser built).

// Calls visit for every node of the tree, containers before what they hold; false, and the walk
// stopped, as soon as containers nest deeper than maxDepth.
bool VisitTree(plist_t root, int maxDepth, const std::function<void(plist_t)>& visit);

// Frees a tree of any depth, taking it apart from its leaves up.
void FreeTreeOfAnyDepth(plist_t root);

}  // namespace platform
