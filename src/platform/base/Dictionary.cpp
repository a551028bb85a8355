/*
 * Keeps key/value pairs in insertion order in pairs_ and finds them through index_, which maps
 * each key's Identity text to its position in pairs_. Identity decides which keys count as equal.
 */
#include "platform/base/Dictionary.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Text.h"

namespace platform {

namespace {

// One text for every key that the dictionary takes as the same key.
std::string Identity(const Variant& key) {
    // Each kind gets its own prefix, so 1, true and "1" stay different keys. A 32-bit and a 64-bit
    // integer of equal value share "i:" and so count as one key; strings compare with case folded.
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "nil";
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? "b:1" : "b:0";
            } else if constexpr (std::is_same_v<T, std::int32_t> ||
                                 std::is_same_v<T, std::int64_t>) {
                return "i:" + std::to_string(held);
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // Floats are widened to double and the raw bits become the text, so 0.5f and 0.5
                // match while 0.0 and -0.0 differ.
                double number = held;
                char bits[sizeof number];
                std::memcpy(bits, &number, sizeof number);
                return "d:" + std::string(bits, sizeof bits);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "s:" + FoldCase(held);
            } else if constexpr (std::is_same_v<T, Color>) {
                return "c:" + std::to_string(held.rgb);
            } else {
                // Any other held kind is keyed by the address it holds, so two distinct objects
                // with equal contents are different keys.
                char address[32];
                std::snprintf(address, sizeof address, "p:%p",
                              static_cast<const void*>(held.get()));
                return address;
            }
        },
        key.Value());
}

}  // namespace

const Variant& Dictionary::Key(int index) const {
    if (index < 0 || index >= Count()) {
        throw RuntimeException("Dictionary index out of bounds");
    }
    return pairs_[static_cast<std::size_t>(index)].first;
}

const Variant& Dictionary::Value(const Variant& key) const {
    auto found = index_.find(Identity(key));
    if (found == index_.end()) {
        throw RuntimeException("Dictionary has no such key");
    }
    return pairs_[found->second].second;
}

void Dictionary::SetValue(const Variant& key, const Variant& value) {
    // try_emplace records the next position only for a new identity. An existing key keeps its
    // place and its first-stored key object; only the value is replaced.
    auto [found, added] = index_.try_emplace(Identity(key), pairs_.size());
    if (added) {
        pairs_.emplace_back(key, value);
    } else {
        pairs_[found->second].second = value;
    }
}

bool Dictionary::HasKey(const Variant& key) const {
    return index_.count(Identity(key)) != 0;
}

Variant Dictionary::Lookup(const Variant& key, const Variant& fallback) const {
    auto found = index_.find(Identity(key));
    return found == index_.end() ? fallback : pairs_[found->second].second;
}

}  // namespace platform
