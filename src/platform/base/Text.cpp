/*
 * Compares, searches and formats UTF-8 text. Case-blind work decodes each text into code points,
 * maps every code point through Fold, and compares the vectors. Bytes that are not valid UTF-8
 * become code points above Unicode's range, so they pass through Fold and Encode unchanged. Fold
 * lowercases ASCII itself and uses the C library's C.UTF-8 tables for everything else, so results
 * do not follow the user's locale. Replace and NthField match bytes exactly.
 */
#include "platform/base/Text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/Utf8.h"

namespace platform {
namespace {

// Code points above Unicode's range stand for bytes that are not valid UTF-8, so that such bytes
// compare as themselves.
constexpr char32_t kInvalidByteBase = 0x110000;

std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Utf8Character character = DecodeUtf8At(text, i);
        if (character.Valid()) {
            out.push_back(character.codePoint);
            i += character.length;
        } else {
            // For example, a lone byte 0xFF becomes 0x110000 + 0xFF = 0x1100FF, and no other byte
            // or character maps there.
            out.push_back(kInvalidByteBase + static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

void Encode(char32_t cp, std::string& out) {
    if (cp >= kInvalidByteBase) {
        out.push_back(static_cast<char>(cp - kInvalidByteBase));
    } else {
        AppendUtf8(out, cp);
    }
}

// The C.UTF-8 tables of the C library, whatever locale the user has chosen.
locale_t UnicodeLocale() {
    // Made once and kept for the life of the program. If C.UTF-8 is unavailable, newlocale gives
    // (locale_t)0.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

char32_t Fold(char32_t cp) {
    // ASCII is folded directly, without a call into the C library.
    if (cp < 0x80) {
        return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    }
    locale_t locale = UnicodeLocale();
    if (cp >= kInvalidByteBase || locale == static_cast<locale_t>(0)) {
        return cp;
    }
    // Upper then lower, so that variants such as final sigma or the long s meet their letter.
    auto upper = towupper_l(static_cast<wint_t>(cp), locale);
    return static_cast<char32_t>(towlower_l(upper, locale));
}

std::vector<char32_t> Folded(const std::string& text) {
    std::vector<char32_t> cps = Decode(text);
    for (char32_t& cp : cps) {
        cp = Fold(cp);
    }
    return cps;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

}  // namespace

bool TextEquals(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    // Equal bytes skip decoding. Otherwise the folded vectors are compared element by element,
    // invalid bytes included.
    return Folded(a) == Folded(b);
}

std::string FoldCase(const std::string& text) {
    std::string out;
    // Most names are ASCII, and a Trash of many thousands folds each of them.
    if (IsAscii(text)) {
        out.resize(text.size());
        std::transform(text.begin(), text.end(), out.begin(), FoldAscii);
        return out;
    }
    // Reserve is only a hint, since a folded character's UTF-8 form can differ in length from the
    // original.
    out.reserve(text.size());
    for (char32_t cp : Folded(text)) {
        Encode(cp, out);
    }
    return out;
}

int InStr(int start, const std::string& source, const std::string& find) {
    std::vector<char32_t> haystack = Folded(source);
    std::vector<char32_t> needle = Folded(find);
    // Positions count code points, not bytes. A start of 0, 1 or less is index 0, and a start of 3
    // is index 2. For example, InStr(1, "Hello World", "WORLD") gives 7.
    size_t from = start > 1 ? static_cast<size_t>(start - 1) : 0;
    // An empty find, or one longer than the source, gives 0. A start past the end gives 0 because
    // the loop never runs.
    if (needle.empty() || haystack.size() < needle.size()) {
        return 0;
    }
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<long>(i))) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

std::string Replace(const std::string& source, const std::string& oldText,
                    const std::string& newText) {
    // Without this check, find("") would match at 0 and put newText in front of the source.
    if (oldText.empty()) {
        return source;
    }
    // Matching is byte for byte and heeds letter case, unlike InStr.
    size_t at = source.find(oldText);
    if (at == std::string::npos) {
        return source;
    }
    std::string out = source;
    out.replace(at, oldText.size(), newText);
    return out;
}

std::string NthField(const std::string& text, const std::string& separator, int field) {
    if (field < 1) {
        return "";
    }
    if (separator.empty()) {
        // With no separator the whole text is the only field.
        return field == 1 ? text : "";
    }
    size_t begin = 0;
    // Each pass skips one separator. For example, NthField("a,b,,c", ",", 4) moves begin to 2, 4
    // and then 5 and gives "c"; field 3 stops at begin 4 with the next separator also at 4, so it
    // gives "".
    for (int i = 1; i < field; ++i) {
        size_t at = text.find(separator, begin);
        if (at == std::string::npos) {
            return "";
        }
        begin = at + separator.size();
    }
    size_t end = text.find(separator, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string Join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += items[i];
    }
    return out;
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i) {
        // Uses TextEquals, so the first case-blind match wins.
        if (TextEquals(items[i], text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

double Abs(double value) {
    return std::fabs(value);
}

std::string Format(double value, const std::string& pattern) {
    size_t point = pattern.find('.');
    // The decimals are every character after the first "."; for example, "-###,##0.0" gives 1.
    int decimals = point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    bool grouped = pattern.find(',') != std::string::npos;

    // Not printf: Qt sets LC_NUMERIC from the environment when it starts, and the C library
    // would then write "5,2" where the pattern says "5.2".
    char buffer[512];
    // Writes the magnitude only; the sign is added at the end. A failure, for instance a buffer
    // too small, gives "".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return "";
    }
    std::string digits(buffer, end);
    // A value that rounds to zero is written without its sign.
    bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::string fraction;
    if (size_t dot = digits.find('.'); dot != std::string::npos) {
        fraction = digits.substr(dot);
        digits.resize(dot);
    }
    if (grouped) {
        std::string withGroups;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes before each digit that has a multiple of three digits after it. For
            // example, "1234567" (7 digits) gets commas before indexes 1 and 4, giving
            // "1,234,567".
            if (i > 0 && (digits.size() - i) % 3 == 0) {
                withGroups.push_back(',');
            }
            withGroups.push_back(digits[i]);
        }
        digits = withGroups;
    }
    return (negative ? "-" : "") + digits + fraction;
}

}  // namespace platform
