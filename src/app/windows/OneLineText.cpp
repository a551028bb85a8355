#include "app/windows/OneLineText.h"

#include <string_view>

namespace {

// UTF-8 lead bytes never occur inside another character, so these match whole characters only.
constexpr std::string_view kBreaking[] = {
    "\u2028",  // line separator
    "\u2029",  // paragraph separator
    "\uFDD0",  // Qt's frame marks: a text document starts a new block at each
    "\uFDD1",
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
    // U+0080 to U+009F, the C1 controls, among them the next-line character U+0085.
    if (byte == 0xC2 && rest.size() >= 2) {
        auto next = static_cast<unsigned char>(rest[1]);
        if (next >= 0x80 && next <= 0x9F) {
            return 2;
        }
    }
    for (std::string_view breaking : kBreaking) {
        if (rest.substr(0, breaking.size()) == breaking) {
            return breaking.size();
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
