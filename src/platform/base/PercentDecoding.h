#pragma once

#include <string>

namespace platform {

// The text with every "%XX" of two hexadecimal digits replaced by that byte; a "%" without two
// digits after it stays as it is.
std::string PercentDecoded(const std::string& text);

}  // namespace platform
