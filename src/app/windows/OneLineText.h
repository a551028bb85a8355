#pragma once

#include <string>

// The text as one line of window text: every character that breaks a line in the window system
// or is a control character (C0, DEL, C1, the line and paragraph separators, and the two
// characters that Qt's text documents take as frame marks) becomes a space, and the directional
// controls (U+202A to U+202E, U+2066 to U+2069) are dropped, so that the text cannot reorder the
// sentence it is put in. Everything else, bytes that are not UTF-8 included, stays as it is.
std::string OneLineText(const std::string& text);
