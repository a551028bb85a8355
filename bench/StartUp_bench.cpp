// Start-up cost: the helper's "-QuerySuggestRun" and "-TrashChanged" when they decide nothing
// (no display, a scan suggested a moment ago, an empty Trash), next to the floor, a plain C
// program that reads the helper's preferences file with libplist. With hyperfine on PATH each
// is timed by "hyperfine -N"; otherwise, or with --in-turn (fairer on a busy machine), they are
// started in turn here.
//
//   StartUp_bench [RUNS] [--in-turn]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Date.h"
#include "support/BenchRun.h"

namespace {

// The largest ratio of a helper command's median to the floor's median that counts as met.
constexpr double kGoalRatio = 1.5;

// Both figures are in seconds; they are printed times 1000, in milliseconds.
struct Timing {
    double median = 0;
    double minimum = 0;
};

// The figures of one command line from hyperfine's CSV export, in the order given.
std::vector<Timing> ReadHyperfineCsv(const std::filesystem::path& csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);  // command,mean,stddev,median,user,system,min,max
    std::vector<Timing> timings;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(cell);
        }
        if (fields.size() >= 8) {
            timings.push_back({std::atof(fields[3].c_str()), std::atof(fields[6].c_str())});
        }
    }
    return timings;
}

std::vector<Timing> TimeWithHyperfine(const std::string& hyperfine,
                                      const std::vector<std::string>& commands,
                                      const std::vector<std::string>& environment, int runs,
                                      const std::filesystem::path& csv) {
    // -N runs each command without a shell, and 10 warm-up runs come before the counted ones.
    std::vector<std::string> arguments = {
        hyperfine, "-N",   "--warmup",     "10",        "--runs", std::to_string(runs),
        "--style", "none", "--export-csv", csv.string()};
    arguments.insert(arguments.end(), commands.begin(), commands.end());
    // Start waits for hyperfine to finish and ends this program if hyperfine fails; hyperfine's
    // own output goes to /dev/null.
    bench::Program(arguments, environment).Start();
    return ReadHyperfineCsv(csv);
}

// In turn, so that each sees the same load of a shared machine.
std::vector<Timing> TimeInTurn(const std::vector<std::vector<std::string>>& commands,
                               const std::vector<std::string>& environment, int runs) {
    // Each Program stays at one address, since its argument pointers point into its own strings.
    std::vector<std::unique_ptr<bench::Program>> programs;
    for (const auto& command : commands) {
        programs.push_back(std::make_unique<bench::Program>(command, environment));
        // This first start of each is a warm-up and is not recorded.
        programs.back()->Start();
    }
    std::vector<std::vector<double>> seconds(programs.size());
    // A round starts every command once, so the nth figure of each comes from the same round.
    for (int i = 0; i < runs; ++i) {
        for (size_t p = 0; p < programs.size(); ++p) {
            seconds[p].push_back(programs[p]->Start().seconds);
        }
    }
    std::vector<Timing> timings;
    for (const auto& s : seconds) {
        // Each list has runs entries, at least 1 since main keeps only positive counts.
        timings.push_back({bench::Median(s), bench::Minimum(s)});
    }
    return timings;
}

// A file that cannot be opened reads as empty.
std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 200;
    bool inTurn = false;
    // Arguments may come in any order; anything but --in-turn and a positive number is ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--in-turn") {
            inTurn = true;
        } else if (int given = std::atoi(argv[i]); given > 0) {
            runs = given;
        }
    }

    bench::ScratchFolder scratch;
    const std::filesystem::path home = scratch.Path() / "home";
    bench::WriteFile(
        home / "Applications/Sarventide.app/Contents/Info.plist",
        bench::PlistWithDictionary(
            "<key>CFBundleIdentifier</key><string>com.velmorsa.Sarventide4</string>\n"));
    // Empty Trash folders, so -TrashChanged finds nothing in the Trash.
    std::filesystem::create_directories(home / ".local/share/Trash/files");
    std::filesystem::create_directories(home / ".local/share/Trash/info");
    const std::filesystem::path prefs = home / ".config/com.velmorsa.Sarventide4Helper.plist";
    // The last suggestion is dated now, so -QuerySuggestRun has nothing to suggest.
    bench::WriteFile(prefs, bench::PlistWithDictionary(
                                "<key>LastSuggestedScanDate</key><real>" +
                                std::to_string(platform::Date().TotalSeconds()) + "</real>\n"));

    std::vector<std::string> environment = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    if (const char* tz = std::getenv("TZ")) {
        environment.push_back(std::string("TZ=") + tz);
    }
    const std::string helper = std::string(HELPER_BUNDLE_DIR) + "/Contents/MacOS/Sarventide4Helper";
    // The floor must stay third: its timing is read from index 2 below.
    const std::vector<std::vector<std::string>> commands = {{helper, "-QuerySuggestRun"},
                                                            {helper, "-TrashChanged"},
                                                            {PLIST_READ_FLOOR, prefs.string()}};

    // Once each before measuring: the first check stores what it found, and what follows must
    // change nothing.
    for (const auto& command : commands) {
        bench::Program(command, environment).Start();
    }
    const std::string before = Text(prefs);

    // An empty path means timing in turn, whether asked for or because hyperfine is not on PATH.
    std::string hyperfine = inTurn ? std::string() : bench::FindOnPath("hyperfine");
    std::vector<Timing> timings;
    if (!hyperfine.empty()) {
        std::vector<std::string> lines;
        for (const auto& command : commands) {
            // Each command has exactly two words, so this line is the whole command.
            lines.push_back(command[0] + " " + command[1]);
        }
        timings = TimeWithHyperfine(hyperfine, lines, environment, runs,
                                    scratch.Path() / "hyperfine.csv");
    } else {
        timings = TimeInTurn(commands, environment, runs);
    }
    // A CSV with missing or short rows gives fewer timings than commands.
    if (timings.size() != commands.size()) {
        std::fprintf(stderr, "no timings\n");
        return 1;
    }
    // The measured runs are meant to change nothing, so any change to the file since the warm-up
    // is reported.
    if (Text(prefs) != before) {
        std::printf("warning: the runs changed the preferences file\n");
    }

    const Timing& floor = timings[2];
    std::printf("\nruns: %d, timed by %s\n", runs,
                hyperfine.empty() ? "this program" : "hyperfine -N");
    std::printf("floor (C, libplist reads the preferences): %.2f ms median, %.2f ms best\n",
                floor.median * 1000, floor.minimum * 1000);
    const char* names[] = {"-QuerySuggestRun", "-TrashChanged"};
    for (int i = 0; i < 2; ++i) {
        // The goal is judged on medians; the best-to-best ratio is shown beside it.
        double ratio = timings[i].median / floor.median;
        std::printf(
            "%-17s %.2f ms median, %.2f ms best: %.2fx the floor (best %.2fx), goal <= "
            "%.1fx: %s\n",
            names[i], timings[i].median * 1000, timings[i].minimum * 1000, ratio,
            timings[i].minimum / floor.minimum, kGoalRatio, ratio <= kGoalRatio ? "met" : "missed");
    }
    return 0;
}
