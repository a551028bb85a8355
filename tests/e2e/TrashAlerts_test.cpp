#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CommaDecimalLocale.h"
#include "support/PlistFile.h"
#include "support/Sandbox.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Runs a program found on PATH with the environment plus extra, and answers its output.
ChildOutput Command(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& extra) {
    return RunChild(arguments, EnvironmentWith(extra), STDOUT_FILENO);
}

class TrashAlertsTest : public ::testing::Test {
  protected:
    std::map<std::string, std::string> SandboxEnvironment() const {
        return {{"HOME", sandbox.Home()}, {"XDG_DATA_HOME", sandbox.Home() + "/.local/share"}};
    }

    void TrashPut(const std::string& path) {
        ChildOutput put = Command({"trash-put", path}, SandboxEnvironment());
        ASSERT_EQ(put.exitStatus, 0) << "trash-put " << path;
        ASSERT_FALSE(std::filesystem::exists(path));
    }

    // A sparse file of that many bytes in the sandbox's home, thrown away.
    void TrashBigFile(off_t bytes) {
        std::string path = sandbox.Home() + "/big.iso";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, bytes), 0);
        ::close(fd);
        TrashPut(path);
    }

    // What the X server showed of an alert.
    struct ShownAlert {
        std::string geometry;
        std::string title;
        std::string header;  // read only when asked for
    };

    // Runs the helper with "-TrashChanged" on the display and the extra environment, waits for
    // its alert, keeps the alert's size and title (and its header's text when readHeader is set)
    // and presses key. When that fails, or the helper has not ended a minute later, the server is
    // stopped, which ends the helper.
    Sandbox::Run RunAnswering(XvfbServer& server, const char* key, ShownAlert& shown,
                              std::map<std::string, std::string> extra = {},
                              bool readHeader = false) {
        extra["DISPLAY"] = server.Display();
        std::promise<Sandbox::Run> ended;
        std::future<Sandbox::Run> run = ended.get_future();
        std::thread helper([&] { ended.set_value(sandbox.RunHelper({"-TrashChanged"}, extra)); });
        std::string window = WaitForAlert(server);
        shown.geometry = window.empty() ? "" : Geometry(server, window);
        shown.title = window.empty() ? "?" : Title(server, window);
        shown.header = window.empty() || !readHeader ? "" : HeaderText(server, window);
        bool answered = !window.empty() && PressKey(server, window, key);
        if (!answered || run.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            server.Stop();
        }
        helper.join();
        return run.get();
    }

    // The window id of the shown alert, waited for; empty when none appeared.
    std::string WaitForAlert(const XvfbServer& server) {
        return server.WaitForShownWindow("Sarventide4Helper");
    }

    // The window's name as a window manager shows it in the title bar.
    std::string Title(const XvfbServer& server, const std::string& window) {
        ChildOutput out =
            Command({"xdotool", "getwindowname", window}, {{"DISPLAY", server.Display()}});
        return out.text.substr(0, out.text.find('\n'));
    }

    // The window's size and place on the screen: "WIDTHxHEIGHT+X+Y".
    std::string Geometry(const XvfbServer& server, const std::string& window) {
        ChildOutput out = Command({"xdotool", "getwindowgeometry", "--shell", window},
                                  {{"DISPLAY", server.Display()}});
        std::map<std::string, std::string> values;
        std::istringstream lines(out.text);
        for (std::string line; std::getline(lines, line);) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) {
                values[line.substr(0, eq)] = line.substr(eq + 1);
            }
        }
        return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
    }

    // The header's text as a person can copy it: the label is selectable, so a triple click on
    // it selects the whole text and Qt hands that to the X server's primary selection.
    std::string HeaderText(const XvfbServer& server, const std::string& window) {
        std::map<std::string, std::string> display{{"DISPLAY", server.Display()}};
        // The header stands at 104, 15 in the window; its first line is clicked.
        Command({"xdotool", "mousemove", "--sync", "--window", window, "112", "22", "click",
                 "--repeat", "3", "--delay", "80", "1"},
                display);
        // The helper takes the selection once it has handled the clicks: asked until it has.
        for (int attempt = 0; attempt < 100; ++attempt) {
            ChildOutput selection =
                Command({"timeout", "10", "xclip", "-o", "-selection", "primary"}, display);
            if (selection.exitStatus == 0 && !selection.text.empty()) {
                return selection.text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    bool PressKey(const XvfbServer& server, const std::string& window, const char* key) {
        return Command({"xdotool", "windowfocus", "--sync", window, "key", key},
                       {{"DISPLAY", server.Display()}})
                   .exitStatus == 0;
    }

    Sandbox sandbox;
};

}  // namespace

TEST_F(TrashAlertsTest, TheSizeAlertThenTheApplicationAlertOnAnXServer) {
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    std::string bundle = sandbox.InstallMainApplication();
    TrashBigFile(60 * 1000 * 1000);

    ShownAlert shown;
    Sandbox::Run run = RunAnswering(server, "Return", shown);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(shown.geometry, "480x145+400+327");  // centred on the 1280 by 800 screen
    EXPECT_EQ(shown.title, "");
    EXPECT_THAT(sandbox.Scripts(), ElementsAre("tell application \"" + bundle +
                                               "\"\nactivate\nSecureEmptyTrash\nend tell"));
    EXPECT_TRUE(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"));
    EXPECT_TRUE(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeTime"));

    std::string app = sandbox.Home() + "/Photo Organizer.app";
    WritePlistFile(app + "/Contents/Info.plist",
                   {{"CFBundleIdentifier", std::string("com.example.photo-organizer")}});
    TrashPut(app);

    run = RunAnswering(server, "Escape", shown);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(shown.geometry, "512x145+384+327");
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(sandbox.Scripts().size(), 1u);  // nothing more was sent
    std::string preferences = ReadFile(sandbox.HelperPreferencesPath());
    EXPECT_THAT(preferences, HasSubstr("<string>Photo Organizer.app</string>"));
    // Only applications are remembered.
    EXPECT_THAT(preferences, Not(HasSubstr("big.iso")));
}

// Qt takes LC_NUMERIC from the environment when it starts; the size still reads "52.4 MB".
TEST_F(TrashAlertsTest, TheSizeAlertInACommaDecimalLocale) {
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Made()) << "localedef could not make " << CommaDecimalLocale::kName;
    XvfbServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    sandbox.InstallMainApplication();
    TrashBigFile(52428801);
    // A date of an earlier run, read afresh by the write after the alert.
    WritePlistFile(sandbox.HelperPreferencesPath(), {{"LastSuggestedScanDate", 3849000000.25}});

    ShownAlert shown;
    Sandbox::Run run = RunAnswering(server, "Escape", shown, locale.Environment(), true);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(shown.geometry, "480x145+400+327");
    EXPECT_EQ(shown.header, "The contents of Trash has grown to 52.4 MB and it should be emptied.");
    EXPECT_THAT(sandbox.Scripts(), IsEmpty());
    EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"), 52428801);
    EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "LastSuggestedScanDate"),
              3849000000.25);
}

TEST_F(TrashAlertsTest, WithoutADisplayTheWarningIsLoggedAndRecorded) {
    sandbox.InstallMainApplication();
    TrashBigFile(60 * 1000 * 1000);

    Sandbox::Run run = sandbox.RunHelper({"-TrashChanged"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError, HasSubstr("No display available to show the alert.\n"));
    EXPECT_THAT(sandbox.Scripts(), IsEmpty());
    EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"), 60000000);
}

TEST_F(TrashAlertsTest, ADisplayThatDoesNotAnswerCountsAsNone) {
    sandbox.InstallMainApplication();
    TrashBigFile(60 * 1000 * 1000);

    // A display number that no X server serves.
    Sandbox::Run run = sandbox.RunHelper({"-TrashChanged"}, {{"DISPLAY", ":4711"}});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.standardError, HasSubstr("No display available to show the alert.\n"));
    EXPECT_EQ(ReadPlistReal(sandbox.HelperPreferencesPath(), "TrashLastWarnSizeSize"), 60000000);
}

TEST(BundlePictures, TheBundleHoldsTheIconAtOneAndTwiceItsSize) {
    struct Picture {
        const char* name;
        unsigned size;
    };
    for (Picture picture : {Picture{"picAppIcon.png", 64}, Picture{"picAppIcon@2x.png", 128}}) {
        SCOPED_TRACE(picture.name);
        std::string png =
            ReadFile(std::string(HELPER_BUNDLE_DIR) + "/Contents/Resources/" + picture.name);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        // The header chunk's width and height, big-endian.
        auto at = [&](size_t offset) {
            return static_cast<unsigned>(static_cast<unsigned char>(png[offset])) << 24 |
                   static_cast<unsigned>(static_cast<unsigned char>(png[offset + 1])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(png[offset + 2])) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(png[offset + 3]));
        };
        EXPECT_EQ(at(16), picture.size);
        EXPECT_EQ(at(20), picture.size);
    }
}
