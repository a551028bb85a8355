#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/HostilePlists.h"
#include "support/PreferencesHome.h"
#include "support/Sandbox.h"
#include "support/ScriptsAndDates.h"
#include "support/TempDir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

bool Exists(const std::string& path) {
    struct ::stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The bundle run on a fixture in every place it reads property lists: its own domain, the main
// application's, an installed application's Info.plist and a trashed one's.
class HostilePlistsRunTest : public ::testing::TestWithParam<PlistFixture> {
  protected:
    Sandbox sandbox;
};

TEST_P(HostilePlistsRunTest, TheRunEndsWellAndLaterSwitchesRun) {
    const PlistFixture& fixture = GetParam();
    if (fixture.large && kSanitizedBuild) {
        GTEST_SKIP() << "large fixtures run in the normal build";
    }
    const std::string bundle = sandbox.InstallMainApplication();
    const std::string own = sandbox.HelperPreferencesPath();
    const std::string main = sandbox.MainPreferencesPath();
    std::filesystem::create_directories(std::filesystem::path(own).parent_path());
    fixture.make(own);
    fixture.make(main);
    const std::string installed = sandbox.Home() + "/Applications/Other.app/Contents";
    std::filesystem::create_directories(installed);
    fixture.make(installed + "/Info.plist");
    const std::string trashed = sandbox.Home() + "/.local/share/Trash/files/Thrown.app/Contents";
    std::filesystem::create_directories(trashed);
    fixture.make(trashed + "/Info.plist");

    Sandbox::Run run = sandbox.RunHelper({"-TrashChanged", "-Scheduler"});

    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_THAT(sandbox.Scripts(), ::testing::ElementsAre(Script(bundle, "RunScheduledScan")));
    // Its own file is kept aside when refused and replaced by one any reader takes.
    EXPECT_EQ(Exists(own + ".corrupt"), !fixture.readable);
    const std::string written = PythonPlistRepr(own);
    EXPECT_THAT(written, HasSubstr("'NSApplicationShowExceptions': True"));
    if (fixture.readable) {
        EXPECT_THAT(written, HasSubstr("'k': 'v'"));
    }
    // The main application's file is only passed over.
    EXPECT_FALSE(Exists(main + ".corrupt"));
    EXPECT_TRUE(Exists(main));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostilePlistsRunTest, ::testing::ValuesIn(PlistFixtures()),
                         [](const ::testing::TestParamInfo<PlistFixture>& info) {
                             std::string name;
                             for (char c : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Names of the Trash that XML cannot hold are written as XML another reader takes, and still
// match themselves at the next run: their applications are not announced twice.
TEST(TrashNames, NamesXmlCannotHoldMatchThemselvesAtTheNextRun) {
    Sandbox sandbox;
    sandbox.InstallMainApplication();
    const std::string files = sandbox.Home() + "/.local/share/Trash/files/";
    for (const std::string name : {"Latin \xE9t\xE9.app", "Control \x01\x0D.app",
                                   "Not characters \xEF\xBF\xBF.app", "Mapped \xEF\x9C\x80.app"}) {
        WriteFile(files + name + "/Contents/Info.plist",
                  "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                  "<string>com.example.Thrown</string></dict></plist>");
    }

    Sandbox::Run first = sandbox.RunHelper({"-TrashChanged"});
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_THAT(first.standardError, HasSubstr("No display available to show the alert."));
    EXPECT_THAT(PythonPlistRepr(sandbox.HelperPreferencesPath()),
                HasSubstr("'TrashUninstallerHistory': {'values': ["));

    Sandbox::Run second = sandbox.RunHelper({"-TrashChanged"});
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_THAT(second.standardError, Not(HasSubstr("No display available")));
    EXPECT_THAT(PythonPlistRepr(sandbox.HelperPreferencesPath()),
                HasSubstr("'TrashUninstallerHistory': {'values': ["));
}

}  // namespace
