#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace platform {

// A set of texts that holds a text when it holds one equal to it ignoring letter case, as
// TextEquals and IndexOf compare: each text is kept in its case-folded form, so that a look-up
// takes the same time however many texts the set holds.
class TextSet {
  public:
    TextSet() = default;
    explicit TextSet(const std::vector<std::string>& texts);

    void Insert(const std::string& text);
    bool Contains(const std::string& text) const;

  private:
    std::unordered_set<std::string> folded_;
};

}  // namespace platform
