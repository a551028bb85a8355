/*
 * Checks where SpecialFolder::Trash points and how its entries are named. The Trash folder comes
 * from an absolute XDG_DATA_HOME, otherwise from the plain home, and falls back to the password
 * entry's home when HOME is unusable. Entries show the original names recorded in matching
 * .trashinfo files. TrashInfoOriginalName is tested on its own with a table of info texts.
 */
#include "platform/files/SpecialFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/files/EnvironmentHome.h"
#include "platform/files/TrashInfoNaming.h"
#include "support/TemporaryHome.h"

namespace {

TEST(SpecialFolderTrash, IsTheHomeTrashFilesFolder) {
    TemporaryHome home;
    platform::FolderItemPtr trash = platform::SpecialFolder::Trash();
    ASSERT_NE(trash, nullptr);
    // Without XDG_DATA_HOME, the data home is HOME/.local/share, and the Trash's files folder lies
    // under it.
    EXPECT_EQ(trash->AbsolutePath(), home.Path() + "/.local/share/Trash/files");

    ::setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    // An absolute XDG_DATA_HOME replaces .local/share entirely.
    EXPECT_EQ(platform::SpecialFolder::Trash()->AbsolutePath(), home.Path() + "/data/Trash/files");

    // A relative XDG_DATA_HOME is no folder at all and is passed over.
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(platform::SpecialFolder::Trash()->AbsolutePath(),
              home.Path() + "/.local/share/Trash/files");
}

TEST(SpecialFolderTrash, LiesInTheHomeInItsPlainForm) {
    TemporaryHome home;
    // Trailing slashes, a leading double slash and "./sub/.." are all spellings of the same home,
    // and each must give the same Trash path.
    for (const std::string& given :
         {home.Path() + "/", home.Path() + "//", "/" + home.Path(), home.Path() + "/./sub/.."}) {
        ::setenv("HOME", given.c_str(), 1);
        platform::FolderItemPtr trash = platform::SpecialFolder::Trash();
        ASSERT_NE(trash, nullptr) << given;
        EXPECT_EQ(trash->AbsolutePath(), home.Path() + "/.local/share/Trash/files") << given;
    }
    ::setenv("HOME", "/", 1);
    // A home of "/" gives "/.local/share/Trash/files" with no doubled slash.
    EXPECT_EQ(platform::SpecialFolder::Trash()->AbsolutePath(), "/.local/share/Trash/files");
}

TEST(SpecialFolderTrash, WithoutAHomeIsThatOfThePasswordEntry) {
    TemporaryHome home;
    ::unsetenv("HOME");
    // The home is read once with HOME unset. A relative or empty HOME must then lead to this same
    // fallback.
    const std::optional<std::string> fallback = platform::EnvironmentHome();
    ASSERT_TRUE(fallback.has_value());
    for (const char* given : {"relative", ""}) {
        ::setenv("HOME", given, 1);
        ASSERT_NE(platform::SpecialFolder::Trash(), nullptr) << given;
        EXPECT_EQ(platform::SpecialFolder::Trash()->AbsolutePath(),
                  *fallback + "/.local/share/Trash/files")
            << given;
    }
}

TEST(SpecialFolderTrash, EntriesShowTheNameTheyHadBeforeTheTrash) {
    TemporaryHome home;
    std::string trash = home.Path() + "/.local/share/Trash";
    // The Trash is set up with one entry that has a readable info file, one plain file with no
    // info, and one application whose info file is a FIFO.
    WriteFile(trash + "/files/Mail.2.app/Contents/Info.plist", "");
    // An info file is found by adding ".trashinfo" to the entry's name in files.
    WriteFile(trash + "/info/Mail.2.app.trashinfo",
              "[Trash "
              "Info]\nPath=/home/u/Applications/My%20Mail.app\nDeletionDate=2026-01-01T10:00:00\n");
    WriteFile(trash + "/files/report.txt", "x");
    WriteFile(trash + "/files/Orphan.app/Contents/Info.plist", "");
    // An info file that is a pipe would never end: it is not read.
    ASSERT_EQ(::mkfifo((trash + "/info/Orphan.app.trashinfo").c_str(), 0644), 0);

    platform::FolderItemPtr folder = platform::SpecialFolder::Trash();
    // Only the files folder is listed, so the three entries are counted and nothing from info.
    ASSERT_EQ(folder->Count(), 3);
    std::map<std::string, std::string> shown;
    for (int i = 1; i <= 3; ++i) {
        platform::FolderItemPtr entry = folder->TrueItem(i);
        shown[entry->Name()] = entry->DisplayName();
    }
    // "My%20Mail.app" from Path decodes to "My Mail.app", and dropping the application suffix
    // gives "My Mail". The entry's own name "Mail.2.app" plays no part in what is displayed.
    EXPECT_EQ(shown["Mail.2.app"], "My Mail");
    EXPECT_EQ(shown["report.txt"], "report.txt");
    // Without a usable info file, the display falls back to the entry's own name minus ".app".
    EXPECT_EQ(shown["Orphan.app"], "Orphan");
    // Child gives the same display name as the listing does.
    EXPECT_EQ(folder->Child("Mail.2.app")->DisplayName(), "My Mail");
}

TEST(TrashInfo, OriginalNameIsThePercentDecodedFileNameOfPath) {
    struct Case {
        const char* info;
        const char* name;
    };
    // Escapes are decoded before the last component is taken, so "relative%2Fname%25.txt" becomes
    // "relative/name%.txt" and then "name%.txt". A malformed escape such as "%zz" stays as
    // written. CRLF line ends, a trailing slash and a missing final newline are all tolerated.
    // Only a Path inside the [Trash Info] group counts, and with no such group the name is empty.
    const Case cases[] = {
        {"[Trash Info]\nPath=/a/b/c.txt\n", "c.txt"},
        {"[Trash Info]\r\nPath=relative%2Fname%25.txt\r\n", "name%.txt"},
        {"[Trash Info]\nPath=/a/%E2%82%AC%zz\n", "\xE2\x82\xAC%zz"},
        {"[Trash Info]\nPath=/a/folder/\n", "folder"},
        {"[Trash Info]\n\nDeletionDate=x\nPath=/a/last", "last"},
        {"[Other]\nPath=/a/b\n[Trash Info]\nPath=/c/d\n", "d"},
        {"[Other]\nPath=/a/b\n", ""},
        {"Path=/a/b\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TrashInfoOriginalName(c.info), c.name) << c.info;
    }
}

}  // namespace
