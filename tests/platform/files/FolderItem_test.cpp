/*
 * Checks FolderItem against real files in a temporary folder. It covers existence, kind, byte
 * length and name for files, folders and missing paths, and the 1-based TrueItem listing with its
 * order and bounds. It also covers how listed entries treat symbolic links, and how they keep what
 * the listing saw after the disk changes. The last tests check the one-component rule of Child and
 * when an item counts as an application and what it displays.
 */
#include "platform/files/FolderItem.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "support/TempDir.h"

namespace {

using platform::FolderItem;

// Each test gets its own TempDir, and At joins a single name under it.
class FolderItemTest : public ::testing::Test {
  protected:
    std::string At(const std::string& name) const { return dir_.Path() + "/" + name; }
    TempDir dir_;
};

TEST_F(FolderItemTest, AnswersForFilesFoldersAndMissingItems) {
    WriteFile(At("file.txt"), "12345");
    ::mkdir(At("folder").c_str(), 0755);
    FolderItem file(At("file.txt"));
    // The trailing "//" checks that AbsolutePath drops trailing slashes and that Name is still the
    // last component.
    FolderItem folder(At("folder") + "//");
    FolderItem missing(At("missing"));

    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.Directory());
    // Length is the file's size in bytes, here the 5 bytes written.
    EXPECT_EQ(file.Length(), 5u);
    EXPECT_EQ(file.ResourceForkLength(), 0);
    EXPECT_EQ(file.Name(), "file.txt");

    EXPECT_TRUE(folder.Directory());
    EXPECT_EQ(folder.AbsolutePath(), At("folder"));
    EXPECT_EQ(folder.Name(), "folder");
    // A folder reports a length of 0, not the size of its directory entry.
    EXPECT_EQ(folder.Length(), 0u);

    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.Directory());
    EXPECT_EQ(missing.Length(), 0u);
    // A missing path lists nothing: Count is 0 and TrueItem(1) returns null rather than failing.
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_EQ(missing.TrueItem(1), nullptr);
}

TEST_F(FolderItemTest, ListsEveryEntryOnceInAStableOrder) {
    // These names mix awkward cases: a leading dot, a leading dash, an embedded newline, bytes
    // that are not valid UTF-8, and a 255-byte name.
    const std::set<std::string> names = {"a",           ".hidden",           "-starts-with-dash",
                                         "line\nbreak", "not-utf8-\xff\xfe", std::string(255, 'n')};
    for (const std::string& name : names) {
        // Each file holds its own name, so the Length check below shows that every entry was
        // matched to its own file.
        WriteFile(At(name), name);
    }
    FolderItem folder(dir_.Path());
    // Count leaves out "." and "..": six files give a Count of 6.
    ASSERT_EQ(folder.Count(), static_cast<int>(names.size()));
    std::vector<std::string> first;
    std::set<std::string> seen;
    for (int i = 1; i <= folder.Count(); ++i) {
        platform::FolderItemPtr entry = folder.TrueItem(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Exists()) << entry->Name();
        EXPECT_EQ(entry->Length(), entry->Name().size());
        first.push_back(entry->Name());
        seen.insert(entry->Name());
    }
    EXPECT_EQ(seen, names);
    // A second pass over the same indices must return the same names. This shows the order is
    // stable between calls.
    for (int i = 1; i <= static_cast<int>(first.size()); ++i) {
        EXPECT_EQ(folder.TrueItem(i)->Name(), first[static_cast<std::size_t>(i) - 1]);
    }
    // Indices run from 1 to Count. Both 0 and Count + 1 return null.
    EXPECT_EQ(folder.TrueItem(0), nullptr);
    EXPECT_EQ(folder.TrueItem(folder.Count() + 1), nullptr);
}

// A listed entry describes the link itself: "link" is not a directory, and its length is the 6
// bytes of its target text. A dangling link still exists as a link. Child follows the link, so
// "link" is a directory and "dangling" does not exist.
TEST_F(FolderItemTest, TrueItemIsTheLinkItselfAndChildFollowsIt) {
    ::mkdir(At("target").c_str(), 0755);
    ASSERT_EQ(::symlink("target", At("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", At("dangling").c_str()), 0);
    FolderItem folder(dir_.Path());
    for (int i = 1; i <= folder.Count(); ++i) {
        platform::FolderItemPtr entry = folder.TrueItem(i);
        if (entry->Name() == "link") {
            EXPECT_FALSE(entry->Directory());
            EXPECT_EQ(entry->Length(), 6u);  // "target"
        }
        if (entry->Name() == "dangling") {
            EXPECT_TRUE(entry->Exists());
        }
    }
    EXPECT_TRUE(folder.Child("link")->Directory());
    EXPECT_FALSE(folder.Child("dangling")->Exists());
}

// The Trash check looks at every entry of a large folder: what the listing told is not asked
// of the disk again.
TEST_F(FolderItemTest, AnEntryIsAsItsListingFoundIt) {
    ::mkdir(At("Mail.app").c_str(), 0755);
    WriteFile(At("Notes.app"), "");
    // This probe reads one entry to see whether the file system fills in d_type. Where it reports
    // DT_UNKNOWN, a listing cannot tell kinds without asking the disk, so the test is skipped.
    std::unique_ptr<DIR, int (*)(DIR*)> probe(::opendir(dir_.Path().c_str()), ::closedir);
    ASSERT_NE(probe, nullptr);
    const dirent* any = ::readdir(probe.get());
    if (any == nullptr || any->d_type == DT_UNKNOWN) {
        GTEST_SKIP() << "this file system lists no kinds of entries";
    }
    FolderItem folder(dir_.Path());
    ASSERT_EQ(folder.Count(), 2);
    // Both entries are taken before the disk changes. Mail.app is removed, and Notes.app turns
    // from a file into a folder.
    platform::FolderItemPtr first = folder.TrueItem(1);
    platform::FolderItemPtr second = folder.TrueItem(2);
    std::filesystem::remove(At("Mail.app"));
    std::filesystem::remove(At("Notes.app"));
    ::mkdir(At("Notes.app").c_str(), 0755);
    for (const platform::FolderItemPtr& entry : {first, second}) {
        SCOPED_TRACE(entry->Name());
        EXPECT_TRUE(entry->Exists());
        // Only Mail.app was a folder when the listing ran, so only it counts as an application.
        // This holds even though Notes.app is now a folder and Mail.app is gone.
        EXPECT_EQ(platform::isApplication(*entry), entry->Name() == "Mail.app");
    }
    // A new listing sees the folder as it is now.
    ASSERT_EQ(folder.Count(), 1);
    // Count lists the folder again, so the single entry is now the folder Notes.app and it is an
    // application.
    EXPECT_TRUE(platform::isApplication(*folder.TrueItem(1)));
}

TEST_F(FolderItemTest, ChildTakesOnePathComponentOnly) {
    FolderItem folder(dir_.Path());
    EXPECT_EQ(folder.Child("picAppIcon.png")->AbsolutePath(), At("picAppIcon.png"));
    // An empty name, a dot, two dots, or any name with a slash is refused with null, so Child can
    // never step out of the folder.
    for (const char* name : {"", ".", "..", "a/b", "../x"}) {
        EXPECT_EQ(folder.Child(name), nullptr) << name;
    }
    // Joining under the root gives "/tmp", not "//tmp".
    EXPECT_EQ(FolderItem("/").Child("tmp")->AbsolutePath(), "/tmp");
}

TEST_F(FolderItemTest, AnApplicationIsAFolderEndingInApp) {
    struct Case {
        const char* name;
        bool folder;
        bool application;
        const char* displayName;
    };
    // The ".app" suffix matches in any case, but only on a folder that has a stem before it. A
    // file Notes.app, a bare "app", ".app" and ".apps" do not count. Only applications drop the
    // suffix from their display name.
    const Case cases[] = {
        {"Mail.app", true, true, "Mail"},
        {"Mail.APP", true, true, "Mail"},
        {"Notes.app", false, false, "Notes.app"},
        {"app", true, false, "app"},
        {".app", true, false, ".app"},
        {"Mail.apps", true, false, "Mail.apps"},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            ::mkdir(At(c.name).c_str(), 0755);
        } else {
            WriteFile(At(c.name), "");
        }
        FolderItem item(At(c.name));
        EXPECT_EQ(platform::isApplication(item), c.application) << c.name;
        EXPECT_EQ(item.DisplayName(), c.displayName) << c.name;
    }
}

}  // namespace
