#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/HostilePlists.h"
#include "support/LaunchedHelpers.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr int kHelpers = 20;
constexpr char kNoDisplay[] = "No display available to show the alert.\n";

class ManyHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bundle = sandbox.InstallMainApplication();
        // Counted apart from the kept scripts, whose numbering two interpreters at once could
        // share.
        sandbox.AddToInterpreter("echo sent >> \"$root/sends\"");
    }

    int Sends() const {
        const std::string path = sandbox.Root() + "/sends";
        return ::access(path.c_str(), F_OK) == 0 ? Occurrences(ReadFile(path), "sent") : 0;
    }

    Sandbox sandbox;
    std::string bundle;
};

}  // namespace

// Each helper decides on what the one before it recorded: one suggestion however many start. A
// long Trash history makes each read and flush take a while, as it does for a user.
TEST_F(ManyHelpersTest, ASuggestionIsSentOnceHoweverManyHelpersStart) {
    std::string names;
    for (int i = 0; i < 5000; ++i) {
        names += "\t\t\t<string>Application " + std::to_string(i) + ".app</string>\n";
    }
    WriteFile(sandbox.HelperPreferencesPath(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>LastSuggestedScanDate</key>\n\t<real>" +
                  std::to_string(DaysAgo(40)) +
                  "</real>\n"
                  "\t<key>TrashUninstallerHistory</key>\n\t<dict>\n\t\t<key>values</key>\n"
                  "\t\t<array>\n" +
                  names + "\t\t</array>\n\t</dict>\n</dict>\n</plist>\n");
    const double before = platform::Date().TotalSeconds();

    std::vector<Sandbox::Run> runs = RunReleasedTogether(sandbox, kHelpers, {"-QuerySuggestRun"});

    for (const Sandbox::Run& run : runs) {
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    }
    EXPECT_EQ(Sends(), 1);
    EXPECT_GE(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate").value_or(0),
              before);
    EXPECT_THAT(ReadFile(sandbox.HelperPreferencesPath()),
                HasSubstr("<string>Application 4999.app</string>"));
}

// Without a display an alert is as closed at once. Of helpers released together over a large
// Trash with a new application in it, one warns about the size, the next announces the
// application, and the others find both recorded; no helper's key is lost.
TEST_F(ManyHelpersTest, OneDecisionForEachAlertHoweverManyHelpersStart) {
    PutInTrash(sandbox, "big.iso", 60 * 1000 * 1000);
    WritePlistFile(sandbox.Home() + "/.local/share/Trash/files/Thrown.app/Contents/Info.plist",
                   {{"CFBundleIdentifier", std::string("com.example.thrown")}});
    WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", DaysAgo(40)}});

    std::vector<Sandbox::Run> runs =
        RunReleasedTogether(sandbox, kHelpers, {"-TrashChanged", "-QuerySuggestRun"});

    int alerts = 0;
    for (const Sandbox::Run& run : runs) {
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        alerts += Occurrences(run.standardError, kNoDisplay);
    }
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(Sends(), 1);
    const std::string preferences = ReadFile(sandbox.HelperPreferencesPath());
    EXPECT_THAT(preferences, HasSubstr("<string>Thrown.app</string>"));
    EXPECT_GE(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize").value_or(0),
              60000000);
}

// On a display: the first helper's alert is up while the others wait their turn, and once it
// has been answered they find the warning recorded. One alert, one send.
TEST_F(ManyHelpersTest, OneAlertOnTheDisplayHoweverManyHelpersStart) {
    if (kSanitizedBuild) {
        // Twenty sanitized helpers starting Qt beside the parallel suite once left the first
        // helper with no window platform; the headless cases above still run here.
        GTEST_SKIP() << "the display case runs in the normal build";
    }
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    PutInTrash(sandbox, "big.iso", 60 * 1000 * 1000);

    std::atomic<bool> ended{false};
    std::set<std::string> answered;
    std::thread answering([&] {
        while (!ended) {
            for (const std::string& window : ShownAlerts(server)) {
                if (answered.insert(window).second) {
                    PressKeyIn(server, window, "Return");
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::vector<Sandbox::Run> runs =
        RunReleasedTogether(sandbox, kHelpers, {"-TrashChanged"}, {"DISPLAY=" + server.Display()});
    ended = true;
    answering.join();

    for (const Sandbox::Run& run : runs) {
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    }
    std::string errors;
    for (const Sandbox::Run& run : runs) {
        errors += run.standardError;
    }
    EXPECT_EQ(answered.size(), 1u) << errors;
    EXPECT_EQ(Sends(), 1);
    EXPECT_THAT(sandbox.Scripts(), ElementsAre(Script(bundle, "SecureEmptyTrash")));
}
