#include "platform/files/EnvironmentHome.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::optional<std::string> NormalisedAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

}  // namespace

std::optional<std::string> EnvironmentHome() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? NormalisedAbsolutePath(home) : std::nullopt;
}

}  // namespace platform
