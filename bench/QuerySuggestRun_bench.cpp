// Wall time of the helper's "-QuerySuggestRun" road when there is nothing to send, next to a
// plain program that reads one property-list file and exits, the two started in turn.
//
//   QuerySuggestRun_bench [RUNS]

#include <fcntl.h>
#include <plist/plist.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "platform/base/Date.h"

extern char** environ;

namespace {

// Given as the first of two arguments, this makes main read the named file and exit instead of
// running the benchmark.
const char kReadOnly[] = "--read-plist";

// The plain program: this one, started again with kReadOnly.
int ReadPlist(const char* path) {
    // A missing or unreadable file gives empty data, no root, and so status 1, which makes
    // Program::Run end the benchmark.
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

// Wraps body in an XML property list whose top level is one dictionary, so body must be key and
// value elements.
std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// One program to start again and again, each start waited for.
class Program {
  public:
    // argv_ and envp_ hold pointers into the strings of arguments_ and environment_, taken after
    // they are moved in, so those strings must not change afterwards.
    Program(std::vector<std::string> arguments, const std::vector<std::string>& environment)
        : arguments_(std::move(arguments)), environment_(environment) {
        for (std::string& a : arguments_) {
            argv_.push_back(a.data());
        }
        argv_.push_back(nullptr);
        for (std::string& e : environment_) {
            envp_.push_back(e.data());
        }
        envp_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        // Each child's standard error goes to /dev/null; its standard output is left as it is.
        posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~Program() { posix_spawn_file_actions_destroy(&actions_); }
    // A copy would hold pointers into the other object's strings, so copying is ruled out.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Seconds of wall time of one run.
    double Run() {
        // The time covers spawning and waiting, so process start-up and exit are part of each
        // figure.
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // posix_spawn does not search PATH, so argv_[0] must be a path to the program.
        if (posix_spawn(&pid, argv_[0], &actions_, nullptr, argv_.data(), envp_.data()) != 0) {
            std::perror("posix_spawn");
            std::exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A run that crashes or exits with anything but 0 ends the whole benchmark rather than
        // giving a misleading time.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s did not exit with 0\n", argv_[0]);
            std::exit(1);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

  private:
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
    posix_spawn_file_actions_t actions_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count the upper middle value is taken: for 4 values, the one at index 2 after
    // sorting.
    return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark starts itself again in this mode to serve as the plain program.
    if (argc == 3 && std::string(argv[1]) == kReadOnly) {
        return ReadPlist(argv[2]);
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    // 0, a negative number or text that atoi cannot read all fall back to 200 runs.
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
    // The date is now, in the seconds platform::Date counts, so the helper sees a scan suggested a
    // moment ago.
    Write(helperPrefs, Plist("<key>LastSuggestedScanDate</key><real>" +
                             std::to_string(platform::Date().TotalSeconds()) + "</real>\n"));

    // Both programs get only this environment, so the helper finds its files under the scratch
    // home; TZ is passed on only when set.
    std::vector<std::string> environment = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    if (const char* tz = std::getenv("TZ")) {
        environment.push_back(std::string("TZ=") + tz);
    }
    const std::string helper = std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
    // /proc/self/exe names this very binary, so the plain program needs no separate build.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    Program helperRun({helper, "-QuerySuggestRun"}, environment);
    Program plainRun({self, kReadOnly, helperPrefs.string()}, environment);
    // One of each first, so that neither pays for a cold cache alone; then turn about, so that
    // both see the same load of a shared machine.
    helperRun.Run();
    plainRun.Run();
    std::vector<double> helperSeconds;
    std::vector<double> plainSeconds;
    for (int i = 0; i < runs; ++i) {
        helperSeconds.push_back(helperRun.Run());
        plainSeconds.push_back(plainRun.Run());
    }

    std::filesystem::remove_all(home);

    std::printf("runs: %d\n", runs);
    std::printf("helper -QuerySuggestRun: %.3f ms a run (median), %.3f ms (mean)\n",
                Median(helperSeconds) * 1000, Mean(helperSeconds) * 1000);
    std::printf("plain property-list read: %.3f ms a run (median), %.3f ms (mean)\n",
                Median(plainSeconds) * 1000, Mean(plainSeconds) * 1000);
    // Above 1 means the helper's run took longer than the plain read.
    std::printf("ratio: %.2f (medians), %.2f (means)\n",
                Median(helperSeconds) / Median(plainSeconds),
                Mean(helperSeconds) / Mean(plainSeconds));
    return 0;
}
