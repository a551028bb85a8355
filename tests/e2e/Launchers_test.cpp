#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/LaunchedHelpers.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr char kNoDisplay[] = "No display available to show the alert.\n";

class LaunchersTest : public ::testing::Test {
  protected:
    void SetUp() override { bundle = sandbox.InstallMainApplication(); }

    std::optional<double> Recorded(const std::string& key) const {
        return ReadPlistReal(sandbox.HelperPreferencesPath(), key);
    }

    Sandbox sandbox;
    std::string bundle;
};

}  // namespace

// Whatever takes a closed standard descriptor (the preferences' lock or temporary file, the
// interpreter's pipes) would get what is meant for that stream.
TEST_F(LaunchersTest, ClosedStandardDescriptorsAreOpenedOnDevNullFirst) {
    for (const char* closed : {"0<&-", ">&-", "2>&-", "0<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        Sandbox fresh;
        const std::string main = fresh.InstallMainApplication();
        fresh.FailScripts("Not now. (-1708)");
        WritePlistFile(fresh.HelperPreferencesPath(), {{"LastSuggestedScanDate", DaysAgo(31)}});
        const double before = platform::Date().TotalSeconds();

        Sandbox::Run run =
            fresh.RunHelperThrough(ShellLauncher(closed), {"-QuerySuggestRun", "-Scheduler"});

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_THAT(fresh.Scripts(),
                    ElementsAre(Script(main, "BeginQuorvel"), Script(main, "RunScheduledScan")));
        EXPECT_GE(ReadPlistReal(fresh.HelperPreferencesPath(), "LastSuggestedScanDate").value_or(0),
                  before);
        EXPECT_FALSE(std::filesystem::exists(fresh.HelperPreferencesPath() + ".corrupt"));
    }
}

// With standard error closed the X connection would be descriptor 2: Qt's warnings and the
// helper's log lines would be written into it.
TEST_F(LaunchersTest, WithClosedDescriptorsTheAlertIsShownAnsweredAndRecorded) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    for (const char* closed : {"2>&-", "0<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        Sandbox fresh;
        const std::string main = fresh.InstallMainApplication();
        fresh.FailScripts("Not now. (-1708)");
        PutInTrash(fresh, "big.iso", 60 * 1000 * 1000);
        std::vector<std::string> launcher{"env", "DISPLAY=" + server.Display()};
        for (const std::string& word : ShellLauncher(closed)) {
            launcher.push_back(word);
        }

        AnsweredRun answered =
            RunAnsweringAlert(fresh, server, launcher, {"-TrashChanged", "-Scheduler"}, "Return");

        EXPECT_TRUE(answered.shown);
        EXPECT_EQ(answered.run.exitStatus, 0);
        EXPECT_THAT(fresh.Scripts(), ElementsAre(Script(main, "SecureEmptyTrash"),
                                                 Script(main, "RunScheduledScan")));
        EXPECT_EQ(ReadPlistReal(fresh.HelperPreferencesPath(), "TrashLastWarnSizeSize"), 60000000);
    }
}

// A platform that cannot start is no display: the alert counts as closed, the warning is
// recorded and later switches run.
TEST_F(LaunchersTest, AWindowPlatformThatCannotStartIsNoDisplay) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;  // for env(1)
    };
    const Case cases[] = {
        {"Wayland without a compositor", {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=/tmp"}},
        {"X without DISPLAY", {"QT_QPA_PLATFORM=xcb"}},
        {"a platform Qt does not have", {"QT_QPA_PLATFORM=bogus"}},
        {"neither of a list", {"QT_QPA_PLATFORM=wayland;bogus"}},
        {"WAYLAND_DISPLAY naming no compositor", {"WAYLAND_DISPLAY=nowhere-0"}},
        {"DISPLAY naming no server", {"DISPLAY=:4711"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox fresh;
        const std::string main = fresh.InstallMainApplication();
        PutInTrash(fresh, "big.iso", 60 * 1000 * 1000);
        std::vector<std::string> launcher{"env"};
        launcher.insert(launcher.end(), c.environment.begin(), c.environment.end());

        Sandbox::Run run = fresh.RunHelperThrough(launcher, {"-TrashChanged", "-Scheduler"});

        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_THAT(run.standardError, HasSubstr(kNoDisplay));
        EXPECT_THAT(fresh.Scripts(), ElementsAre(Script(main, "RunScheduledScan")));
        EXPECT_EQ(ReadPlistReal(fresh.HelperPreferencesPath(), "TrashLastWarnSizeSize"), 60000000);
    }
}

// A named list falls back to the platform that starts; so does a Wayland session whose
// compositor is gone.
TEST_F(LaunchersTest, AListOfPlatformsFallsBackToOneThatStarts) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::vector<std::vector<std::string>> environments{
        {"QT_QPA_PLATFORM=wayland;xcb", "XDG_RUNTIME_DIR=/tmp"},
        {"QT_QPA_PLATFORM=bogus;xcb"},
        {"WAYLAND_DISPLAY=nowhere-0", "XDG_RUNTIME_DIR=/tmp"},
    };
    for (const std::vector<std::string>& environment : environments) {
        SCOPED_TRACE(environment.front());
        Sandbox fresh;
        fresh.InstallMainApplication();
        PutInTrash(fresh, "big.iso", 60 * 1000 * 1000);
        std::vector<std::string> launcher{"env", "DISPLAY=" + server.Display()};
        launcher.insert(launcher.end(), environment.begin(), environment.end());

        AnsweredRun answered =
            RunAnsweringAlert(fresh, server, launcher, {"-TrashChanged"}, "Escape");

        EXPECT_TRUE(answered.shown);
        EXPECT_EQ(answered.run.exitStatus, 0);
        EXPECT_THAT(answered.run.standardError, Not(HasSubstr(kNoDisplay)));
        EXPECT_THAT(fresh.Scripts(), IsEmpty());
    }
}

// Under an address-space limit what Qt needs cannot all be mapped, though the display answers:
// Qt would abort the helper.
TEST_F(LaunchersTest, UnderAnAddressSpaceLimitTheAlertIsNoDisplay) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    PutInTrash(sandbox, "big.iso", 60 * 1000 * 1000);
    const std::vector<std::string> launcher{"env", "DISPLAY=" + server.Display(), "sh", "-c",
                                            "ulimit -v 60000; exec \"$0\" \"$@\""};

    Sandbox::Run run = sandbox.RunHelperThrough(launcher, {"-TrashChanged", "-Scheduler"});

    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_THAT(run.standardError, HasSubstr(kNoDisplay));
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "RunScheduledScan")));
    EXPECT_EQ(Recorded("TrashLastWarnSizeSize"), 60000000);
}

namespace {

// The processes whose environment names this HOME: what the helper started, and their children,
// wherever they were reparented.
std::vector<std::string> ProcessesOfHome(const std::string& home) {
    std::vector<std::string> found;
    const std::string marker = "HOME=" + home + std::string(1, '\0');
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string environment = ReadFile(entry.path().string() + "/environ") + '\0';
        if (environment.find(marker) == 0 || environment.find('\0' + marker) != std::string::npos) {
            std::string name = ReadFile(entry.path().string() + "/comm");
            found.push_back(pid + " " + name.substr(0, name.find('\n')));
        }
    }
    return found;
}

}  // namespace

// Started by cron with a display and no session bus: Qt's accessibility bridge or the desktop's
// theme would have libdbus or GLib start dbus-launch and a dbus-daemon that outlive the helper.
// The interpreter still gets the environment the helper was started with.
TEST_F(LaunchersTest, AnAlertWithoutSessionBusLeavesNoDaemonBehind) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    sandbox.AddToInterpreter("printf '%s' \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > \"$root/bus\"");
    for (const char* desktop : {"", "GNOME"}) {
        SCOPED_TRACE(desktop);
        PutInTrash(sandbox, "big.iso", 60 * 1000 * 1000);
        std::filesystem::remove(sandbox.HelperPreferencesPath());
        const std::vector<std::string> launcher{"env",
                                                "-u",
                                                "DBUS_SESSION_BUS_ADDRESS",
                                                "-u",
                                                "XDG_RUNTIME_DIR",
                                                "DISPLAY=" + server.Display(),
                                                std::string("XDG_CURRENT_DESKTOP=") + desktop};

        AnsweredRun answered =
            RunAnsweringAlert(sandbox, server, launcher, {"-TrashChanged"}, "Return");

        EXPECT_TRUE(answered.shown);
        EXPECT_EQ(answered.run.exitStatus, 0);
        EXPECT_EQ(ReadFile(sandbox.Root() + "/bus"), "unset");
        // A daemon that was started has had its time to go by now; whatever is left is killed.
        std::vector<std::string> left = ProcessesOfHome(sandbox.Home());
        EXPECT_THAT(left, IsEmpty());
        for (const std::string& process : left) {
            ::kill(std::stoi(process), SIGKILL);
        }
    }
}

// A module that cannot be loaded says why, after the usual line; a missing display says only
// that.
TEST_F(LaunchersTest, AWindowModuleThatCannotBeLoadedSaysWhy) {
    const std::string copy = sandbox.Root() + "/Sarventide4Helper.app";
    std::filesystem::copy(HELPER_BUNDLE_DIR, copy, std::filesystem::copy_options::recursive);
    const std::string module = copy + "/Contents/Frameworks/libSarventide4HelperGui.so";
    WriteFile(module, "not a library");
    PutInTrash(sandbox, "big.iso", 60 * 1000 * 1000);
    const std::string helper = copy + "/Contents/MacOS/Sarventide4Helper";

    // The copy runs the check; the built helper's path that follows is an argument it passes over.
    Sandbox::Run run =
        sandbox.RunHelperThrough({"env", "DISPLAY=:4711", helper, "-TrashChanged"}, {});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError, HasSubstr(std::string(kNoDisplay) + module + ":"));

    std::filesystem::remove(sandbox.HelperPreferencesPath());
    run = sandbox.RunHelperThrough({helper, "-TrashChanged"}, {});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError, HasSubstr(kNoDisplay));
    EXPECT_THAT(run.standardError, Not(HasSubstr(module)));
}

// Standard error a pipe whose reader reads nothing: the lines it cannot take are dropped there,
// and the helper goes on.
TEST_F(LaunchersTest, AFullStandardErrorKeepsTheHelperFromNothing) {
    const std::string fifo = sandbox.Root() + "/errors";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The test's end reads nothing and keeps the pipe open; filled through it without waiting,
    // while the helper's end, opened by the launcher, blocks as a plain pipe does.
    int ours = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ours, 0);
    const std::string block(4096, 'x');
    while (::write(ours, block.data(), block.size()) > 0) {
    }
    while (::write(ours, "x", 1) > 0) {
    }
    sandbox.FailScripts("Not now. (-1708)");
    WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", DaysAgo(31)}});
    const double before = platform::Date().TotalSeconds();

    std::future<Sandbox::Run> run = std::async(std::launch::async, [&] {
        return sandbox.RunHelperThrough(ShellLauncher("2>'" + fifo + "'"),
                                        {"-Scheduler", "-QuerySuggestRun"});
    });
    const bool ended = run.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    if (!ended) {
        // Let a helper that waits go, so that the test ends.
        char buffer[65536];
        while (run.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            (void)::read(ours, buffer, sizeof buffer);
        }
    }
    ::close(ours);

    EXPECT_TRUE(ended) << "the helper waited on its standard error";
    EXPECT_EQ(run.get().exitStatus, 0);
    EXPECT_THAT(sandbox.Scripts(),
                ElementsAre(Script(bundle, "RunScheduledScan"), Script(bundle, "BeginQuorvel")));
    EXPECT_GE(Recorded("LastSuggestedScanDate").value_or(0), before);
}
