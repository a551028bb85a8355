/*
 * Writes a single key of each plist kind into a domain file as raw XML, then checks what each
 * typed read of CorePreferences makes of it: bool, number, date, string array and dictionary.
 * Kinds gives the expected answers for every kind. The reads run under the zone set by
 * LocalTimeZone, so the date expectations are computed in that zone. A kind a read cannot use
 * gives a neutral answer or the caller's fallback, and never logs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FreshPreferences.h"
#include "preferences/CorePreferences.h"
#include "support/LocalTimeZone.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

using platform::StringArray;

namespace {

constexpr char kMain[] = "com.velmorsa.Sarventide4";

// A domain file as another program writes it: one key holding the XML of one value.
void WriteDomain(const std::string& path, const std::string& key, const std::string& value) {
    // The whole file is replaced each time, so a row sees only its own key.
    WriteFile(path,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n\t<key>" +
                  key + "</key>\n\t" + value + "\n</dict>\n</plist>\n");
}

// What each typed read makes of one kind of stored value.
struct Kind {
    const char* name;
    const char* xml;
    // What GetPrefsBoolValue returns.
    bool boolean;
    // What GetPrefsNumberValue returns for a key with no default.
    double number;
    // The moment the date read gives, as seconds since 1904 in the local zone; none for Nil.
    std::optional<double> seconds;
    // What GetPrefsStrArrayValue returns; empty when the value is not the {values: [strings]}
    // dictionary form.
    StringArray strings;
    // Whether GetPrefsDictionaryValue returns non-null.
    bool dictionary;
};

// The kinds, read in Central European time.
std::vector<Kind> Kinds() {
    // 2024-07-01 10:00:30 GMT is 12:00:30 there, in summer time.
    const double platformDate = platform::Date(2024, 7, 1, 12, 0, 30).TotalSeconds();
    // Text, false and true have date seconds of 0, 0 and 1 but number answers of 0, 0 and 0, so
    // the date read and the number read treat these kinds differently.
    return {
        {"platform date", "<date>2024-07-01T10:00:30Z</date>", false, 0, platformDate, {}, false},
        {"data", "<data>AAEC</data>", false, 0, std::nullopt, {}, false},
        {"array",
         "<array><string>a</string><date>2024-07-01T10:00:30Z</date></array>",
         false,
         0,
         std::nullopt,
         {},
         false},
        {"dictionary in the string-array form",
         "<dict><key>values</key><array><string>a</string><string>b</string></array></dict>", false,
         0, std::nullopt, StringArray{"a", "b"}, true},
        {"dictionary holding a date",
         "<dict><key>when</key><date>2024-07-01T10:00:30Z</date></dict>",
         false,
         0,
         std::nullopt,
         {},
         true},
        {"text", "<string>abc</string>", false, 0, 0, {}, false},
        {"text of a number", "<string>12.5</string>", true, 12.5, 12.5, {}, false},
        {"real", "<real>3795372000.5</real>", true, 3795372000.5, 3795372000.5, {}, false},
        {"integer", "<integer>5</integer>", true, 5, 5, {}, false},
        {"integer wider than 32 bits",
         "<integer>3900000000</integer>",
         true,
         3900000000.0,
         3900000000.0,
         {},
         false},
        {"negative integer wider than 32 bits",
         "<integer>-3000000000</integer>",
         true,
         -3000000000.0,
         -3000000000.0,
         {},
         false},
        {"false", "<false/>", false, 0, 0, {}, false},
        {"true", "<true/>", true, 0, 1, {}, false},
    };
}

// Members are built in declaration order, zone, home and then log, and the constructor body runs
// after them, so Load sees the fresh home and the set zone.
class StoredKinds : public ::testing::Test {
  protected:
    StoredKinds() { CorePreferences::Load(); }

    LocalTimeZone zone;
    FreshPreferences home;
    RecordingLog log;
};

TEST_F(StoredKinds, EachTypedReadAnswersWhatItCanUseAndNeverRaises) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        WriteDomain(home.HelperFile(), "k", kind.xml);
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("k", ""), kind.boolean);
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue("k"), kind.number);
        // A fresh fallback for each row, so that comparing pointers shows whether the read used
        // it.
        auto fallback = std::make_shared<platform::Date>();
        platform::DatePtr date = CorePreferences::GetPrefsDateValue("k", fallback, "");
        if (kind.seconds) {
            ASSERT_NE(date, nullptr);
            EXPECT_NE(date, fallback);
            EXPECT_DOUBLE_EQ(date->TotalSeconds(), *kind.seconds);
        } else {
            EXPECT_EQ(date, fallback);
        }
        EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("k"), kind.strings);
        EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("k") != nullptr, kind.dictionary);
    }
    EXPECT_TRUE(log.lines.empty());
}

// With a null fallback, a date is present exactly when the read could use the stored value.
TEST_F(StoredKinds, AnotherApplicationsDomainIsReadTheSameWay) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        WriteDomain(home.DomainFile(kMain), "k", kind.xml);
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("k", kMain), kind.boolean);
        platform::DatePtr date = CorePreferences::GetPrefsDateValue("k", nullptr, kMain);
        EXPECT_EQ(date != nullptr, kind.seconds.has_value());
        if (date != nullptr && kind.seconds) {
            EXPECT_DOUBLE_EQ(date->TotalSeconds(), *kind.seconds);
        }
    }
}

// Only data and array rows get this far. Both give false and the default 80 for keys that have
// defaults.
TEST_F(StoredKinds, AValueTheReadCannotUseLeavesTheDefault) {
    for (const Kind& kind : Kinds()) {
        if (kind.seconds || kind.dictionary) {
            continue;  // plain values and dictionaries are used
        }
        SCOPED_TRACE(kind.name);
        WriteDomain(home.HelperFile(), "CheckUpdatesAtStartup", kind.xml);
        EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", ""));
        WriteDomain(home.HelperFile(), "ProxyPort", kind.xml);
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    }
}

// A <date> holds a UTC moment, so it compares equal to that moment, yet read in a zone one hour
// ahead of UTC it falls on day 16.
TEST_F(StoredKinds, APlatformDateIsItsMomentWhateverTheZone) {
    // 2024-01-15 23:59:59 GMT: already the next day in Central Europe.
    WriteDomain(home.DomainFile(kMain), "LastScanDate", "<date>2024-01-15T23:59:59Z</date>");
    platform::DatePtr date = CorePreferences::GetPrefsDateValue("LastScanDate", nullptr, kMain);
    ASSERT_NE(date, nullptr);
    platform::Date moment(2024, 1, 15, 23, 59, 59, 0.0);
    EXPECT_EQ(date->Operator_Compare(&moment), 0);
    EXPECT_EQ(date->Day(), 16);
    // The offset is in hours: winter time in Central Europe is one hour ahead.
    EXPECT_DOUBLE_EQ(date->GMTOffset(), 1.0);
}

}  // namespace
