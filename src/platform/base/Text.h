#pragma once

#include <string>
#include <vector>

// The framework's text functions. Text is UTF-8; comparisons ignore letter case for all of
// Unicode, the same on every locale.
namespace platform {

inline constexpr char EndOfLine[] = "\n";

// True when the two texts are equal ignoring letter case.
bool TextEquals(const std::string& a, const std::string& b);

// The text with every character replaced by its case-folded form; bytes that are not valid
// UTF-8 are kept as they are.
std::string FoldCase(const std::string& text);

// 1-based character position of the first occurrence of find in source at or after the 1-based
// character position start (0 counts as 1), ignoring case; 0 when there is none.
int InStr(int start, const std::string& source, const std::string& find);

// source with its first occurrence of oldText replaced by newText.
std::string Replace(const std::string& source, const std::string& oldText,
                    const std::string& newText);

// The 1-based field number of text split at every separator; empty beyond the last field.
std::string NthField(const std::string& text, const std::string& separator, int field);

std::string Join(const std::vector<std::string>& items, const std::string& separator);

// 0-based index of the first item equal to text ignoring case; -1 when there is none.
int IndexOf(const std::vector<std::string>& items, const std::string& text);

double Abs(double value);

// The number written as a pattern of the form "-###,##0" or "-###,##0.0": digits grouped by
// threes with "," when the pattern holds one, as many decimals as follow its ".", and a "-" only
// for a negative number.
std::string Format(double value, const std::string& pattern);

}  // namespace platform
