#pragma once

#include <optional>
#include <string>

namespace platform {

// An XML document's bytes as UTF-8 without a byte-order mark, the form the reader parses: UTF-8
// with or without the mark, and UTF-16 of either byte order (told by its mark, or by how "<"
// is laid out when there is none). Nothing when UTF-16 bytes do not convert.
std::optional<std::string> XmlAsUtf8(const std::string& bytes);

}  // namespace platform
