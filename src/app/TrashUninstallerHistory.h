#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/StringArray.h"
#include "platform/base/TextSet.h"

// What the Trash's application check remembers from one run to the next: the names of the
// applications that lay in the Trash. Only an application's name is ever looked for in it, so
// the other entries are not kept: however much else the Trash holds, the list stays small.
//
// The list keeps within a budget well inside what a preference file may hold, so that it can
// always be written. When the Trash holds more applications than that, the names already
// remembered stay and new ones follow in listing order while they fit; an application left
// out is not announced either, so that none is announced twice.
class TrashUninstallerHistory {
  public:
    struct Budget {
        std::size_t bytes;  // as WrittenBytesAtMost counts them
        std::size_t names;
    };
    // Half of a preference file's largest size and of its most values: the rest is the other
    // keys'.
    static const Budget kBudget;

    explicit TrashUninstallerHistory(platform::StringArray stored, Budget budget = kBudget);

    // An application in the Trash, in listing order, with its index in that listing.
    void SawApplication(std::string name, int index);

    struct Outcome {
        platform::StringArray names;  // to store, in listing order
        // The listing indices of the applications the last check did not see whose names are
        // stored now, the last first.
        std::vector<int> newApplications;
        // The names are the stored ones, byte for byte and in the same order.
        bool namesAsStored = false;
    };
    // Once, after the last application: the names seen go into the outcome.
    Outcome Record();

    // The most bytes a name can take in a preference file, with its element's markup.
    static std::size_t WrittenBytesAtMost(const std::string& name);

  private:
    // An application seen: its name is a stored one when the bytes are the same, else one of
    // names_, so that a Trash of applications already stored takes no copy of their names.
    struct Seen {
        int index;
        bool known;
        bool nameStored;
        std::size_t name;
    };
    const std::string& NameOf(const Seen& seen) const;

    platform::TextSet stored_;
    Budget budget_;
    std::vector<Seen> seen_;
    std::vector<std::string> names_;
};
