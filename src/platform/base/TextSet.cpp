#include "platform/base/TextSet.h"

#include <algorithm>
#include <functional>

#include "platform/base/Text.h"

namespace platform {

namespace {

std::size_t HashOf(const std::string& folded) {
    return std::hash<std::string>{}(folded);
}

}  // namespace

// Folding keeps bytes that are not valid UTF-8 as they are and writes every folded character in
// its one UTF-8 form, so two texts fold to the same bytes exactly when TextEquals holds. Equal
// hashes only point at the texts to compare.
TextSet::TextSet(std::vector<std::string> texts) : texts_(std::move(texts)) {
    folded_.reserve(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        folded_.emplace_back(HashOf(FoldCase(texts_[i])), i);
    }
    std::sort(folded_.begin(), folded_.end());
}

std::size_t TextSet::Find(const std::string& text) const {
    const std::string folded = FoldCase(text);
    const std::size_t hash = HashOf(folded);
    auto at =
        std::lower_bound(folded_.begin(), folded_.end(), std::make_pair(hash, std::size_t{0}));
    std::size_t found = npos;
    for (; at != folded_.end() && at->first == hash; ++at) {
        const std::string& candidate = texts_[at->second];
        if (candidate == text) {
            return at->second;
        }
        if (found == npos && FoldCase(candidate) == folded) {
            found = at->second;
        }
    }
    return found;
}

std::vector<std::string> TextSet::TakeTexts() {
    folded_.clear();
    return std::move(texts_);
}

}  // namespace platform
