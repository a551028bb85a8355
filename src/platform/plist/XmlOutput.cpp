/*
 * Rewrites libplist's XML output in one pass. The text of each date element gets a four-digit
 * year, clamped to 0001 through 9999, and each raw carriage return becomes "&#13;". Dates are
 * counted in order, so the n-th one is matched with early[n]. Every other byte is copied as it is.
 */
#include "platform/plist/XmlOutput.h"

#include <charconv>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kFirstDate = "0001-01-01T00:00:00Z";
constexpr std::string_view kLastDate = "9999-12-31T23:59:59Z";
constexpr std::string_view kDateOpen = "<date>";
constexpr std::string_view kDateClose = "</date>";

// A date as libplist writes it, "-?Y+-MM-DDTHH:MM:SSZ", with a year of four digits; the first or
// last date for one beyond them or no date at all.
std::string FourDigitYear(std::string_view text, bool early) {
    const bool negative = !text.empty() && text[0] == '-';
    const char* first = text.data() + (negative ? 1 : 0);
    const char* last = text.data() + text.size();
    long long year = 0;
    const auto [end, error] = std::from_chars(first, last, year);
    const std::string_view rest(end, static_cast<std::size_t>(last - end));
    // Any text not shaped as a year followed by the 16 characters "-MM-DDTHH:MM:SSZ" is replaced
    // whole. This includes a year too large for long long, where from_chars reports out of range.
    // It becomes the first date when early marks it, and the last date otherwise.
    if (error != std::errc() || end == first || rest.size() != kFirstDate.size() - 4 ||
        rest[0] != '-') {
        return std::string(early ? kFirstDate : kLastDate);
    }
    // A signed or nonpositive year clamps low. For example, "-5-03-01T00:00:00Z" becomes
    // "0001-01-01T00:00:00Z".
    if (negative || year < 1) {
        return std::string(kFirstDate);
    }
    if (year > 9999) {
        return std::string(kLastDate);
    }
    char digits[4];
    // The year here is 1 to 9999, so it fits in four digits. It is zero-padded: year 1 gives
    // "0001", followed by the unchanged rest.
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, year).ptr;
    const std::size_t count = static_cast<std::size_t>(digitsEnd - digits);
    std::string out(4 - count, '0');
    out.append(digits, count);
    return out.append(rest);
}

}  // namespace

std::string XmlForEveryReader(std::string xml, const std::vector<bool>& early) {
    std::string out;
    out.reserve(xml.size() + 64);
    std::size_t dates = 0;
    for (std::size_t i = 0; i < xml.size();) {
        // Outside a string a "<" is markup: libplist writes a text's "<" as "&lt;".
        if (xml.compare(i, kDateOpen.size(), kDateOpen) == 0) {
            const std::size_t from = i + kDateOpen.size();
            const std::size_t to = xml.find(kDateClose, from);
            // A date element that is never closed is not rewritten; its bytes are copied one by
            // one below.
            if (to != std::string::npos) {
                // Dates beyond the length of early count as not early.
                const bool before = dates < early.size() && early[dates];
                ++dates;
                out.append(kDateOpen);
                out.append(FourDigitYear(std::string_view(xml).substr(from, to - from), before));
                out.append(kDateClose);
                i = to + kDateClose.size();
                continue;
            }
        }
        if (xml[i] == '\r') {
            out.append("&#13;");
        } else {
            out += xml[i];
        }
        ++i;
    }
    return out;
}

}  // namespace platform
