/*
 * Checks that flushes of one preferences domain survive a process killed mid-write and several
 * processes writing at once. Write and Flush go through the PreferencesService instance for
 * kDomain, the current user and any host. Child forks a process that runs a body and exits. The
 * first test kills a child that flushes in a loop, again and again, and checks that the file
 * always reads as a dictionary with its anchor and a counter that never goes back. The second has
 * four processes add distinct keys at once, some through a symbolic link in a second folder, and
 * checks that no key is lost. Each test starts from a fresh PreferencesHome.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/plist/PlistNodes.h"
#include "platform/prefs/PreferencesService.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;

namespace {

constexpr char kDomain[] = "org.example.Durability";

void Write(const std::string& key, platform::PlistObjectPtr value) {
    platform::Service<PreferencesService>::Get().SetValue(key, std::move(value), kDomain,
                                                          PreferencesService::kCurrentUser,
                                                          PreferencesService::kAnyHost);
}

// Answers Synchronize's result; the children exit with 1 when it is false.
bool Flush() {
    return platform::Service<PreferencesService>::Get().Synchronize(
        kDomain, PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
}

// Runs body in a child process that ends with it; answers the child's id.
template <class Body>
pid_t Child(Body body) {
    // The child runs body and then _exit(0), which skips the atexit handlers and static
    // destructors of its copy of the test process. The parent gets the id, or -1 when fork fails,
    // which the callers' ASSERT_GT or waitpid checks catch.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

// Gives nullptr when the file cannot be read or its root is not a dictionary.
std::shared_ptr<platform::PlistDictionary> ReadDomain(const std::string& file) {
    return std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ReadPlistFile(file));
}

TEST(PreferencesDurability, AKilledFlushLeavesTheOldFileOrTheNew) {
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);
    Write("anchor", std::make_shared<platform::PlistString>("kept"));
    Write("n", platform::PlistNumber::Int64(0));
    ASSERT_TRUE(Flush());

    // The seed is traced so that a failing sequence of pauses can be told from the log.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 20000);
    // Holds the n read after the previous kill. Each child counts on from last + 1, so the stored
    // value only grows between rounds.
    std::int64_t last = 0;
    for (int round = 0; round < 40; ++round) {
        // The child writes one byte to the pipe after its first successful flush. The parent
        // blocks on it, so each kill falls after at least one flush of that round.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = Child([last, &ready] {
            ::close(ready[0]);
            bool told = false;
            // This loop never ends on its own; only SIGKILL stops the child.
            for (std::int64_t n = last + 1;; ++n) {
                Write("n", platform::PlistNumber::Int64(n));
                // Starting a process can take longer than the pause: the parent waits for the
                // first flush and kills at a random moment of those that follow.
                if (Flush() && !told) {
                    told = true;
                    if (::write(ready[1], "r", 1) != 1) {
                        ::_exit(1);
                    }
                }
            }
        });
        ASSERT_GT(pid, 0);
        ::close(ready[1]);
        char signal = 0;
        // read gives 0 when the child exits without writing, and the assert then stops the round.
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        // Pauses between 0 and 20000 microseconds, so the kill lands at a random point in the
        // flushes that follow.
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        // Whatever the moment of the kill, the file must parse as a dictionary, either the old one
        // or the new one.
        auto domain = ReadDomain(file);
        ASSERT_NE(domain, nullptr) << "round " << round;
        auto anchor = std::dynamic_pointer_cast<platform::PlistString>(domain->Lookup("anchor"));
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->str, "kept");
        auto n = std::dynamic_pointer_cast<platform::PlistNumber>(domain->Lookup("n"));
        ASSERT_NE(n, nullptr);
        EXPECT_GE(n->int64Value(), last) << "round " << round;
        last = n->int64Value();
    }
    EXPECT_GT(last, 0);
    // rfind at position 0 is a prefix test: Python must read the keys with anchor first and then
    // n.
    EXPECT_EQ(PythonPlistRepr(file).rfind("{'anchor': 'kept', 'n': ", 0), 0u);
}

// How the processes reach the file: every one by its own name, or every other one through a
// symbolic link in a second preferences folder, made before the file is there or after.
struct Road {
    const char* name;
    bool throughLink;
    bool fileFirst;
};

// Lets gtest print a Road by its name in failure messages.
void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

class ProcessesFlushingOneDomain : public ::testing::TestWithParam<Road> {};

TEST_P(ProcessesFlushingOneDomain, AtOnceLoseNoKey) {
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);
    const std::string linked = home.Home() + "/linked";
    // Writes and flushes "first" so the file exists before any link is made; the key count below
    // then adds 1.
    if (GetParam().fileFirst) {
        Write("first", platform::PlistNumber::Int32(-1));
        ASSERT_TRUE(Flush());
    }
    if (GetParam().throughLink) {
        // A link into a folder that is not there yet fails its flush, so the race is only
        // about the file itself.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::filesystem::create_directories(linked);
        // The link has the domain file's name in the second folder and points at the real file.
        std::filesystem::create_symlink(file, linked + "/" + kDomain + ".plist");
    }
    constexpr int kProcesses = 4;
    constexpr int kKeys = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Only odd-numbered processes go through the link, so processes 1 and 3 share the file
        // with 0 and 2 by different paths.
        const bool byLink = GetParam().throughLink && p % 2 == 1;
        children.push_back(Child([p, byLink, &linked] {
            if (byLink) {
                // Changes XDG_CONFIG_HOME in this child only, to the folder that holds the link.
                setenv("XDG_CONFIG_HOME", linked.c_str(), 1);
            }
            for (int i = 0; i < kKeys; ++i) {
                Write("p" + std::to_string(p) + "k" + std::to_string(i),
                      platform::PlistNumber::Int32(i));
                // A failed flush ends the child with status 1, which the parent's status check
                // reports.
                if (!Flush()) {
                    ::_exit(1);
                }
            }
        }));
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (GetParam().throughLink) {
        // After every flush, the link must still be a link and not a plain file left in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(linked + "/" + kDomain + ".plist"));
    }
    auto domain = ReadDomain(file);
    ASSERT_NE(domain, nullptr);
    // The count must be exact: 4 × 25 = 100 keys, or 101 with "first". A lost key and an extra key
    // both fail.
    EXPECT_EQ(domain->Count(), kProcesses * kKeys + (GetParam().fileFirst ? 1 : 0));
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kKeys; ++i) {
            auto value = std::dynamic_pointer_cast<platform::PlistNumber>(
                domain->Lookup("p" + std::to_string(p) + "k" + std::to_string(i)));
            ASSERT_NE(value, nullptr) << p << " " << i;
            EXPECT_EQ(value->integerValue(), i);
        }
    }
}

// Three ways of reaching the file. The name generator turns each Road's name into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(PreferencesDurability, ProcessesFlushingOneDomain,
                         ::testing::Values(Road{"ByName", false, false},
                                           Road{"ThroughALinkToAFileNotYetMade", true, false},
                                           Road{"ThroughALinkToAFile", true, true}),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
