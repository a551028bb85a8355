/*
 * Writes and reads preference files in XML property-list form through libplist. WritePlistFile
 * builds one dictionary node from the map, choosing a boolean, real or string node by the
 * variant's held type, and writes it out as XML. ReadPlistReal parses a file back and takes one
 * real from its top-level dictionary. PlistHolder frees a whole node tree when it goes out of
 * scope.
 */
#include "support/PlistFile.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "support/TempDir.h"

namespace {

// Lets a std::unique_ptr release a libplist node tree with plist_free, on every return path.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistDeleter>;

}  // namespace

// The map's key order sets the order the items are added in. The dictionary holds each node once
// it is set, so only the dictionary itself is freed at the end.
void WritePlistFile(const std::string& path, const std::map<std::string, PlistEntry>& entries) {
    PlistHolder dict(plist_new_dict());
    for (const auto& [key, entry] : entries) {
        plist_t node = nullptr;
        // A variant holding neither a bool nor a double must hold the string, so std::get in the
        // last branch always finds it.
        if (const bool* b = std::get_if<bool>(&entry)) {
            node = plist_new_bool(*b ? 1 : 0);
        } else if (const double* d = std::get_if<double>(&entry)) {
            node = plist_new_real(*d);
        } else {
            node = plist_new_string(std::get<std::string>(entry).c_str());
        }
        plist_dict_set_item(dict.get(), key.c_str(), node);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict.get(), &xml, &length);
    // plist_to_xml hands back malloc'd text, so std::free releases it once the copy has been
    // written.
    std::unique_ptr<char, void (*)(void*)> text(xml, std::free);
    WriteFile(path, std::string(xml, length));
}

// A file that fails to parse leaves root null, and an empty holder frees nothing. A file whose top
// level is not a dictionary, or whose key holds an integer, string or anything other than a real,
// gives nothing.
std::optional<double> ReadPlistReal(const std::string& path, const std::string& key) {
    std::string data = ReadFile(path);
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    PlistHolder holder(root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t item = plist_dict_get_item(root, key.c_str());
    if (item == nullptr || plist_get_node_type(item) != PLIST_REAL) {
        return std::nullopt;
    }
    double value = 0;
    plist_get_real_val(item, &value);
    return value;
}
