#pragma once

#include <string>

// The text as one line of window text: every character that breaks a line in the window system
// or is a control character (C0, DEL, C1, the line and paragraph separators, and the two
// characters that Qt's text documents take as frame marks) becomes a space. Everything else,
// bytes that are not UTF-8 included, stays as it is.
std::string OneLineText(const std::string& text);
