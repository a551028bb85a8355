/*
 * Finds the user's home folder: HOME is passed through NormalisedAbsolutePath first, and only when
 * that yields nothing is the password entry of the real user ID consulted and normalised the same
 * way, so both sources come out in one form.
 */
#include "platform/files/EnvironmentHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

std::optional<std::string> PasswordEntryHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit; 4096 bytes is the starting size then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r answers ERANGE while the buffer is too small; it is doubled (4096, 8192, …) until
    // it is at least 1 << 20 bytes, after which the last answer stands and found stays null on any
    // failure or missing entry.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    return NormalisedAbsolutePath(found->pw_dir);
}

}  // namespace

std::optional<std::string> NormalisedAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    // lexically_normal keeps a trailing separator ("/a/b/" stays "/a/b/"), so it is trimmed here,
    // while a bare "/" is kept.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

std::optional<std::string> EnvironmentHome() {
    const char* home = std::getenv("HOME");
    if (std::optional<std::string> named = NormalisedAbsolutePath(home != nullptr ? home : "")) {
        return named;
    }
    return PasswordEntryHome();
}

}  // namespace platform
