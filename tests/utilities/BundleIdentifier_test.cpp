/*
 * Checks that FolderItemExtension::BundleIDZVQ reads CFBundleIdentifier from a bundle's
 * Contents/Info.plist and returns it untrimmed. It also checks that a plain file, a folder, a
 * bundle without the key, a missing path and a nil item each give an empty string.
 */
#include "utilities/BundleIdentifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace {

// Wraps a path in a FolderItem so each case can be written as a path string.
std::string IdentifierOf(const std::string& path) {
    return FolderItemExtension::BundleIDZVQ(std::make_shared<platform::FolderItem>(path));
}

TEST(BundleIDZVQ, IsTheIdentifierAsStored) {
    TempDir dir;
    WriteFile(dir.Path() + "/Sarventide.app/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string> com.Velmorsa.Sarventide4 </string>"
              "</dict></plist>");
    // The spaces inside the string element come back as they are, so no trimming is expected.
    EXPECT_EQ(IdentifierOf(dir.Path() + "/Sarventide.app"), " com.Velmorsa.Sarventide4 ");
}

TEST(BundleIDZVQ, IsEmptyWhenThereIsNone) {
    TempDir dir;
    WriteFile(dir.Path() + "/file.app", "");
    ::mkdir((dir.Path() + "/Plain").c_str(), 0755);
    WriteFile(dir.Path() + "/NoId.app/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>x</string></dict>"
              "</plist>");
    for (const char* name : {"/file.app", "/Plain", "/NoId.app", "/missing.app"}) {
        EXPECT_EQ(IdentifierOf(dir.Path() + name), "") << name;
    }
    EXPECT_EQ(FolderItemExtension::BundleIDZVQ(nullptr), "");
}

}  // namespace
