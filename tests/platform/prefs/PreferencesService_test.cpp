/*
 * Exercises the process-wide preferences service through one test domain for the current user and
 * any host. It covers changes that stay pending until Synchronize writes the domain's plist file,
 * and merging with what another writer put in that file. It also covers reading XML and binary
 * files, setting unreadable or oversized files aside as ".corrupt" copies, flushes that fail, the
 * rules that map a domain to a file path, and the domain the standard user defaults flush. The
 * service is a single shared instance, so the fixture's TearDown flushes after every test.
 */
#include "platform/prefs/PreferencesService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files/ApplicationBundle.h"
#include "platform/plist/PlistNodes.h"
#include "platform/prefs/PreferencesFiles.h"
#include "platform/prefs/UserDefaults.h"
#include "support/FileStamp.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;
using ::testing::HasSubstr;

namespace {

constexpr char kDomain[] = "org.example.Tests";

class PreferencesServiceTest : public ::testing::Test {
  protected:
    // The service comes from Service<>::Get and is the same object in every test, so its pending
    // state outlives the fixture. Members initialise in declaration order, so home exists before
    // file asks it for the domain's path.
    PreferencesService& service = platform::Service<PreferencesService>::Get();
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);

    // Only changes the service's pending state; nothing reaches the file until Flush. A null value
    // removes the key, as the end of the first test shows.
    void Set(const std::string& key, platform::PlistObjectPtr value) {
        service.SetValue(key, std::move(value), kDomain, PreferencesService::kCurrentUser,
                         PreferencesService::kAnyHost);
    }
    // Removes one key by passing no dictionary of values and an array naming just that key.
    void Remove(const std::string& key) {
        auto keys = std::make_shared<platform::PlistArray>();
        keys->Append(std::make_shared<platform::PlistString>(key));
        service.SetMultiple(nullptr, keys, kDomain, PreferencesService::kCurrentUser,
                            PreferencesService::kAnyHost);
    }
    // Answers Synchronize's result; tests assert on it so later file checks do not run against a
    // write that failed.
    bool Flush() {
        return service.Synchronize(kDomain, PreferencesService::kCurrentUser,
                                   PreferencesService::kAnyHost);
    }
    // The text of a string key, "<none>" when missing, "<other>" for another kind.
    std::string Read(const std::string& key) {
        auto value = service.CopyValue(key, kDomain, PreferencesService::kCurrentUser,
                                       PreferencesService::kAnyHost);
        if (value == nullptr) {
            return "<none>";
        }
        // dynamic_pointer_cast yields null for any non-string kind, which is what turns an array
        // or number into "<other>".
        auto text = std::dynamic_pointer_cast<platform::PlistString>(value);
        return text ? text->str : "<other>";
    }
    static platform::PlistObjectPtr Text(const std::string& text) {
        return std::make_shared<platform::PlistString>(text);
    }
    void TearDown() override {
        // Pending changes live as long as the process; leave none to the next test.
        Flush();
    }
};

TEST_F(PreferencesServiceTest, ChangesArePendingUntilTheFlush) {
    // The set is visible to Read at once while the file is still absent, so reads are served from
    // pending changes.
    Set("k", Text("v"));
    EXPECT_EQ(Read("k"), "v");
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'v'}");
    EXPECT_THAT(ReadFile(file), HasSubstr("<?xml"));
    EXPECT_EQ(Read("k"), "v");

    // The removal shows in Read immediately, but the file keeps the old key until the next flush
    // writes an empty dictionary.
    Remove("k");
    EXPECT_EQ(Read("k"), "<none>");
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'v'}");
    ASSERT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{}");

    Set("k", Text("again"));
    // Setting null after a set leaves the key absent, not the earlier pending value.
    Set("k", nullptr);
    EXPECT_EQ(Read("k"), "<none>");
}

TEST_F(PreferencesServiceTest, AFlushMergesWithWhatAnotherProcessWrote) {
    Set("mine", Text("1"));
    ASSERT_TRUE(Flush());
    // The file is rewritten behind the service's back. The Read below sees the new key without any
    // flush, and the next flush merges the pending "new" key into the file on disk instead of
    // writing only the service's own copy.
    WriteFile(file,
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>mine</key><string>1"
              "</string><key>theirs</key><string>2</string></dict></plist>");
    EXPECT_EQ(Read("theirs"), "2");
    Set("new", Text("3"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{'mine': '1', 'new': '3', 'theirs': '2'}");
}

TEST_F(PreferencesServiceTest, ReadsEveryKindOfAnXmlOrBinaryFile) {
    std::filesystem::create_directories(home.ConfigFolder());
    // plistlib writes a binary list holding a string, negative integer, real, boolean, data,
    // array, dictionary and date. The "bplist" prefix check below proves the service is really
    // handed the binary form.
    const std::string script =
        "import plistlib,datetime,sys\n"
        "v={'s':'x','i':-5,'r':2.5,'b':True,'d':b'\\x00\\x01','a':['y'],'t':{'k':1},"
        "'when':datetime.datetime(2024,7,1,10,0,0)}\n"
        "plistlib.dump(v,open(sys.argv[1],'wb'),fmt=plistlib.FMT_BINARY)\n";
    WriteFile(home.Home() + "/make.py", script);
    // std::system's status must be 0, so a missing or failing interpreter stops the test here
    // rather than producing misleading reads.
    ASSERT_EQ(std::system((std::string(Python()) + " " + home.Home() + "/make.py " + file).c_str()),
              0);
    ASSERT_EQ(ReadFile(file).rfind("bplist", 0), 0u);

    // Raw CopyValue is needed here because Read turns every non-string kind into "<other>".
    auto get = [&](const char* key) {
        return service.CopyValue(key, kDomain, PreferencesService::kCurrentUser,
                                 PreferencesService::kAnyHost);
    };
    EXPECT_EQ(Read("s"), "x");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistNumber>(get("i"))->integerValue(), -5);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::PlistNumber>(get("r"))->isFloat());
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::PlistBoolean>(get("b"))->Value);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistData>(get("d"))->Bytes().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistArray>(get("a"))->Count(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistDictionary>(get("t"))->Count(), 1);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<platform::PlistDate>(get("when"))->AbsoluteTime(),
                     741520800.0);

    // A flush writes it back as XML, every kind kept.
    Set("added", Text("z"));
    ASSERT_TRUE(Flush());
    EXPECT_THAT(ReadFile(file), HasSubstr("<?xml"));
    // Reading the rewritten XML back through plistlib shows each original kind survived the round
    // trip alongside the added key.
    EXPECT_EQ(PythonPlistRepr(file),
              "{'a': ['y'], 'added': 'z', 'b': True, 'd': b'\\x00\\x01', 'i': -5, 'r': 2.5, "
              "'s': 'x', 't': {'k': 1}, 'when': datetime.datetime(2024, 7, 1, 10, 0)}");
}

// Two unreadable shapes: text that is no property list, and a valid list whose top level is an
// array rather than a dictionary. Both read as empty. A flush moves the file aside before writing.
// The second file goes to ".corrupt.2" so the first copy is not overwritten.
TEST_F(PreferencesServiceTest, AnUnreadableFileIsKeptAsideByTheNextFlush) {
    std::filesystem::create_directories(home.ConfigFolder());
    const std::string notAList = "this is not a property list";
    const std::string topLevelArray =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>";
    // Old enough not to be waited for as a file another program is writing.
    WriteFile(file, notAList);
    ASSERT_TRUE(AgeFile(file));
    EXPECT_EQ(Read("k"), "<none>");
    Set("k", Text("v"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadFile(file + ".corrupt"), notAList);
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'v'}");

    WriteFile(file, topLevelArray);
    ASSERT_TRUE(AgeFile(file));
    EXPECT_EQ(Read("k"), "<none>");
    Set("k", Text("w"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadFile(file + ".corrupt"), notAList);
    EXPECT_EQ(ReadFile(file + ".corrupt.2"), topLevelArray);
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'w'}");
}

std::string NestedXml(int depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>deep</key>";
    for (int i = 1; i < depth; ++i) {
        xml += "<array>";
    }
    xml += "<string>bottom</string>";
    for (int i = 1; i < depth; ++i) {
        xml += "</array>";
    }
    return xml + "</dict></plist>";
}

TEST_F(PreferencesServiceTest, FilesBeyondTheLimitsReadAsEmpty) {
    std::filesystem::create_directories(home.ConfigFolder());
    WriteFile(file, NestedXml(platform::kPlistMaxNestingDepth));
    EXPECT_EQ(Read("deep"), "<other>");
    WriteFile(file, NestedXml(platform::kPlistMaxNestingDepth + 1));
    EXPECT_EQ(Read("deep"), "<none>");
    // A far deeper file must also fail cleanly instead of exhausting the stack.
    WriteFile(file, NestedXml(100000));
    EXPECT_EQ(Read("deep"), "<none>");

    // The string alone already fills kPlistMaxFileBytes, so the XML around it pushes the file over
    // the size limit and the whole file reads as empty.
    const std::string big = std::string(platform::kPlistMaxFileBytes, 'x');
    WriteFile(file, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>big</key><string>" +
                        big + "</string></dict></plist>");
    EXPECT_EQ(Read("big"), "<none>");

    // Binary lists: deep nesting, and references that multiply into billions of values.
    const std::string script =
        "import plistlib,sys\n"
        "deep='bottom'\n"
        "for i in range(200000): deep=[deep]\n"
        "wide='leaf'\n"
        "for i in range(40): wide=[wide,wide]\n"
        "sys.setrecursionlimit(1000000)\n"
        "plistlib.dump({'deep':deep,'k':'v'},open(sys.argv[1],'wb'),fmt=plistlib.FMT_BINARY)\n"
        "plistlib.dump({'wide':wide,'k':'v'},open(sys.argv[2],'wb'),fmt=plistlib.FMT_BINARY)\n";
    WriteFile(home.Home() + "/make.py", script);
    const std::string deep = home.Home() + "/deep.plist";
    const std::string wide = home.Home() + "/wide.plist";
    ASSERT_EQ(
        std::system(
            (std::string(Python()) + " " + home.Home() + "/make.py " + deep + " " + wide).c_str()),
        0);
    // Each source is copied over the domain file in turn. Both the service read and the plain
    // ReadPlistFile helper must reject it.
    for (const std::string& source : {deep, wide}) {
        SCOPED_TRACE(source);
        std::filesystem::copy_file(source, file, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(Read("k"), "<none>");
        EXPECT_EQ(platform::ReadPlistFile(file), nullptr);
    }
    // Kept aside like any other file the helper cannot read.
    Set("k", Text("fresh"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadFile(file + ".corrupt"), ReadFile(wide));
    EXPECT_EQ(Read("k"), "fresh");
}

TEST_F(PreferencesServiceTest, AFlushThatCannotWriteAnswersFalseAndKeepsTheChanges) {
    // A regular file where the preferences folder should be.
    WriteFile(home.ConfigFolder(), "in the way");
    Set("k", Text("v"));
    EXPECT_FALSE(Flush());
    EXPECT_EQ(Read("k"), "v");
    std::filesystem::remove(home.ConfigFolder());
    EXPECT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'v'}");
}

TEST_F(PreferencesServiceTest, AFailedFlushLeavesTheOldFileWhole) {
    Set("k", Text("old"));
    ASSERT_TRUE(Flush());
    const std::string before = ReadFile(file);
    // The temporary file cannot be made.
    std::filesystem::create_directory(file + ".tmp");
    WriteFile(file + ".tmp/keep", "");
    Set("k", Text("new"));
    EXPECT_FALSE(Flush());
    EXPECT_EQ(ReadFile(file), before);
    std::filesystem::remove_all(file + ".tmp");
    EXPECT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'new'}");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// Current user maps to the config folder, any user to /etc/xdg, and current host to a ByHost file
// with a host-dependent suffix. Any application maps to .GlobalPreferences. Empty, dot, dot-dot
// and slash-bearing domains give an empty path.
TEST_F(PreferencesServiceTest, FilesFollowTheEnvironmentAndTheScope) {
    using P = PreferencesService;
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kAnyHost),
              home.Home() + "/.config/a.b.plist");
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kAnyUser, P::kAnyHost), "/etc/xdg/a.b.plist");
    EXPECT_THAT(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kCurrentHost),
                ::testing::StartsWith(home.Home() + "/.config/ByHost/a.b."));
    EXPECT_EQ(platform::PreferencesFilePath(P::kAnyApplication, P::kCurrentUser, P::kAnyHost),
              home.Home() + "/.config/.GlobalPreferences.plist");
    for (const char* bad : {"", ".", "..", "../escape", "a/b"}) {
        EXPECT_EQ(platform::PreferencesFilePath(bad, P::kCurrentUser, P::kAnyHost), "") << bad;
    }
    setenv("XDG_CONFIG_HOME", (home.Home() + "/elsewhere").c_str(), 1);
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kAnyHost),
              home.Home() + "/elsewhere/a.b.plist");
    // An absolute XDG_CONFIG_HOME is taken in its plain form, with doubled slashes, ".." and a
    // trailing slash resolved. A relative one is ignored in favour of ~/.config.
    setenv("XDG_CONFIG_HOME", (home.Home() + "//x/../elsewhere/").c_str(), 1);
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kAnyHost),
              home.Home() + "/elsewhere/a.b.plist");
    setenv("XDG_CONFIG_HOME", "/", 1);
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kAnyHost), "/a.b.plist");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(platform::PreferencesFilePath("a.b", P::kCurrentUser, P::kAnyHost),
              home.Home() + "/.config/a.b.plist");
}

// An ApplicationBundle whose BundleFolder answers the folder given at construction, which may be
// null.
class FixedBundle : public platform::ApplicationBundle {
  public:
    explicit FixedBundle(platform::FolderItemPtr folder) : folder_(std::move(folder)) {}
    platform::FolderItemPtr BundleFolder() override { return folder_; }

  private:
    platform::FolderItemPtr folder_;
};

// With a bundle folder, UserDefaults::synchronize flushes the domain named by the bundle's
// CFBundleIdentifier. With no bundle folder it flushes the helper's own domain, whose file is
// home.HelperFile().
TEST_F(PreferencesServiceTest, TheStandardUserDefaultsAreTheBundlesDomain) {
    const std::string bundle = home.Home() + "/Some.app";
    std::filesystem::create_directories(bundle + "/Contents");
    WriteFile(bundle + "/Contents/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
              "<string>org.example.Bundle</string></dict></plist>");
    // What the defaults flush shows in the domain's file: a change pending there.
    auto pendingIn = [&](const std::string& domain) {
        service.SetValue("k", Text(domain), domain, PreferencesService::kCurrentUser,
                         PreferencesService::kAnyHost);
    };
    {
        FixedBundle inside(std::make_shared<platform::FolderItem>(bundle));
        // The override lasts until the block's closing brace, so the second case installs its own.
        platform::Service<platform::ApplicationBundle>::Override override(inside);
        pendingIn("org.example.Bundle");
        EXPECT_TRUE(platform::Service<platform::UserDefaults>::Get().synchronize());
        EXPECT_EQ(PythonPlistRepr(home.DomainFile("org.example.Bundle")),
                  "{'k': 'org.example.Bundle'}");
    }
    FixedBundle outside(nullptr);
    platform::Service<platform::ApplicationBundle>::Override override(outside);
    pendingIn("com.velmorsa.Sarventide4Helper");
    EXPECT_TRUE(platform::Service<platform::UserDefaults>::Get().synchronize());
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'k': 'com.velmorsa.Sarventide4Helper'}");
}

}  // namespace
