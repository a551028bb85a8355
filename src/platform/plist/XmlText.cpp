#include "platform/plist/XmlText.h"

#include <utility>

#include "platform/base/Utf8.h"

namespace platform {

namespace {

constexpr std::uint32_t kByteCharacters = 0xF700;

bool XmlCharacter(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// How a writer has put a carriage return: as it is (now), or as a byte character (until the
// writer wrote it as a character reference).
enum class CarriageReturn { AsItIs, AsByte };

bool KeptAsItIs(const std::string& text, std::size_t at, std::size_t& length, CarriageReturn cr) {
    std::uint32_t c = 0;
    length = XmlCharacterAt(text, at, c);
    return length != 0 && (c < kByteCharacters || c > kByteCharacters + 0xFF) &&
           (c != 0xD || cr == CarriageReturn::AsItIs);
}

std::string Filed(const std::string& text, CarriageReturn cr) {
    std::string out;
    std::size_t i = 0;
    std::size_t length = 0;
    while (i < text.size() && KeptAsItIs(text, i, length, cr)) {
        i += length;
    }
    if (i == text.size()) {
        return text;
    }
    out.reserve(text.size() + 16);
    out.append(text, 0, i);
    while (i < text.size()) {
        if (KeptAsItIs(text, i, length, cr)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        for (const std::size_t end = i + (length == 0 ? 1 : length); i < end; ++i) {
            AppendUtf8(out, kByteCharacters + static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

}  // namespace

std::size_t XmlCharacterAt(const std::string& text, std::size_t at, std::uint32_t& codePoint) {
    const Utf8Character character = DecodeUtf8At(text, at);
    if (!character.Valid() || !XmlCharacter(character.codePoint)) {
        return 0;
    }
    codePoint = character.codePoint;
    return character.length;
}

bool XmlHoldsAsItIs(const std::string& text) {
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte <= 0x7E) {
            ++i;
            continue;
        }
        const std::size_t length = XmlCharacterAt(text, i, c);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string TextForFile(const std::string& text) {
    return Filed(text, CarriageReturn::AsItIs);
}

std::string TextFromFile(std::string text) {
    // U+F700 to U+F7FF in UTF-8: EF 9C 80 to EF 9F BF.
    std::size_t i = text.find('\xEF');
    if (i == std::string::npos) {
        return text;
    }
    std::string out(text, 0, i);
    bool mapped = false;
    while (i < text.size()) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (at(0) == 0xEF && text.size() - i >= 3 && at(1) >= 0x9C && at(1) <= 0x9F &&
            IsUtf8Continuation(at(2))) {
            out += static_cast<char>((at(1) & 0x03) << 6 | (at(2) & 0x3F));
            mapped = true;
            i += 3;
        } else {
            out += text[i++];
        }
    }
    // Only what a writer of these files writes is read back as bytes: a character of the range
    // that another program wrote for itself (U+F729 alone is no byte ")" of ours) stays itself.
    const bool written = !mapped || Filed(out, CarriageReturn::AsItIs) == text ||
                         Filed(out, CarriageReturn::AsByte) == text;
    return written ? std::move(out) : std::move(text);
}

}  // namespace platform
