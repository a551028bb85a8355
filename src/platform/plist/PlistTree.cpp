#include "platform/plist/PlistTree.h"

#include <vector>

namespace platform {

namespace {

// Within this depth libplist's own recursion is safe on any stack the helper runs on.
constexpr int kRecursionSafeDepth = 512;

bool IsContainer(plist_t node) {
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

bool HoldsSomething(plist_t node) {
    const plist_type type = plist_get_node_type(node);
    return (type == PLIST_ARRAY && plist_array_get_size(node) > 0) ||
           (type == PLIST_DICT && plist_dict_get_size(node) > 0);
}

// A container being walked, and where in it the walk is.
struct Frame {
    plist_t node;
    bool dictionary;
    Malloced<void> iterator;

    explicit Frame(plist_t container)
        : node(container), dictionary(plist_get_node_type(container) == PLIST_DICT) {
        void* position = nullptr;
        if (dictionary) {
            plist_dict_new_iter(node, reinterpret_cast<plist_dict_iter*>(&position));
        } else {
            plist_array_new_iter(node, reinterpret_cast<plist_array_iter*>(&position));
        }
        iterator.reset(position);
    }
    // The next element or value, or Nil after the last. A key is reached through its value.
    plist_t Next() {
        plist_t item = nullptr;
        if (dictionary) {
            plist_dict_next_item(node, iterator.get(), nullptr, &item);
        } else {
            plist_array_next_item(node, iterator.get(), &item);
        }
        return item;
    }
};

// The first element of an array or value of a dictionary, with its key.
plist_t FirstItem(plist_t container, char** key) {
    Frame frame(container);
    plist_t item = frame.Next();
    if (item != nullptr && frame.dictionary) {
        // Keys of a tree the helper builds or reads never hold a NUL.
        plist_get_key_val(plist_dict_item_get_key(item), key);
    }
    return item;
}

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
        if (path.back().dictionary) {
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
    if (VisitTree(root, kRecursionSafeDepth, [](plist_t) {})) {
        plist_free(root);
        return;
    }
    plist_t node = root;
    while (node != nullptr) {
        // Down to a container whose first element (or value) holds nothing, which is then freed;
        // a container left empty is freed in turn from its parent. The first element is reached
        // and taken out without a walk along the container.
        char* key = nullptr;
        plist_t item = FirstItem(node, &key);
        Malloced<char> keyOwner(key);
        if (item == nullptr) {
            if (node == root) {
                plist_free(root);
                return;
            }
            node = plist_get_parent(node);
        } else if (HoldsSomething(item)) {
            node = item;
        } else if (key != nullptr) {
            plist_dict_remove_item(node, key);
        } else {
            plist_array_remove_item(node, 0);
        }
    }
}

}  // namespace platform
