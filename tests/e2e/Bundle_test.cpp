/*
 * Checks the built helper bundle on disk: its executable, its folders and Info.plist entries, an
 * icon file whose icns header gives the file's own length, and that the helper run with no
 * arguments exits with status 0.
 */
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

TEST(Bundle, ItsInfoNamesTheIconFamilyInItsResources) {
    const std::string bundle = HELPER_BUNDLE_DIR;
    std::string info = ReadFile(bundle + "/Contents/Info.plist");
    EXPECT_NE(info.find("<key>CFBundleIconFile</key>\n\t<string>AppIcon.icns</string>"),
              std::string::npos);
    std::string icns = ReadFile(bundle + "/Contents/Resources/AppIcon.icns");
    // This is an ASSERT so that substr and the reads of bytes 4 to 7 stay within the file.
    ASSERT_GE(icns.size(), 8u);
    EXPECT_EQ(icns.substr(0, 4), "icns");
    // The family's length, big-endian, is the file's.
    unsigned length = 0;
    // Bytes 4 to 7 fold big-endian. For example, 00 00 12 34 gives ((0<<8|0)<<8|0x12)<<8|0x34 =
    // 0x1234 = 4660. The cast to unsigned char keeps a byte of 0x80 or more from sign-extending
    // into the high bits.
    for (int i = 4; i < 8; ++i) {
        length = length << 8 | static_cast<unsigned char>(icns[i]);
    }
    EXPECT_EQ(length, icns.size());
}

TEST(Bundle, RunWithoutArgumentsExitsWithZero) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.RunHelper({}).exitStatus, 0);
}
