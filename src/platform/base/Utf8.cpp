/*
 * Reads and writes one UTF-8 character at a time. DecodeUtf8At rebuilds a code point from a lead
 * byte and its continuation bytes and refuses every form the RFC rules out. AppendUtf8 writes the
 * shortest byte form of a code point.
 */
#include "platform/base/Utf8.h"

namespace platform {

Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // Bytes F8 to FF have a sequence length of 1. Without this check they would decode as U+0000
    // of length 1.
    if (IsUtf8Continuation(lead) || lead > 0xF7) {
        return {};
    }
    const std::size_t length = Utf8SequenceLength(lead);
    // The precondition at < text.size() keeps this subtraction from wrapping.
    if (text.size() - at < length) {
        return {};
    }
    // Both tables are indexed by sequence length: the bits a lead byte contributes, and the least
    // value that length may carry.
    constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t c = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(byte(i))) {
            return {};
        }
        c = c << 6 | (byte(i) & 0x3F);
    }
    // For example, C0 80 builds 0, below the two-byte least of 0x80, so it is refused as overlong.
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {};
    }
    return {c, length};
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // At most U+10FFFF, c >> 18 is at most 4, so the lead byte stays within F0 to F4.
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace platform
