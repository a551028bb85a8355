#pragma once

#include <string>

namespace FolderItemExtension {

// A byte count as a user reads it: sizeKind 0 picks a decimal unit, 1 to 9 fix bytes, KB, KiB,
// MB, MiB, GB, GiB, TB or TiB; keepDecimal keeps one decimal unless it is a bare ".0".
std::string FormatFileSize(double bytes, int sizeKind, bool keepDecimal);

}  // namespace FolderItemExtension
