// The size of a large folder tree by SizeZVQ, next to du -sb and gdu on the same tree, with a
// warm cache. Run by hand: build/bench/FolderSize_bench [files-per-folder] [top folders] [sub
// folders]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FolderItem.h"
#include "utilities/FolderItemSize.h"

namespace {

// A tree of sparse files under /tmp, removed at the end.
class GeneratedTree {
  public:
    // Builds tops × subs folders, each holding files entries, under a fresh folder whose name
    // mkdtemp fills in from the XXXXXX pattern; any failure to create the root or a file ends the
    // program.
    GeneratedTree(int tops, int subs, int files) {
        std::string pattern = "/tmp/s4h-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root_ = pattern;
        // A fixed seed gives the same file lengths, 0 to 65536 bytes each, on every run, so that
        // timings stay comparable.
        std::mt19937 random(4);
        std::uniform_int_distribution<int> length(0, 64 * 1024);
        for (int t = 0; t < tops; ++t) {
            std::string top = root_ + "/top" + std::to_string(t);
            ::mkdir(top.c_str(), 0755);
            for (int s = 0; s < subs; ++s) {
                std::string sub = top + "/sub" + std::to_string(s);
                ::mkdir(sub.c_str(), 0755);
                // Every tenth file, f = 0, 10, 20 and so on, gets a name starting with a dot, so
                // the tree holds hidden files too.
                for (int f = 0; f < files; ++f) {
                    std::string name =
                        sub + (f % 10 == 0 ? "/.hidden" : "/file") + std::to_string(f);
                    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
                    // ftruncate sets the length without writing any data, so the files are sparse
                    // and the tree is quick to build.
                    if (fd < 0 || ::ftruncate(fd, length(random)) != 0) {
                        std::perror(name.c_str());
                        std::exit(1);
                    }
                    ::close(fd);
                }
            }
        }
    }
    ~GeneratedTree() {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(root_, error);
    }
    const std::string& Root() const { return root_; }

  private:
    std::string root_;
};

// The best of a few runs, in seconds.
double BestOf(int runs, const std::function<void()>& run) {
    // Any real run beats this start value; with zero runs it is returned as it stands.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The first word that the command writes.
std::string FirstWord(const std::string& command) {
    // pclose runs when the pointer goes out of scope, on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char word[256] = "";
    if (pipe == nullptr || std::fscanf(pipe.get(), "%255s", word) != 1) {
        return "(failed)";
    }
    char rest[4096];
    // The rest of the output is read and dropped so the command runs to its end before pclose
    // waits for it.
    while (std::fread(rest, 1, sizeof rest, pipe.get()) > 0) {
    }
    return word;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number. With the defaults, 100 top folders of 200 sub
    // folders each make 20000 folders of 10 files.
    int files = argc > 1 ? std::atoi(argv[1]) : 10;
    int tops = argc > 2 ? std::atoi(argv[2]) : 100;
    int subs = argc > 3 ? std::atoi(argv[3]) : 200;
    std::printf("generating %d folders of %d files...\n", tops * subs, files);
    GeneratedTree tree(tops, subs, files);
    auto item = std::make_shared<platform::FolderItem>(tree.Root());
    // The root is quoted for the shell; the name mkdtemp makes holds no quotes.
    const std::string du = "du -sb '" + tree.Root() + "' 2>/dev/null";
    const std::string gdu = "gdu -n -s -a -p --no-prefix '" + tree.Root() + "' 2>/dev/null";

    // Warm the cache, and show what each one counts.
    double ours = 0;
    // This first pass of each tool warms the cache, so the timed runs below all start from it.
    std::printf("SizeZVQ   %.0f bytes\n", ours = FolderItemExtension::SizeZVQ(item));
    std::printf("du -sb    %s bytes (folders included)\n", FirstWord(du).c_str());
    std::printf("gdu       %s\n", FirstWord(gdu).c_str());

    const int runs = 5;
    double oursTime = BestOf(runs, [&] { FolderItemExtension::SizeZVQ(item); });
    double duTime = BestOf(runs, [&] { FirstWord(du); });
    double gduTime = BestOf(runs, [&] { FirstWord(gdu); });
    std::printf("\nbest of %d, %u cores\n", runs, std::thread::hardware_concurrency());
    std::printf("SizeZVQ  %8.1f ms\n", oursTime * 1000);
    // Ratios above 1 mean the tool took longer than SizeZVQ.
    std::printf("du -sb   %8.1f ms   %.2fx SizeZVQ's time\n", duTime * 1000, duTime / oursTime);
    std::printf("gdu      %8.1f ms   %.2fx SizeZVQ's time\n", gduTime * 1000, gduTime / oursTime);
    return 0;
}
