#include "platform/plist/PlistTree.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};

bool IsContainer(plist_t node) {
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

// A container being walked, and where in it the walk is.
struct Frame {
    plist_t node;
    std::uint32_t index = 0;
    std::unique_ptr<void, MallocFree> entries;  // a dictionary's iterator

    explicit Frame(plist_t container) : node(container) {
        if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            entries.reset(iterator);
        }
    }
    // The next element or value, or Nil after the last. A key is reached through its value.
    plist_t Next() {
        plist_t item = nullptr;
        if (entries != nullptr) {
            plist_dict_next_item(node, entries.get(), nullptr, &item);
        } else if (index < plist_array_get_size(node)) {
            item = plist_array_get_item(node, index++);
        }
        return item;
    }
};

}  // namespace

bool VisitTree(plist_t root, int maxDepth, const std::function<void(plist_t)>& visit) {
    if (root == nullptr) {
        return true;
    }
    visit(root);
    if (!IsContainer(root)) {
        return true;
    }
    if (maxDepth < 1) {
        return false;
    }
    std::vector<Frame> path;
    path.emplace_back(root);
    while (!path.empty()) {
        plist_t item = path.back().Next();
        if (item == nullptr) {
            path.pop_back();
            continue;
        }
        if (plist_get_node_type(path.back().node) == PLIST_DICT) {
            visit(plist_dict_item_get_key(item));
        }
        visit(item);
        if (IsContainer(item)) {
            if (static_cast<int>(path.size()) >= maxDepth) {
                return false;
            }
            path.emplace_back(item);
        }
    }
    return true;
}

void FreeTreeOfAnyDepth(plist_t root) {
    plist_t node = root;
    while (node != nullptr) {
        // Down to a container whose last element (or first value) holds nothing, which is then
        // freed; a container left empty is freed in turn from its parent.
        plist_t item = nullptr;
        char* key = nullptr;
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            const std::uint32_t count = plist_array_get_size(node);
            item = count == 0 ? nullptr : plist_array_get_item(node, count - 1);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            std::unique_ptr<void, MallocFree> owner(iterator);
            plist_dict_next_item(node, iterator, &key, &item);
        }
        std::unique_ptr<char, MallocFree> keyOwner(key);
        if (item == nullptr) {
            if (node == root) {
                plist_free(root);
                return;
            }
            node = plist_get_parent(node);
            continue;
        }
        const bool holdsMore =
            (plist_get_node_type(item) == PLIST_ARRAY && plist_array_get_size(item) > 0) ||
            (plist_get_node_type(item) == PLIST_DICT && plist_dict_get_size(item) > 0);
        if (holdsMore) {
            node = item;
        } else if (key != nullptr) {
            plist_dict_remove_item(node, key);
        } else {
            plist_array_remove_item(node, plist_array_get_size(node) - 1);
        }
    }
}

}  // namespace platform
