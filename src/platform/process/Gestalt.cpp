#include "platform/process/Gestalt.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/Text.h"

namespace platform {
namespace {

constexpr std::streamsize kMaximumOsReleaseSize = 64 * 1024;

class OsReleaseFile : public OsRelease {
  public:
    std::optional<std::string> Contents() override {
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            std::ifstream file(path, std::ios::binary);
            if (file) {
                std::string text(static_cast<std::size_t>(kMaximumOsReleaseSize), '\0');
                file.read(text.data(), kMaximumOsReleaseSize);
                text.resize(static_cast<std::size_t>(file.gcount()));
                return text;
            }
        }
        return std::nullopt;
    }
};

std::string Unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// The number that a version part starts with; none when it starts with no digit.
std::optional<int> LeadingNumber(const std::string& part) {
    if (part.empty() || part[0] < '0' || part[0] > '9') {
        return std::nullopt;
    }
    int number = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            break;
        }
        number = std::min(number * 10 + (c - '0'), 1000);
    }
    return number;
}

}  // namespace

template <>
OsRelease& Service<OsRelease>::Real() {
    static OsReleaseFile file;
    return file;
}

std::optional<std::int32_t> SystemVersionOf(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    std::string line;
    std::string version;
    while (std::getline(lines, line)) {
        if (line.rfind("VERSION_ID=", 0) == 0) {
            version = Unquoted(line.substr(11));
        }
    }
    std::optional<int> major = LeadingNumber(NthField(version, ".", 1));
    if (!major.has_value()) {
        return std::nullopt;
    }
    int first = std::min(*major, 99);
    int minor = std::min(LeadingNumber(NthField(version, ".", 2)).value_or(0), 9);
    int patch = std::min(LeadingNumber(NthField(version, ".", 3)).value_or(0), 9);
    return (first / 10) << 12 | (first % 10) << 8 | minor << 4 | patch;
}

}  // namespace platform

namespace System {

bool Gestalt(const std::string& selector, std::int32_t& result) {
    if (selector != "sysv") {
        return false;
    }
    std::optional<std::string> osRelease = platform::Service<platform::OsRelease>::Get().Contents();
    if (!osRelease.has_value()) {
        return false;
    }
    std::optional<std::int32_t> version = platform::SystemVersionOf(*osRelease);
    if (!version.has_value()) {
        return false;
    }
    result = *version;
    return true;
}

}  // namespace System
