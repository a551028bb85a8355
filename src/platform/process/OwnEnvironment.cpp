/*
 * Sets variables for this process and remembers their names, so that ChildEnvironment can hand a
 * child every other entry of environ.
 */
#include "platform/process/OwnEnvironment.h"

#include <cstdlib>
#include <set>

extern char** environ;

namespace platform {
namespace {

std::set<std::string>& NamesSetHere() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

void SetForThisProcessOnly(const std::string& name, const std::string& value) {
    if (::setenv(name.c_str(), value.c_str(), 1) == 0) {
        NamesSetHere().insert(name);
    }
}

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> entries;
    for (char** item = environ; item != nullptr && *item != nullptr; ++item) {
        const std::string entry = *item;
        // The name is the text before the first '='. An entry without one is matched whole, since
        // find then answers npos.
        if (NamesSetHere().count(entry.substr(0, entry.find('='))) == 0) {
            entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace platform
