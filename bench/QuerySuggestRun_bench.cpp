// Wall time of the helper's "-QuerySuggestRun" road when there is nothing to send, next to a
// plain program that reads one property-list file and exits, over many runs in one go.
//
//   QuerySuggestRun_bench [RUNS]

#include <fcntl.h>
#include <plist/plist.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Date.h"

extern char** environ;

namespace {

const char kReadOnly[] = "--read-plist";

// The plain program: this one, started again with kReadOnly.
int ReadPlist(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    int status = root != nullptr ? 0 : 1;
    plist_free(root);
    return status;
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Seconds of wall time for runs starts of the program, each waited for.
double TimeRuns(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                int runs) {
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envText = environment;
    std::vector<char*> envp;
    for (std::string& e : envText) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            std::perror("posix_spawn");
            std::exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s did not exit with 0\n", argv[0]);
            std::exit(1);
        }
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(elapsed).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kReadOnly) {
        return ReadPlist(argv[2]);
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (runs <= 0) {
        runs = 200;
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "s4h-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path home = pattern;
    Write(home / "Applications/Sarventide.app/Contents/Info.plist",
          Plist("<key>CFBundleIdentifier</key><string>com.velmorsa.Sarventide4</string>\n"));
    // Suggested a moment ago: the run reads its keys, finds nothing to do and quits.
    const std::filesystem::path helperPrefs = home / ".config/com.velmorsa.Sarventide4Helper.plist";
    Write(helperPrefs, Plist("<key>LastSuggestedScanDate</key><real>" +
                             std::to_string(platform::Date().TotalSeconds()) + "</real>\n"));

    std::vector<std::string> environment = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    if (const char* tz = std::getenv("TZ")) {
        environment.push_back(std::string("TZ=") + tz);
    }
    const std::string helper = std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    // One of each first, so that neither pays for a cold cache alone.
    TimeRuns({helper, "-QuerySuggestRun"}, environment, 1);
    TimeRuns({self, kReadOnly, helperPrefs.string()}, environment, 1);
    double helperSeconds = TimeRuns({helper, "-QuerySuggestRun"}, environment, runs);
    double plainSeconds = TimeRuns({self, kReadOnly, helperPrefs.string()}, environment, runs);

    std::filesystem::remove_all(home);

    std::printf("runs: %d\n", runs);
    std::printf("helper -QuerySuggestRun: %.3f ms a run\n", helperSeconds * 1000 / runs);
    std::printf("plain property-list read: %.3f ms a run\n", plainSeconds * 1000 / runs);
    std::printf("ratio: %.2f\n", helperSeconds / plainSeconds);
    return 0;
}
