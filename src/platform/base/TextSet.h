#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A set of texts that holds a text when it holds one equal to it ignoring letter case, as
// TextEquals and IndexOf compare. It keeps the texts as given and, beside them, a sorted hash of
// each one's case-folded form, so that a look-up takes little time however many texts the set
// holds, and the set takes little more room than its texts.
class TextSet {
  public:
    TextSet() = default;
    explicit TextSet(std::vector<std::string> texts);

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    bool Contains(const std::string& text) const { return Find(text) != npos; }
    // The position among Texts of a text of the same bytes, else of one equal ignoring case;
    // npos when the set holds none.
    std::size_t Find(const std::string& text) const;
    // The texts, in the order given, duplicates and all.
    const std::vector<std::string>& Texts() const { return texts_; }
    // The texts taken out; the set is empty afterwards.
    std::vector<std::string> TakeTexts();

  private:
    std::vector<std::string> texts_;
    // The hash of a text's folded form and the text's index, by hash.
    std::vector<std::pair<std::size_t, std::size_t>> folded_;
};

}  // namespace platform
