// Cost of one preference write with its flush, and of one read, next to the bare cost of
// writing, fsyncing and renaming a file of the same size in the same folder.
//
//   PreferencesFlush_bench [ITERATIONS] [FOLDER]
//
// FOLDER (default: the system's temporary folder) decides the disk that is measured.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "preferences/CorePreferences.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Body>
double MicrosecondsEach(int iterations, Body body) {
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        body(i);
    }
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    return elapsed.count() / iterations;
}

// What a flush cannot do without: the bytes written, fsynced and renamed over the old file.
void BareReplace(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".bare";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
        std::perror("bare write");
        std::exit(1);
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror("bare rename");
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string parent = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    std::string home = parent + "/prefs-bench-XXXXXX";
    if (::mkdtemp(home.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");

    // A domain as the helper leaves it: its load key, the Trash keys and a list of names.
    CorePreferences::Load();
    platform::StringArray names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("Application " + std::to_string(i) + ".app");
    }
    CorePreferences::SetPrefsValue("TrashUninstallerHistory", names);
    CorePreferences::SetPrefsValue("TrashLastWarnSizeTime", std::make_shared<platform::Date>());

    const double write = MicrosecondsEach(iterations, [](int i) {
        CorePreferences::SetPrefsValue("TrashLastWarnSizeSize", 52428800.0 + i, false);
    });
    double sink = 0;
    const double read = MicrosecondsEach(iterations, [&sink](int) {
        sink += CorePreferences::GetPrefsNumberValue("TrashLastWarnSizeSize");
    });

    const std::string file = home + "/.config/com.velmorsa.Sarventide4Helper.plist";
    const auto size = std::filesystem::file_size(file);
    const std::string bytes(size, 'x');
    const std::string bareFile = home + "/.config/bare.plist";
    const double bare = MicrosecondsEach(iterations, [&](int) { BareReplace(bareFile, bytes); });

    std::printf("file of %ju bytes in %s, %d iterations\n", static_cast<std::uintmax_t>(size),
                parent.c_str(), iterations);
    std::printf("write and flush: %10.1f us   %6.2f x bare\n", write, write / bare);
    std::printf("read:            %10.1f us   %6.2f x bare\n", read, read / bare);
    std::printf("bare replace:    %10.1f us\n", bare);
    std::filesystem::remove_all(home);
    return sink > 0 ? 0 : 1;
}
