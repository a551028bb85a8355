#include "platform/base/TextSet.h"

#include "platform/base/Text.h"

namespace platform {

// Folding keeps bytes that are not valid UTF-8 as they are and writes every folded character in
// its one UTF-8 form, so two texts fold to the same bytes exactly when TextEquals holds.
TextSet::TextSet(const std::vector<std::string>& texts) {
    folded_.reserve(texts.size());
    for (const std::string& text : texts) {
        Insert(text);
    }
}

void TextSet::Insert(const std::string& text) {
    folded_.insert(FoldCase(text));
}

bool TextSet::Contains(const std::string& text) const {
    return folded_.count(FoldCase(text)) != 0;
}

}  // namespace platform
