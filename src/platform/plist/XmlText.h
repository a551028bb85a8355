#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The length of the character of a text at a byte position when it is valid UTF-8 and a
// character XML 1.0 can hold, with its code point; 0 when it is neither.
std::size_t XmlCharacterAt(const std::string& text, std::size_t at, std::uint32_t& codePoint);

// Texts a file holds. A file holds only characters XML 1.0 can hold, so every other byte of a
// text (a byte of invalid UTF-8, a control character but tab, line feed and carriage return,
// U+FFFE, U+FFFF) goes out as the private-use character U+F700 + the byte, and so does each byte
// of a character already in U+F700 to U+F7FF. (A carriage return is written as a character
// reference, which an XML reader keeps.) Reading turns that range back into bytes where the text
// is one TextForFile writes, so any text comes back as it went out, a text written raw by an
// older writer reads as it was, and any other program's text stays what it is.
std::string TextForFile(const std::string& text);
std::string TextFromFile(std::string text);
// Whether a file holds the text as it is: every character one XML 1.0 can hold.
bool XmlHoldsAsItIs(const std::string& text);

}  // namespace platform
