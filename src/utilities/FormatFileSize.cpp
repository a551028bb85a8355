/*
 * Formats a byte count for display. FormatFileSize takes the absolute value, and when sizeKind is
 * 0 it lets AutomaticKind choose a decimal unit. WriteKind divides by the unit's base raised to
 * its power and formats the result with the unit's pattern. Afterwards the single decimal is kept
 * or dropped.
 */
#include "utilities/FormatFileSize.h"

#include "platform/base/Text.h"

namespace FolderItemExtension {
namespace {

constexpr char kWholePattern[] = "-###,###,###,###,###,###,##0";
constexpr char kOneDecimalPattern[] = "-###,###,###,###,###,###,##0.0";

struct Unit {
    double base;
    int power;
    const char* pattern;
    const char* text;
};

// Indexed by sizeKind 2 to 9; kind 1 (bytes) is written apart.
constexpr Unit kUnits[] = {
    {1000, 1, kWholePattern, " KB"},      {1024, 1, kWholePattern, " KiB"},
    {1000, 2, kOneDecimalPattern, " MB"}, {1024, 2, kOneDecimalPattern, " MiB"},
    {1000, 3, kOneDecimalPattern, " GB"}, {1024, 3, kOneDecimalPattern, " GiB"},
    {1000, 4, kOneDecimalPattern, " TB"}, {1024, 4, kOneDecimalPattern, " TiB"},
};

// Only the decimal kinds 1, 2, 4, 6 and 8 are chosen; for example 1500000 is below 1000000000 and
// gives 4, which is MB.
int AutomaticKind(double magnitude) {
    if (magnitude < 1000) {
        return 1;
    }
    if (magnitude < 1000000) {
        return 2;
    }
    if (magnitude < 1000000000) {
        return 4;
    }
    if (magnitude < 1000000000000) {
        return 6;
    }
    return 8;
}

std::string WriteKind(double magnitude, int kind) {
    if (kind == 1) {
        // Example: 1 gives "1 byte"; 0 and 2 take the plural "bytes".
        return platform::Format(magnitude, kWholePattern) + " byte" + (magnitude == 1 ? "" : "s");
    }
    // Kinds outside 1 to 9 give an empty string.
    if (kind < 2 || kind > 9) {
        return "";
    }
    const Unit& unit = kUnits[kind - 2];
    double quotient = magnitude;
    // Example: kind 4 with 1500000 divides by 1000 twice to reach 1.5, written "1.5 MB".
    for (int i = 0; i < unit.power; ++i) {
        quotient = quotient / unit.base;
    }
    return platform::Format(quotient, unit.pattern) + unit.text;
}

}  // namespace

std::string FormatFileSize(double bytes, int sizeKind, bool keepDecimal) {
    // -1 marks an unknown size and is written "--"; any other negative is written by its
    // magnitude.
    if (bytes == -1) {
        return "--";
    }
    double magnitude = platform::Abs(bytes);
    std::string text = WriteKind(magnitude, sizeKind == 0 ? AutomaticKind(magnitude) : sizeKind);
    // Only text holding a period, which comes from the one-decimal units, is changed.
    if (platform::InStr(0, text, ".") != 0) {
        if (keepDecimal) {
            // Example: "2.0 MB" becomes "2 MB", while "1.5 MB" stays as it is.
            text = platform::Replace(text, ".0 ", " ");
        } else {
            // Example: "1.5 MB" becomes "1 MB". The part before the period is joined to the unit
            // word, so the fraction is cut off, not rounded.
            text = platform::NthField(text, ".", 1) + " " + platform::NthField(text, " ", 2);
        }
    }
    return text;
}

}  // namespace FolderItemExtension
