/*
 * Collects the applications seen in one Trash check. Each one points either at a stored name with
 * the same bytes or at its own copy in names_. Record then keeps the names that fit the byte and
 * count budget, already-known ones first. It answers the names to store, the listing indices of
 * the new applications kept, and whether the result matches the stored list exactly.
 */
#include "app/TrashUninstallerHistory.h"

#include <utility>

#include "platform/plist/PlistLimits.h"

namespace {

// An element's markup as the writer indents it, with room to spare.
constexpr std::size_t kElementMarkup = 32;
// A byte that goes out as an entity reference: "&amp;", "&#13;"... at most six bytes.
constexpr std::size_t kReferenceBytes = 6;
// A byte of a character that goes out one byte at a time, as a private-use character.
constexpr std::size_t kByteCharacterBytes = 3;

}  // namespace

const TrashUninstallerHistory::Budget TrashUninstallerHistory::kBudget{
    platform::kPlistMaxFileBytes / 2, platform::kPlistBounds.maxValues / 2};

TrashUninstallerHistory::TrashUninstallerHistory(platform::StringArray stored, Budget budget)
    : stored_(std::move(stored)), budget_(budget) {}

void TrashUninstallerHistory::SawApplication(std::string name, int index) {
    // Find can answer a position whose text differs in bytes. The name is then copied, yet the
    // application still counts as known.
    const std::size_t at = stored_.Find(name);
    const bool known = at != platform::TextSet::npos;
    if (known && stored_.Texts()[at] == name) {
        seen_.push_back(Seen{index, known, true, at});
    } else {
        names_.push_back(std::move(name));
        seen_.push_back(Seen{index, known, false, names_.size() - 1});
    }
}

const std::string& TrashUninstallerHistory::NameOf(const Seen& seen) const {
    return seen.nameStored ? stored_.Texts()[seen.name] : names_[seen.name];
}

TrashUninstallerHistory::Outcome TrashUninstallerHistory::Record() {
    std::vector<bool> kept(seen_.size(), false);
    std::size_t bytes = 0;
    std::size_t names = 0;
    // bytes never exceeds budget_.bytes, so the subtraction cannot wrap. Example: with a budget of
    // 100 and 80 used, a 30-byte name is skipped, but a later 15-byte name still fits.
    auto keep = [&](std::size_t i) {
        std::size_t size = WrittenBytesAtMost(NameOf(seen_[i]));
        if (names < budget_.names && size <= budget_.bytes - bytes) {
            kept[i] = true;
            bytes += size;
            ++names;
        }
    };
    // Two passes, so that remembered names claim the budget before new ones. Listing order holds
    // within each pass.
    for (bool known : {true, false}) {
        for (std::size_t i = 0; i < seen_.size(); ++i) {
            if (seen_[i].known == known) {
                keep(i);
            }
        }
    }
    Outcome outcome;
    // Walked backwards, so that newApplications lists the last new application first.
    for (std::size_t i = seen_.size(); i-- > 0;) {
        if (kept[i] && !seen_[i].known) {
            outcome.newApplications.push_back(seen_[i].index);
        }
    }
    const std::vector<std::string>& stored = stored_.Texts();
    // A count mismatch settles the comparison at once. Otherwise the kept names are matched
    // against the stored ones in listing order.
    outcome.namesAsStored = names == stored.size();
    for (std::size_t i = 0, k = 0; outcome.namesAsStored && i < seen_.size(); ++i) {
        if (kept[i]) {
            outcome.namesAsStored = NameOf(seen_[i]) == stored[k++];
        }
    }
    if (outcome.namesAsStored) {
        // When they match, the stored texts are taken whole instead of rebuilt.
        outcome.names = stored_.TakeTexts();
    } else {
        outcome.names.reserve(names);
        for (std::size_t i = 0; i < seen_.size(); ++i) {
            if (kept[i]) {
                const Seen& seen = seen_[i];
                // Stored names are copied from the const list. Names of our own are moved, since
                // names_ is cleared below.
                outcome.names.push_back(seen.nameStored ? stored[seen.name]
                                                        : std::move(names_[seen.name]));
            }
        }
    }
    seen_.clear();
    names_.clear();
    return outcome;
}

// Example: "A&é", with é as two UTF-8 bytes, counts 32 + 1 + 6 + 3 + 3 = 45.
std::size_t TrashUninstallerHistory::WrittenBytesAtMost(const std::string& name) {
    std::size_t bytes = kElementMarkup;
    for (unsigned char c : name) {
        if (c >= 0x80) {
            bytes += kByteCharacterBytes;
        } else if (c < 0x20 || c == 0x7F || c == '&' || c == '<' || c == '>' || c == '"' ||
                   c == '\'') {
            bytes += kReferenceBytes;
        } else {
            ++bytes;
        }
    }
    return bytes;
}
