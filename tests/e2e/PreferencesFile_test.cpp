/*
 * Runs the installed helper in a fresh sandbox and checks how it treats its preferences file on
 * disk. A second run that finds nothing new must leave the file's bytes, inode and modification
 * time alone. A file reached through a symbolic link must be updated through that link, keeping
 * its other keys and its permission bits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/FileStamp.h"
#include "support/PlistFile.h"
#include "support/PreferencesHome.h"
#include "support/Sandbox.h"

namespace {

// Each road run twice: the first may record what it found, the second finds it recorded and
// leaves the file as it was, its inode and modification time too.
TEST(PreferencesFile, ASecondRunThatChangesNothingLeavesTheFileUntouched) {
    // The empty argument list covers a start with no switch, which the trace names as such.
    const std::vector<std::vector<std::string>> roads = {
        {"-QuerySuggestRun"}, {"-Scheduler"}, {"-TrashChanged"}, {}};
    for (const auto& arguments : roads) {
        SCOPED_TRACE(arguments.empty() ? "no switch" : arguments.front());
        Sandbox sandbox;
        sandbox.InstallMainApplication();
        // The Trash's files folder exists but is empty, so the Trash road has something to look at
        // yet nothing to warn about.
        std::filesystem::create_directories(sandbox.Home() + "/.local/share/Trash/files");
        const std::string file = sandbox.HelperPreferencesPath();
        ASSERT_EQ(sandbox.RunHelper(arguments).exitStatus, 0);
        // The stamp is taken after AgeFile, so the second run is judged against the aged stamp,
        // not the one the first run left.
        ASSERT_TRUE(AgeFile(file));
        const FileStamp first = StampOf(file);
        const std::string bytes = ReadFile(file);
        ASSERT_EQ(sandbox.RunHelper(arguments).exitStatus, 0);
        EXPECT_EQ(StampOf(file), first);
        EXPECT_EQ(ReadFile(file), bytes);
    }
}

TEST(PreferencesFile, ALinkedFileStaysALinkAndKeepsItsMode) {
    Sandbox sandbox;
    sandbox.InstallMainApplication();
    const std::string target = sandbox.Home() + "/dotfiles/helper.plist";
    std::filesystem::create_directories(sandbox.Home() + "/dotfiles");
    std::filesystem::create_directories(sandbox.Home() + "/.config");
    WritePlistFile(target, {{"Unrelated", std::string("kept")}});
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    // The relative link reaches the target only because the preferences file lies in a folder
    // directly under the home.
    std::filesystem::create_symlink("../dotfiles/helper.plist", sandbox.HelperPreferencesPath());

    ASSERT_EQ(sandbox.RunHelper({"-QuerySuggestRun"}).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.HelperPreferencesPath()));
    EXPECT_TRUE(ReadPlistReal(target, "LastSuggestedScanDate").has_value());
    EXPECT_THAT(PythonPlistRepr(target), ::testing::HasSubstr("'Unrelated': 'kept'"));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

}  // namespace
