/*
 * Checks TextsHeldAloneInNode, TextsHeldAlone and the service's CopyTextsHeldAlone against one
 * shared table of plist values. Per the table, a result comes only from a dictionary whose sole
 * key is exactly "values" and whose array holds nothing but strings, possibly none; every other
 * shape gives nullopt. The first test compares the parsed node's reading with the reading of the
 * object ObjectFromNode builds from it. The second test stores each value under "history" in a
 * domain file and reads it from the file, then again as a pending, unflushed value.
 */
#include "platform/prefs/TextsHeldAlone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist/PlistNodes.h"
#include "platform/prefs/PreferencesService.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;
using Texts = std::optional<std::vector<std::string>>;

namespace {

constexpr char kDomain[] = "org.example.Tests";

// Wraps one value in the XML header and plist element, so the same case text serves alone or
// nested inside a dictionary.
std::string PlistOf(const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + value +
           "\n</plist>\n";
}

struct Case {
    const char* what;
    // texts is the expected reading, nullopt where the shape must be rejected.
    std::string value;  // as a file holds it
    Texts texts;
};

const std::vector<Case>& Cases() {
    // Built once on first call and shared by both tests.
    static const std::vector<Case> cases = {
        {"the values form",
         "<dict><key>values</key><array><string>a</string><string>B b</string></array></dict>",
         std::vector<std::string>{"a", "B b"}},
        {"an empty array", "<dict><key>values</key><array/></dict>", std::vector<std::string>{}},
        {"a byte that is no UTF-8, as the writer files it",
         "<dict><key>values</key><array><string>x&#xF7FF;</string></array></dict>",
         std::vector<std::string>{"x\xFF"}},
        {"another key beside",
         "<dict><key>values</key><array/><key>other</key><string>o</string></dict>", std::nullopt},
        {"the key in another case", "<dict><key>Values</key><array/></dict>", std::nullopt},
        {"another key alone", "<dict><key>names</key><array/></dict>", std::nullopt},
        {"values a text", "<dict><key>values</key><string>a</string></dict>", std::nullopt},
        {"a number among the texts",
         "<dict><key>values</key><array><string>a</string><integer>5</integer></array></dict>",
         std::nullopt},
        {"an array among the texts",
         "<dict><key>values</key><array><array><string>a</string></array></array></dict>",
         std::nullopt},
        {"a dictionary among the texts", "<dict><key>values</key><array><dict/></array></dict>",
         std::nullopt},
        {"an empty dictionary", "<dict/>", std::nullopt},
        {"a plain array", "<array><string>a</string></array>", std::nullopt},
        {"a text", "<string>a</string>", std::nullopt},
    };
    return cases;
}

// The node of a parsed file and the object CopyValue makes of it read alike.
TEST(TextsHeldAlone, TheNodeAndItsObjectGiveTheSameTexts) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        platform::PlistNode node = platform::ParsePlist(PlistOf(c.value));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(platform::TextsHeldAloneInNode(node.get(), "values"), c.texts);
        EXPECT_EQ(platform::TextsHeldAlone(platform::ObjectFromNode(node.get()).get(), "values"),
                  c.texts);
    }
    // A null object is rejected rather than dereferenced.
    EXPECT_EQ(platform::TextsHeldAlone(nullptr, "values"), std::nullopt);
}

// The file service reads the texts from what it parsed, and a value not yet flushed over it.
TEST(TextsHeldAlone, TheServiceReadsTheFileAndWhatIsPending) {
    PreferencesHome home;
    std::unique_ptr<PreferencesService> service = platform::NewFilePreferencesService();
    auto copy = [&](const std::string& key) {
        return service->CopyTextsHeldAlone(key, "values", kDomain, PreferencesService::kCurrentUser,
                                           PreferencesService::kAnyHost);
    };
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(home.ConfigFolder());
        // The temporary stream is flushed and closed at the end of this statement, before copy
        // reads the file.
        std::ofstream(home.DomainFile(kDomain))
            << PlistOf("<dict><key>history</key>" + c.value + "</dict>");
        EXPECT_EQ(copy("history"), c.texts);
        EXPECT_EQ(copy("missing"), std::nullopt);

        // The copied value is stored under another key, so the next reading must come from the
        // pending change rather than the parsed file.
        platform::PlistObjectPtr stored = service->CopyValue(
            "history", kDomain, PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
        service->SetValue("pending", stored, kDomain, PreferencesService::kCurrentUser,
                          PreferencesService::kAnyHost);
        EXPECT_EQ(copy("pending"), c.texts);
        service->SetValue("pending", nullptr, kDomain, PreferencesService::kCurrentUser,
                          PreferencesService::kAnyHost);
        EXPECT_EQ(copy("pending"), std::nullopt);
        // Flushes the pending removal before the next case overwrites the file.
        service->Synchronize(kDomain, PreferencesService::kCurrentUser,
                             PreferencesService::kAnyHost);
    }
}

}  // namespace
