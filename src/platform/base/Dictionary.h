#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Variant.h"

namespace platform {

// The framework's dictionary: pairs of variants in the order they were first set. Two String
// keys are the same key when they are equal ignoring case.
class Dictionary {
  public:
    int Count() const { return static_cast<int>(pairs_.size()); }
    // The key at a 0-based index; raises RuntimeException outside 0 to Count - 1.
    const Variant& Key(int index) const;
    // Raises RuntimeException when there is no such key.
    const Variant& Value(const Variant& key) const;
    // Adds the pair, or replaces the value of an equal key.
    void SetValue(const Variant& key, const Variant& value);
    bool HasKey(const Variant& key) const;
    Variant Lookup(const Variant& key, const Variant& fallback) const;

  private:
    std::vector<std::pair<Variant, Variant>> pairs_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform
