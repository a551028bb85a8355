// Wall time of the helper's "-TrashChanged" check on a Trash full of applications, all of them
// already in the stored history: the check that follows the one that stored it.
//
//   TrashHistory_bench [APPLICATIONS] [RUNS]

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kTargetSeconds = 0.5;

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string InfoPlist(const std::string& identifier) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>CFBundleIdentifier</key><string>" +
           identifier + "</string>\n</dict>\n</plist>\n";
}

// Seconds of wall time of one run of the helper, which must exit with 0.
double TimeRun(const std::string& helper, std::vector<std::string> environment) {
    std::string program = helper;
    std::string argument = "-TrashChanged";
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit with 0\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double>(elapsed).count();
}

}  // namespace

int main(int argc, char** argv) {
    int applications = argc > 1 ? std::atoi(argv[1]) : 20000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (applications <= 0) {
        applications = 20000;
    }
    if (runs <= 0) {
        runs = 5;
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "s4h-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path home = pattern;
    Write(home / "Applications/Sarventide.app/Contents/Info.plist",
          InfoPlist("com.velmorsa.Sarventide4"));
    const std::filesystem::path trash = home / ".local/share/Trash/files";
    for (int i = 0; i < applications; ++i) {
        std::string name = "Application " + std::to_string(i) + (i % 2 == 0 ? ".app" : ".APP");
        Write(trash / name / "Contents/Info.plist",
              InfoPlist("com.example.app" + std::to_string(i)));
    }

    // No display: the first check announces the last application in the log, and stores them
    // all in the history.
    std::vector<std::string> environment = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    const std::string helper = std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
    double first = TimeRun(helper, environment);
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        seconds.push_back(TimeRun(helper, environment));
    }
    std::filesystem::remove_all(home);

    std::sort(seconds.begin(), seconds.end());
    double median = seconds[seconds.size() / 2];
    std::printf("applications in the Trash: %d\n", applications);
    std::printf("first check (stores the history): %.3f s\n", first);
    std::printf("second check, best of %d: %.3f s, median %.3f s, worst %.3f s\n", runs,
                seconds.front(), median, seconds.back());
    std::printf("target: under %.1f s: %s\n", kTargetSeconds,
                median < kTargetSeconds ? "met" : "missed");
    return median < kTargetSeconds ? 0 : 1;
}
