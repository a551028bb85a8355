/*
 * Builds small application folders in a temporary directory and checks what Bundle reads from
 * them. It checks which Info.plist is preferred, which entries come back as strings and where the
 * resources lie. It also checks how a missing path, a file, a broken or non-dictionary property
 * list and a plain folder are answered.
 */
#include "platform/files/Bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace {

// Wraps key and value elements in a property list whose root is a dictionary.
std::string InfoPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
}

platform::BundlePtr BundleAt(const std::string& path) {
    platform::FileURLPtr url = platform::NewFileURL(platform::FolderItem(path));
    // A path that gives no file URL, such as a relative one, gives no bundle.
    return url != nullptr ? platform::Bundle::Create(*url) : nullptr;
}

TEST(Bundle, ReadsContentsInfoFirstThenTheTopOne) {
    TempDir dir;
    WriteFile(dir.Path() + "/A.app/Contents/Info.plist",
              InfoPlist("<key>CFBundleIdentifier</key><string>com.Example.A</string>"
                        "<key>CFBundleIconFile</key><string>AppIcon</string>"
                        "<key>LSMinimumSystemVersion</key><integer>10</integer>"));
    WriteFile(dir.Path() + "/A.app/Info.plist",
              InfoPlist("<key>CFBundleIdentifier</key><string>top</string>"));
    WriteFile(dir.Path() + "/B.app/Info.plist",
              InfoPlist("<key>CFBundleIdentifier</key><string>com.example.b</string>"));

    platform::BundlePtr a = BundleAt(dir.Path() + "/A.app");
    ASSERT_NE(a, nullptr);
    // Contents/Info.plist wins over the Info.plist at the top of A.app.
    EXPECT_EQ(a->Identifier(), "com.Example.A");
    EXPECT_EQ(a->InfoString("CFBundleIconFile"), "AppIcon");
    // An entry whose value is an integer is not a string, so InfoString has nothing.
    EXPECT_EQ(a->InfoString("LSMinimumSystemVersion"), std::nullopt);
    EXPECT_EQ(a->ResourcesPath(), dir.Path() + "/A.app/Contents/Resources");
    // Without a Contents folder, the top-level Info.plist is read.
    EXPECT_EQ(BundleAt(dir.Path() + "/B.app")->Identifier(), "com.example.b");
}

TEST(Bundle, NoFolderIsNoBundleAndNoInformationIsNoIdentifier) {
    TempDir dir;
    WriteFile(dir.Path() + "/file", "x");
    WriteFile(dir.Path() + "/Broken.app/Contents/Info.plist", "<plist><dict><key>");
    WriteFile(dir.Path() + "/Array.app/Contents/Info.plist",
              "<plist version=\"1.0\"><array><string>x</string></array></plist>");
    ::mkdir((dir.Path() + "/Plain").c_str(), 0755);

    EXPECT_EQ(BundleAt(dir.Path() + "/file"), nullptr);
    EXPECT_EQ(BundleAt(dir.Path() + "/missing"), nullptr);
    // Each of these is a folder, so each is a bundle, but none gives an identifier: the first
    // property list is cut short, the second's root is an array and the third folder has none.
    for (const char* name : {"/Broken.app", "/Array.app", "/Plain"}) {
        platform::BundlePtr bundle = BundleAt(dir.Path() + name);
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_EQ(bundle->Identifier(), std::nullopt) << name;
    }
    EXPECT_EQ(platform::NewFileURL(platform::FolderItem("relative")), nullptr);
}

}  // namespace
