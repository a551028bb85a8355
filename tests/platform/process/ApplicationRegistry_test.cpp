/*
 * Tests how the folder registry picks one application bundle from two search folders in a
 * temporary directory, and how the installed registry treats HOME. Per the tests, an identifier
 * match is case-insensitive and wins over a name match in any folder, and a CFBundleSignature
 * creator code wins over the name. The name matches the bundle folder's name or CFBundleName. Only
 * one level of subfolders is searched, the first folder is answered first, and unreadable or
 * malformed bundles are passed over. Find builds a fresh registry on each call and answers "(nil)"
 * when nothing matches.
 */
#include "platform/process/ApplicationRegistry.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "support/TempDir.h"
#include "support/TemporaryHome.h"

namespace {

std::string InfoPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
}

std::string Identifier(const std::string& identifier) {
    return InfoPlist("<key>CFBundleIdentifier</key><string>" + identifier + "</string>\n");
}

// Uses libplist to build the binary form, copying the bytes into the string before freeing the
// buffer and the dictionary.
std::string BinaryPlist(const std::string& identifier) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(identifier.c_str()));
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &data, &length);
    std::string bytes(data, length);
    std::free(data);
    plist_free(dict);
    return bytes;
}

class ApplicationRegistryTest : public ::testing::Test {
  protected:
    std::string First() const { return dir.Path() + "/first"; }
    std::string Second() const { return dir.Path() + "/second"; }

    // A bundle at folder/relative holding an Info.plist at Contents/ with this content.
    std::string Bundle(const std::string& folder, const std::string& relative,
                       const std::string& info) {
        std::string bundle = folder + "/" + relative;
        WriteFile(bundle + "/Contents/Info.plist", info);
        return bundle;
    }

    std::string Find(const std::string& identifier, const std::string& name = "Sarventide",
                     const std::string& creator = "") {
        // A fresh registry each call means bundles written or removed after an earlier Find are
        // always seen.
        auto registry = platform::NewFolderApplicationRegistry({First(), Second()});
        platform::FolderItemPtr found = registry->FindApplication(creator, identifier, name);
        return found ? found->AbsolutePath() : "(nil)";
    }

    TempDir dir;
};

}  // namespace

TEST_F(ApplicationRegistryTest, FindsByIdentifierIgnoringCase) {
    Bundle(First(), "Other.app", Identifier("com.example.other"));
    std::string main = Bundle(Second(), "Renamed.app", Identifier("COM.Velmorsa.Sarventide4"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), main);
}

TEST_F(ApplicationRegistryTest, ReadsBinaryInfoPlistsAndTopLevelOnes) {
    std::string binary = Bundle(First(), "A.app", BinaryPlist("com.example.binary"));
    std::string top = First() + "/B.app";
    WriteFile(top + "/Info.plist", Identifier("com.example.top"));
    EXPECT_EQ(Find("com.example.binary"), binary);
    EXPECT_EQ(Find("com.example.top"), top);
}

TEST_F(ApplicationRegistryTest, TheIdentifierWinsOverAnEarlierName) {
    // The name match lies in the earlier folder and the identifier match in the later one, so
    // identifiers are searched across all folders before names.
    Bundle(First(), "Sarventide.app", Identifier("com.example.impostor"));
    std::string main =
        Bundle(Second(), "Tools/Cleaner.app", Identifier("com.velmorsa.Sarventide4"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), main);
}

TEST_F(ApplicationRegistryTest, TheNameServesWhereNoIdentifierMatches) {
    // The folder name matches case-insensitively, extension included, once no identifier matches.
    std::string byFolder = Bundle(Second(), "sarventide.APP", Identifier("com.example.old"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), byFolder);

    std::filesystem::remove_all(Second());
    std::string byBundleName = Bundle(
        First(), "Cleaner.app", InfoPlist("<key>CFBundleName</key><string>Sarventide</string>\n"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), byBundleName);
    // An empty name turns name matching off, so the CFBundleName bundle is no longer found.
    EXPECT_EQ(Find("com.velmorsa.Sarventide4", ""), "(nil)");
}

TEST_F(ApplicationRegistryTest, TheCreatorCodeServesBeforeTheName) {
    Bundle(First(), "Sarventide.app", Identifier("com.example.impostor"));
    // The bundle named like the application is skipped in favour of the matching signature in the
    // later folder.
    std::string signed_ = Bundle(Second(), "Cleaner.app",
                                 InfoPlist("<key>CFBundleSignature</key><string>SVTD</string>\n"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4", "Sarventide", "SVTD"), signed_);
}

TEST_F(ApplicationRegistryTest, SearchesOneLevelOfSubFoldersOnly) {
    // One subfolder down is searched; two down is not, even with name matching off.
    std::string oneDown = Bundle(First(), "Utilities/Sarventide.app", Identifier("com.example.a"));
    Bundle(First(), "Deep/Er/Hidden.app", Identifier("com.example.deep"));
    EXPECT_EQ(Find("com.example.a"), oneDown);
    EXPECT_EQ(Find("com.example.deep", ""), "(nil)");
}

TEST_F(ApplicationRegistryTest, AnswersTheFirstFolderFirst) {
    std::string first = Bundle(First(), "Z.app", Identifier("com.velmorsa.Sarventide4"));
    Bundle(Second(), "A.app", Identifier("com.velmorsa.Sarventide4"));
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), first);
}

TEST_F(ApplicationRegistryTest, PassesOverBadBundles) {
    struct Case {
        const char* name;
        const char* info;  // nullptr: no Info.plist at all
    };
    // The good bundle sits one level deeper than the bad one in the same folder, so it is found
    // only if the search moves past the bad one.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"garbage", "\x01\x02not a property list<<<"},
        {"truncated binary", "bplist00\xd1\x01\x02"},
        {"an array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
         "<string>com.velmorsa.Sarventide4</string></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(First());
        std::string bad = First() + "/Sarventide.app";
        std::filesystem::create_directories(bad + "/Contents");
        if (c.info != nullptr) {
            WriteFile(bad + "/Contents/Info.plist", c.info);
        }
        std::string good = Bundle(First(), "Utilities/Sarventide.app", Identifier("com.example.x"));
        EXPECT_EQ(Find("com.velmorsa.Sarventide4"), good);
    }
}

TEST_F(ApplicationRegistryTest, AnIdentifierThatIsNoStringMatchesNothing) {
    // A non-string identifier does not match "4", and a dictionary name matches nothing, so the
    // bundle is found only through its folder name "Other".
    Bundle(First(), "Other.app",
           InfoPlist("<key>CFBundleIdentifier</key><integer>4</integer>\n"
                     "<key>CFBundleName</key><dict/>\n"));
    EXPECT_EQ(Find("4", "Other"), First() + "/Other.app");
    EXPECT_EQ(Find("4", ""), "(nil)");
}

TEST_F(ApplicationRegistryTest, PassesOverWhatIsNoBundle) {
    // A plain file with the .app name, a folder holding Contents but without the .app extension,
    // and a bundle inside a folder with no permissions. Root can still enter a mode-0 folder,
    // hence the geteuid branch.
    WriteFile(First() + "/Sarventide.app", "a file, not a folder");
    Bundle(First(), "Sarventide/Contents", Identifier("com.velmorsa.Sarventide4"));
    std::string locked = First() + "/Locked";
    Bundle(First(), "Locked/Sarventide.app", Identifier("com.velmorsa.Sarventide4"));
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"),
              geteuid() == 0 ? locked + "/Sarventide.app" : "(nil)");
}

TEST_F(ApplicationRegistryTest, MissingFoldersFindNothing) {
    EXPECT_EQ(Find("com.velmorsa.Sarventide4"), "(nil)");
}

namespace {

// HOME as a launcher may leave it; the installed registry searches the home it names only when
// that is an absolute path, and names what it finds by the path in its plain form.
TEST(InstalledApplications, TakeHomeInItsPlainFormOrNotAtAll) {
    TemporaryHome home;
    const std::string identifier = "com.example.registry-home-test";
    WriteFile(home.Path() + "/Applications/Tool.app/Contents/Info.plist", Identifier(identifier));
    const std::string found = home.Path() + "/Applications/Tool.app";
    // The same bundle also lies below the working folder, where a relative HOME would point.
    TempDir work;
    WriteFile(work.Path() + "/rel/Applications/Tool.app/Contents/Info.plist",
              Identifier(identifier));
    const std::string parent = std::filesystem::path(home.Path()).parent_path().string();
    const std::string leaf = std::filesystem::path(home.Path()).filename().string();
    struct Case {
        std::optional<std::string> home;  // none: unset
        std::string found;
    };
    // Every absolute spelling of the home resolves to the one bundle path. Relative, empty and
    // unset HOME find nothing, even though "rel" exists below the working folder.
    const Case cases[] = {
        {home.Path(), found},
        {home.Path() + "/", found},
        {home.Path() + "//", found},
        {parent + "//" + leaf, found},
        {parent + "/./" + leaf + "/.", found},
        {home.Path() + "/../" + leaf, found},
        {"rel", "(nil)"},
        {"./rel", "(nil)"},
        {"", "(nil)"},
        {std::nullopt, "(nil)"},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // Working from work.Path() puts the "rel" copy where a relative HOME would lead; the old
    // working folder is restored after the loop.
    std::filesystem::current_path(work.Path());
    for (const Case& c : cases) {
        if (c.home.has_value()) {
            ::setenv("HOME", c.home->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        platform::FolderItemPtr bundle =
            platform::LaunchServicesFindApplicationForInfo("", identifier, "");
        // The streamed HOME value labels a failing case, since no SCOPED_TRACE is used here.
        EXPECT_EQ(bundle != nullptr ? bundle->AbsolutePath() : "(nil)", c.found)
            << "HOME=" << c.home.value_or("(unset)");
    }
    std::filesystem::current_path(before);
}

}  // namespace
