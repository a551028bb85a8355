#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

// Preference files as the main application and the helper keep them: an XML property list of
// one dictionary. A date is a real, its TotalSeconds.
using PlistEntry = std::variant<bool, double, std::string>;

void WritePlistFile(const std::string& path, const std::map<std::string, PlistEntry>& entries);

// The real number under key, or nothing when the file, the key or a real there is missing.
std::optional<double> ReadPlistReal(const std::string& path, const std::string& key);
