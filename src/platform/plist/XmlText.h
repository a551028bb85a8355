#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The length of the character of a text at a byte position when it is valid UTF-8 and a
// character XML 1.0 can hold, with its code point; 0 when it is neither.
std::size_t XmlCharacterAt(const std::string& text, std::size_t at, std::uint32_t& codePoint);

// Texts a file holds. A file holds only characters XML 1.0 can hold, so every other byte of a
// text (a byte of invalid UTF-8, a control character but tab and line feed, U+FFFE, U+FFFF) goes
// out as the private-use character U+F700 + the byte, and so does each byte of a carriage return
// (which an XML reader turns into a line feed) and of a character already in U+F700 to U+F7FF.
// Reading turns every character of that range back into its byte, so any text comes back as it
// went out, and a text written raw by an older writer reads as it was.
std::string TextForFile(const std::string& text);
// Whether a text holds nothing TextForFile or TextFromFile would change.
bool KeptAsItIsInFiles(const std::string& text);
std::string TextFromFile(const std::string& text);

}  // namespace platform
