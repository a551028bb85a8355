/*
 * Manages a per-test folder and plain whole-file I/O. The constructor creates a unique folder from
 * a mkdtemp pattern. The destructor gives every folder owner rights again and then deletes the
 * tree. WriteFile and ReadFile move bytes unchanged in binary mode.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "s4h-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why pattern.data() is passed and
    // pattern is then kept as the path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing. Any error ends the walk, and the
    // removal is still attempted.
    std::error_code error;
    // Tests may leave folders without rights; give them back so that everything goes.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Symlinked folders are skipped, so rights are never changed on anything reached through a
        // link.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    // The root is granted owner rights again on its own, since the walk may not have reached it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Truncates any existing file, and the directories above are created first. A failed open or
    // write sets the stream's failbit, which turns into an exception.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
