// The helper's "-TrashChanged" check on a Trash full of applications, all of them already in
// the stored history (the check that follows the one that stored it), next to "du -sb" of the
// same Trash and to the floor, a plain C program that reads the helper's preferences file, which
// holds the history, with libplist. The three are started in turn, so that each sees the same
// load of a shared machine.
//
//   TrashHistory_bench [APPLICATIONS...] [--runs RUNS]     (default: 20000 100000, 5 runs)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/BenchRun.h"

namespace {

constexpr double kGoalOfDu = 0.25;
constexpr double kGoalSecondsAt20k = 0.15;
constexpr double kGoalPeakOfFloor = 2.0;

std::string InfoPlist(const std::string& identifier) {
    return bench::PlistWithDictionary("<key>CFBundleIdentifier</key><string>" + identifier +
                                      "</string>\n");
}

struct Figures {
    std::vector<double> seconds;
    long peakKilobytes = 0;

    void Add(const bench::Program::Run& run) {
        seconds.push_back(run.seconds);
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    }
};

void Measure(int applications, int runs) {
    bench::ScratchFolder scratch;
    const std::filesystem::path home = scratch.Path();
    bench::WriteFile(home / "Applications/Sarventide.app/Contents/Info.plist",
                     InfoPlist("com.velmorsa.Sarventide4"));
    const std::filesystem::path trash = home / ".local/share/Trash";
    std::filesystem::create_directories(trash / "info");
    for (int i = 0; i < applications; ++i) {
        std::string name = "Application " + std::to_string(i) + (i % 2 == 0 ? ".app" : ".APP");
        bench::WriteFile(trash / "files" / name / "Contents/Info.plist",
                         InfoPlist("com.example.app" + std::to_string(i)));
    }

    std::vector<std::string> environment = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    const std::string helperPath =
        std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
    const std::filesystem::path prefs = home / ".config/com.velmorsa.Sarventide4Helper.plist";
    bench::Program helper({helperPath, "-TrashChanged"}, environment);
    bench::Program du({bench::FindOnPath("du"), "-sb", trash.string()}, environment);

    // No display: the first check logs the last application and stores them all in the history.
    double first = helper.Start().seconds;
    bench::Program floor({PLIST_READ_FLOOR, prefs.string()}, environment);
    du.Start();
    floor.Start();
    // A preferences file changed in the last two seconds may be written again within one tick
    // of the file system's clock, so a run parses it afresh at every read. The checks measured
    // here come as they do in use, once the history has stood still a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    Figures second;
    Figures duFigures;
    Figures floorFigures;
    for (int i = 0; i < runs; ++i) {
        second.Add(helper.Start());
        duFigures.Add(du.Start());
        floorFigures.Add(floor.Start());
    }

    double helperMedian = bench::Median(second.seconds);
    double duMedian = bench::Median(duFigures.seconds);
    double ofDu = helperMedian / duMedian;
    double ofFloor = static_cast<double>(second.peakKilobytes) / floorFigures.peakKilobytes;
    std::printf("applications in the Trash: %d (history file %.1f MB), %d runs each\n",
                applications, std::filesystem::file_size(prefs) / 1e6, runs);
    std::printf("  first check (stores the history): %.3f s\n", first);
    std::printf("  second check: %.3f s median, %.3f s best\n", helperMedian,
                bench::Minimum(second.seconds));
    std::printf("  du -sb of the Trash: %.3f s median, %.3f s best\n", duMedian,
                bench::Minimum(duFigures.seconds));
    std::printf("  floor (C, libplist reads the history): %.3f s median\n",
                bench::Median(floorFigures.seconds));
    std::printf("  second check / du: %.2fx, goal <= %.2fx: %s\n", ofDu, kGoalOfDu,
                ofDu <= kGoalOfDu ? "met" : "missed");
    if (applications == 20000) {
        std::printf("  second check at 20k, goal < %.2f s: %s\n", kGoalSecondsAt20k,
                    helperMedian < kGoalSecondsAt20k ? "met" : "missed");
    }
    std::printf("  peak memory: %.1f MB, floor %.1f MB: %.2fx, goal <= %.1fx: %s\n",
                second.peakKilobytes / 1024.0, floorFigures.peakKilobytes / 1024.0, ofFloor,
                kGoalPeakOfFloor, ofFloor <= kGoalPeakOfFloor ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (int size = std::atoi(argv[i]); size > 0) {
            sizes.push_back(size);
        }
    }
    if (sizes.empty()) {
        sizes = {20000, 100000};
    }
    for (int size : sizes) {
        Measure(size, runs);
        std::fflush(stdout);
    }
    return 0;
}
