#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as RFC 3629 has it: one to four bytes a character, no overlong form, no surrogate,
// nothing above U+10FFFF.
namespace platform {

// One character read from a text.
struct Utf8Character {
    char32_t codePoint = 0;
    // The bytes it takes; 0 when the bytes there are no UTF-8 character.
    std::size_t length = 0;

    bool Valid() const { return length != 0; }
};

// The character that begins at byte at of text (at < text.size()). Not valid for a stray
// continuation byte, a byte that begins no character, a character cut short by the end of the
// text, an overlong form, a surrogate or a value above U+10FFFF.
Utf8Character DecodeUtf8At(std::string_view text, std::size_t at);

// Appends the bytes of the code point (at most U+10FFFF) to text.
void AppendUtf8(std::string& text, char32_t codePoint);

// True for a byte that continues a character and never begins one.
constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes of the character that this lead byte announces: 1 to 4; 1 for a byte that begins no
// character.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
    return lead >= 0xF0 && lead <= 0xF7   ? 4
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xC0 && lead <= 0xDF ? 2
                                          : 1;
}

}  // namespace platform
