/*
 * Starts programs and times them, and gives the benchmarks their scratch folders, files and
 * statistics. Program keeps its arguments and environment as strings with pointer arrays into
 * them, and sends the child's standard output and error to /dev/null. Each Start spawns one run,
 * waits for it, and returns its wall time and peak resident size; any spawn failure or nonzero
 * exit ends the calling program. ScratchFolder makes a fresh folder under the temporary folder and
 * removes it, with everything in it, when destroyed.
 */
#include "support/BenchRun.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

Program::Program(std::vector<std::string> arguments, std::vector<std::string> environment)
    : arguments_(std::move(arguments)), environment_(std::move(environment)) {
    for (std::string& a : arguments_) {
        argv_.push_back(a.data());
    }
    argv_.push_back(nullptr);
    for (std::string& e : environment_) {
        envp_.push_back(e.data());
    }
    envp_.push_back(nullptr);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
}

Program::~Program() {
    posix_spawn_file_actions_destroy(&actions_);
}

Program::Run Program::Start() {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv_[0], &actions_, nullptr, argv_.data(), envp_.data()) != 0) {
        std::perror(argv_[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    // wait4 fills usage with the child's own resource figures, ru_maxrss among them, which Linux
    // gives in kilobytes.
    wait4(pid, &status, 0, &usage);
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit with 0\n", argv_[0]);
        std::exit(1);
    }
    // The peak is at least the spawning process's own, which stays far below what is measured.
    return Run{std::chrono::duration<double>(elapsed).count(), usage.ru_maxrss};
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "s4h-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string PlistWithDictionary(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH stands for the current folder; with no PATH at all, /usr/bin and
        // /bin are searched, and an empty string comes back when nothing is found.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Empty input gives 0; an even count takes the upper middle, e.g. index 2 of 4.
    return values.empty() ? 0 : values[values.size() / 2];
}

double Minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace bench
