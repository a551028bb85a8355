#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "FakePreferencesClock.h"
#include "FileOpens.h"
#include "platform/prefs/PreferencesService.h"
#include "support/FileStamp.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;
using namespace std::chrono_literals;

namespace {

constexpr char kDomain[] = "org.example.Once";
constexpr char kName[] = "org.example.Once.plist";

std::string Dictionary(const std::string& pairs) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + pairs + "</dict></plist>";
}

class PreferencesParsedOnceTest : public ::testing::Test {
  protected:
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);
    std::unique_ptr<PreferencesService> service = platform::NewFilePreferencesService();

    void SetUp() override { ASSERT_TRUE(opens.Watching()); }
    void Set(const std::string& key, const std::string& text) {
        service->SetValue(key, std::make_shared<platform::PlistString>(text), kDomain,
                          PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    }
    bool Flush() {
        return service->Synchronize(kDomain, PreferencesService::kCurrentUser,
                                    PreferencesService::kAnyHost);
    }
    std::string Read(const std::string& key) {
        auto value = std::dynamic_pointer_cast<platform::PlistString>(service->CopyValue(
            key, kDomain, PreferencesService::kCurrentUser, PreferencesService::kAnyHost));
        return value ? value->str : "<none>";
    }
    // The opens of the file while action runs. The kernel folds an open into the one before
    // while that one is not yet taken: each action is counted on its own.
    template <class Action>
    int OpensDuring(Action action) {
        opens.Take();
        action();
        return opens.Take();
    }
    int OpensReading(const std::string& key, const std::string& expected) {
        return OpensDuring([&] { EXPECT_EQ(Read(key), expected); });
    }
    int OpensFlushing() {
        return OpensDuring([&] { EXPECT_TRUE(Flush()); });
    }
    // Another program's write in place; its own open is not counted.
    void WriteAsAnotherProgram(const std::string& pairs) {
        WriteFile(file, Dictionary(pairs));
        opens.Take();
    }

    static std::string Made(const std::string& folder) {
        std::filesystem::create_directories(folder);
        return folder;
    }

    FileOpens opens{Made(home.ConfigFolder()), kName};
};

TEST_F(PreferencesParsedOnceTest, AFileIsReadOnceForAsLongAsItStaysTheSame) {
    // Everything the test writes lies far enough in the past to be settled.
    FakePreferencesClock clock(1h);
    WriteAsAnotherProgram("<key>a</key><string>1</string>");

    EXPECT_EQ(OpensReading("a", "1"), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(OpensReading("a", "1"), 0) << "reads of a file that stays the same";
    }
    EXPECT_EQ(OpensReading("none", "<none>"), 0);

    Set("b", "2");
    EXPECT_EQ(OpensFlushing(), 0) << "the flush of a file read already";
    EXPECT_EQ(OpensReading("b", "2"), 0) << "reads of the file just written";
    EXPECT_EQ(OpensReading("a", "1"), 0);
    EXPECT_EQ(OpensFlushing(), 0) << "a flush with nothing pending";
    Set("b", "2");
    EXPECT_EQ(OpensFlushing(), 0) << "a flush that changes nothing";
    EXPECT_EQ(PythonPlistRepr(file), "{'a': '1', 'b': '2'}");

    // Changed by another program, in place or put in its place: read again, once.
    WriteAsAnotherProgram("<key>a</key><string>3</string><key>b</key><string>2</string>");
    EXPECT_EQ(OpensReading("a", "3"), 1);
    EXPECT_EQ(OpensReading("a", "3"), 0);
    WriteFile(file + ".new", Dictionary("<key>a</key><string>4</string>"));
    std::filesystem::rename(file + ".new", file);
    Set("c", "5");
    EXPECT_EQ(OpensFlushing(), 1) << "the flush reads what replaced the file";
    EXPECT_EQ(PythonPlistRepr(file), "{'a': '4', 'c': '5'}");
    EXPECT_EQ(OpensReading("a", "4"), 0);
}

// Within the tick of a coarse file-system clock, a write in place of the same size leaves the
// size and times as they were: a file that changed in the last seconds is never taken as read.
TEST_F(PreferencesParsedOnceTest, AFileThatChangedJustNowIsReadAtEveryUse) {
    FakePreferencesClock clock;
    WriteAsAnotherProgram("<key>a</key><string>1</string>");
    EXPECT_EQ(OpensReading("a", "1"), 1);
    EXPECT_EQ(OpensReading("a", "1"), 1);
    Set("b", "2");
    EXPECT_EQ(OpensFlushing(), 1) << "under the lock";
    // What the flush wrote itself it knows.
    EXPECT_EQ(OpensReading("a", "1"), 0);
}

TEST_F(PreferencesParsedOnceTest, AFlushWithNothingPendingLooksAtNoFile) {
    FakePreferencesClock clock(1h);
    WriteFile(file, "not a property list");
    EXPECT_EQ(OpensFlushing(), 0);
    EXPECT_EQ(ReadFile(file), "not a property list");
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
}

// The test of a change compares values as the file would hold them, whatever form the file
// gives them: a binary file, another writer's layout, a whole number stored by another program.
TEST_F(PreferencesParsedOnceTest, AValueThatIsThereAlreadyInAnyFormChangesNothing) {
    FakePreferencesClock clock(1h);
    struct Case {
        const char* name;
        std::string file;
        platform::PlistObjectPtr value;
    };
    auto text = [](const char* value) { return std::make_shared<platform::PlistString>(value); };
    const Case cases[] = {
        {"another layout",
         "<?xml version=\"1.0\"?>\n<plist>\n  <dict><key>k</key>  <string>v"
         "</string>\n<key>other</key><true/></dict></plist>",
         text("v")},
        {"a real", Dictionary("<key>k</key><real>2.50</real>"), platform::PlistNumber::Double(2.5)},
        {"an integer", Dictionary("<key>k</key><integer>42</integer>"),
         platform::PlistNumber::Int32(42)},
        {"an array", Dictionary("<key>k</key><array><string>a</string><string>b</string></array>"),
         [&] {
             auto array = std::make_shared<platform::PlistArray>();
             array->Append(text("a"));
             array->Append(text("b"));
             return array;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.file);
        ASSERT_TRUE(AgeFile(file));
        const FileStamp stamp = StampOf(file);
        service->SetValue("k", c.value, kDomain, PreferencesService::kCurrentUser,
                          PreferencesService::kAnyHost);
        ASSERT_TRUE(Flush());
        EXPECT_EQ(StampOf(file), stamp);
        EXPECT_EQ(ReadFile(file), c.file);
    }
    // A real where an integer is, or another element, is a change.
    service->SetValue("k", platform::PlistNumber::Double(42), kDomain,
                      PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 42.0}");
}

}  // namespace
