#include <gtest/gtest.h>

#include <filesystem>

#include "support/Sandbox.h"
#include "support/TempDir.h"

TEST(Bundle, HasItsLayout) {
    const std::string bundle = HELPER_BUNDLE_DIR;
    EXPECT_TRUE(std::filesystem::is_regular_file(bundle + "/Contents/MacOS/Sarventide4Helper"));
    EXPECT_TRUE(std::filesystem::is_directory(bundle + "/Contents/Frameworks"));
    EXPECT_TRUE(std::filesystem::is_directory(bundle + "/Contents/Resources"));
    std::string info = ReadFile(bundle + "/Contents/Info.plist");
    EXPECT_NE(info.find("<string>com.velmorsa.Sarventide4Helper</string>"), std::string::npos);
    EXPECT_NE(info.find("<string>APPL</string>"), std::string::npos);
}

TEST(Bundle, RunWithoutArgumentsExitsWithZero) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.RunHelper({}).exitStatus, 0);
}
