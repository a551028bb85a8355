/*
 * Round-trip tests for the shared preferences service: what a flush writes must read back through
 * CopyValue and must also load with python3's plistlib. The fixture builds and reads a history
 * shaped as {"values": [names]} and runs plistlib through a script over popen. The cases cover a
 * very large history, names that XML cannot hold as they are, a raw file written by another
 * program, and a value nested too deep for the reader. The service is shared, so the last test
 * clears the change it left pending.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/plist/PlistNodes.h"
#include "platform/prefs/PreferencesService.h"
#include "support/PreferencesHome.h"
#include "support/TempDir.h"

using platform::PreferencesService;

namespace {

constexpr char kDomain[] = "org.example.RoundTrip";

// What the helper writes it reads back, and so does any other XML reader.
class PreferencesRoundTripTest : public ::testing::Test {
  protected:
    PreferencesService& service = platform::Service<PreferencesService>::Get();
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);

    void Set(const std::string& key, platform::PlistObjectPtr value) {
        service.SetValue(key, std::move(value), kDomain, PreferencesService::kCurrentUser,
                         PreferencesService::kAnyHost);
    }
    bool Flush() {
        return service.Synchronize(kDomain, PreferencesService::kCurrentUser,
                                   PreferencesService::kAnyHost);
    }
    platform::PlistObjectPtr Read(const std::string& key) {
        return service.CopyValue(key, kDomain, PreferencesService::kCurrentUser,
                                 PreferencesService::kAnyHost);
    }
    // A history as the Trash watch keeps it: {"values": [names]}.
    static platform::PlistObjectPtr History(const std::vector<std::string>& names) {
        auto values = std::make_shared<platform::PlistArray>();
        for (const std::string& name : names) {
            values->Append(std::make_shared<platform::PlistString>(name));
        }
        auto history = std::make_shared<platform::PlistDictionary>();
        history->Add("values", values);
        return history;
    }
    std::vector<std::string> ReadHistory() {
        std::vector<std::string> names;
        // Any step that finds the wrong type yields an empty list, so a missing or misshapen
        // history compares unequal to the names.
        auto history = std::dynamic_pointer_cast<platform::PlistDictionary>(Read("history"));
        auto values =
            history ? std::dynamic_pointer_cast<platform::PlistArray>(history->Lookup("values"))
                    : nullptr;
        for (int i = 0; values && i < values->Count(); ++i) {
            // Every item is assumed to be a string; a non-string item would make this a null
            // dereference.
            names.push_back(std::dynamic_pointer_cast<platform::PlistString>(values->Item(i))->str);
        }
        return names;
    }
    // What python3's plistlib counts in the history, or its error.
    std::string PythonHistoryCount() { return PythonEval("len(v['history']['values'])"); }
    // Writes a small script that loads the file with plistlib and prints the expression, runs it
    // with stderr merged into the output, and strips trailing newlines. A Python error therefore
    // comes back as the returned text and shows in a failed comparison.
    std::string PythonEval(const std::string& expression) {
        const std::string script = home.Home() + "/eval.py";
        WriteFile(script, "import plistlib,sys\nv=plistlib.load(open(sys.argv[1],'rb'))\nprint(" +
                              expression + ")\n");
        // The file path is wrapped in single quotes, so the scratch path must not contain one.
        std::string command = std::string(Python()) + " " + script + " '" + file + "' 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        char buffer[4096];
        std::size_t count;
        while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
            output.append(buffer, count);
        }
        while (!output.empty() && output.back() == '\n') {
            output.pop_back();
        }
        return output;
    }
};

TEST_F(PreferencesRoundTripTest, AHistoryOfAHundredThousandLongNamesRoundTrips) {
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        std::string name = "Application " + std::to_string(i) + " ";
        // "Application 0 " has 14 characters, so 241 x's bring it to 255; the name for 99999 has
        // 18 characters plus 237 x's. 100000 names of 255 bytes come to 25.5 MB before markup,
        // which is why the file must exceed 25 MB.
        name += std::string(255 - name.size(), 'x');
        names.push_back(name);
    }
    Set("history", History(names));
    ASSERT_TRUE(Flush());
    EXPECT_GT(std::filesystem::file_size(file), 25u * 1000 * 1000);
    EXPECT_EQ(ReadHistory(), names);
    EXPECT_EQ(PythonHistoryCount(), "100000");

    // The next flush reads it afresh: it is not set aside.
    const auto written = std::filesystem::file_size(file);
    Set("other", std::make_shared<platform::PlistBoolean>(true));
    ASSERT_TRUE(Flush());
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    // The second flush has to parse the large file rather than set it aside, and it adds a key, so
    // the file grows.
    EXPECT_GT(std::filesystem::file_size(file), written);
}

TEST_F(PreferencesRoundTripTest, NamesXmlCannotHoldAreWrittenAsXmlAndReadBackAsTheyWere) {
    // These names hold control characters, a carriage return, noncharacters, a lone surrogate
    // encoding and markup characters. Each must survive the round trip byte for byte.
    const std::vector<std::string> names = {
        "plain.app",
        "latin-1 \xE9t\xE9",
        "control \x01\x1F and bell \x07",
        "carriage\rreturn and\r\nline end",
        "not characters \xEF\xBF\xBE\xEF\xBF\xBF",
        "surrogate \xED\xA0\x80",
        "private use \xEF\x9C\x80\xEF\x9C\xBF",
        "markup <dict> & ]]> \"quoted\"",
    };
    Set("history", History(names));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadHistory(), names);
    EXPECT_EQ(PythonHistoryCount(), std::to_string(names.size()));
    // Each name reaches another reader as one string, the markup as text.
    EXPECT_EQ(PythonEval("v['history']['values'][7]"), "markup <dict> & ]]> \"quoted\"");
    // The written XML may hold no control byte other than tab and newline. The unsigned char cast
    // keeps bytes of 0x80 and above from counting as negative.
    const std::string xml = ReadFile(file);
    for (char c : xml) {
        EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20)
            << static_cast<int>(c);
    }
}

TEST_F(PreferencesRoundTripTest, AFileWrittenRawStillReadsAndIsWrittenAsXml) {
    std::filesystem::create_directories(home.ConfigFolder());
    // \x01, a carriage return and \xFF are written into the file directly, not escaped, as another
    // program might.
    const std::string raw = "raw \x01\x0D\xFF name";
    WriteFile(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>history</key><dict><key>values</key><array><string>" +
                  raw + "</string></array></dict><key>" + raw + "</key><true/></dict></plist>\n");
    EXPECT_EQ(ReadHistory(), std::vector<std::string>{raw});

    Set("other", std::make_shared<platform::PlistBoolean>(true));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadHistory(), std::vector<std::string>{raw});
    EXPECT_EQ(PythonHistoryCount(), "1");
    // The three top-level keys are history, the raw key and "other".
    EXPECT_EQ(PythonEval("len(v)"), "3");  // the raw key too, written as XML
}

TEST_F(PreferencesRoundTripTest, AFlushThatWouldWriteAFileTheReaderRefusesFailsAndKeepsTheOld) {
    Set("kept", std::make_shared<platform::PlistBoolean>(true));
    ASSERT_TRUE(Flush());
    const std::string before = ReadFile(file);

    // One level within the reader's nesting as a value, one beyond it under the top dictionary.
    auto deep = std::make_shared<platform::PlistArray>();
    // The loop wraps the innermost array kPlistMaxNestingDepth − 1 times, leaving that many arrays
    // nested in all. For example, a depth of 4 gives four arrays, five levels with the top
    // dictionary.
    for (int i = 1; i < platform::kPlistMaxNestingDepth; ++i) {
        auto outer = std::make_shared<platform::PlistArray>();
        outer->Append(deep);
        deep = outer;
    }
    Set("deep", deep);
    // The writer refuses to produce what the reader would reject, so the file and the stored
    // "kept" value stay as they were.
    EXPECT_FALSE(Flush());
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_NE(Read("kept"), nullptr);

    // Leave no pending change to the next test.
    auto removal = std::make_shared<platform::PlistArray>();
    removal->Append(std::make_shared<platform::PlistString>("deep"));
    // A null dictionary of values to set plus an array of keys to remove drops the pending "deep",
    // which lets the flush succeed.
    service.SetMultiple(nullptr, removal, kDomain, PreferencesService::kCurrentUser,
                        PreferencesService::kAnyHost);
    EXPECT_TRUE(Flush());
}

}  // namespace
