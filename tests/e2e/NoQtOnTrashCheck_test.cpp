#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Sandbox.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;
using ::testing::Not;

// A Trash check that warns of nothing sizes the Trash, reads its bundles and names without the
// window system.
TEST(NoQtOnTrashCheck, ACheckWithoutAlertLoadsNoQtLibrary) {
    Sandbox sandbox;
    sandbox.InstallMainApplication();
    std::string trash = sandbox.Home() + "/.local/share/Trash";
    WriteFile(trash + "/files/notes.txt", std::string(1000, 'n'));
    WriteFile(trash + "/files/Sarventide.app/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
              "<string>com.velmorsa.Sarventide4</string></dict></plist>");
    WriteFile(trash + "/info/Sarventide.app.trashinfo",
              "[Trash Info]\nPath=/home/u/Applications/Sarventide.app\n");

    Sandbox::Run run = sandbox.RunHelper({"-TrashChanged"}, {{"LD_DEBUG", "files"}});
    EXPECT_EQ(run.exitStatus, 0);
    // The Trash was looked at: its applications are the new history.
    EXPECT_THAT(ReadFile(sandbox.HelperPreferencesPath()), HasSubstr("Sarventide.app"));
    EXPECT_THAT(run.standardError, HasSubstr("libplist"));
    EXPECT_THAT(run.standardError, Not(HasSubstr("libQt6")));
    EXPECT_THAT(run.standardError, Not(HasSubstr("Sarventide4HelperGui")));
}
