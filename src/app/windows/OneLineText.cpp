#include "app/windows/OneLineText.h"

#include <string_view>

#include "platform/base/Utf8.h"

namespace {

constexpr char32_t kBreaking[] = {
    0x2028,  // line separator
    0x2029,  // paragraph separator
    0xFDD0,  // Qt's frame marks: a text document starts a new block at each
    0xFDD1,
};

// The embeddings, overrides and isolates: dropped, since one in a name could turn the sentence
// around it.
constexpr std::string_view kDirectional[] = {
    "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",  // embeddings, overrides, their end
    "\u2066", "\u2067", "\u2068", "\u2069",            // isolates and their end
};

// The length of a directional control at the start of rest; 0 when there is none.
std::size_t DirectionalLength(std::string_view rest) {
    for (std::string_view directional : kDirectional) {
        if (rest.substr(0, directional.size()) == directional) {
            return directional.size();
        }
    }
    return 0;
}

// The length of a line-breaking or control character at the start of rest; 0 when there is none.
std::size_t BreakingLength(std::string_view rest) {
    auto byte = static_cast<unsigned char>(rest[0]);
    if (byte < 0x20 || byte == 0x7F) {
        return 1;
    }
    const platform::Utf8Character character = platform::DecodeUtf8At(rest, 0);
    if (!character.Valid()) {
        return 0;
    }
    // U+0080 to U+009F, the C1 controls, among them the next-line character U+0085.
    if (character.codePoint >= 0x80 && character.codePoint <= 0x9F) {
        return character.length;
    }
    for (char32_t breaking : kBreaking) {
        if (character.codePoint == breaking) {
            return character.length;
        }
    }
    return 0;
}

}  // namespace

std::string OneLineText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t length = DirectionalLength(rest);
        if (length > 0) {
            rest.remove_prefix(length);
            continue;
        }
        length = BreakingLength(rest);
        if (length > 0) {
            out.push_back(' ');
        } else {
            out.push_back(rest[0]);
            length = 1;
        }
        rest.remove_prefix(length);
    }
    return out;
}
