/*
 * Checks the CorePreferences store through its public calls: typed reads before and after Load,
 * writes that reach the helper's preferences file, the table of defaults that Load builds, and
 * reads from another application's domain. Each test starts from a FreshPreferences, so the store
 * is not yet loaded and its files live under a temporary home. Some tests also install a
 * FakePreferencesService to count reads, writes and flushes, or to plant raw stored values. Files
 * are checked through PythonPlistRepr and written by a Python plistlib script, so what lands on
 * disk is judged by a second reader rather than by the code that wrote it.
 */
#include "preferences/CorePreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "FakePreferencesService.h"
#include "FreshPreferences.h"
#include "preferences/PreferencesAccess.h"
#include "support/RecordingLog.h"

using platform::Variant;

namespace {

// The helper's domain. SetPrefsValue writes here, and an empty domain argument reads from here.
constexpr char kHelper[] = "com.velmorsa.Sarventide4Helper";
// Another application's domain, which these tests only read. Its file comes from
// WriteMainPreferences, or its values are planted in the fake.
constexpr char kMain[] = "com.velmorsa.Sarventide4";

// Writes one raw value straight into a domain through AppSetKeyZVQ rather than SetPrefsValue. This
// lets a read be fed a stored value of any Variant kind, such as text under a numeric key.
void Store(const std::string& key, const Variant& value, const std::string& domain = kHelper) {
    CorePreferences::AppSetKeyZVQ(CorePreferences::NewPreferencesService(), domain, key, value);
}

// The main application's file, written by another program.
void WriteMainPreferences(const PreferencesHome& home, const std::string& pythonDict) {
    // A fresh home may have no config folder yet, and the script's open() would fail without it.
    std::filesystem::create_directories(home.ConfigFolder());
    // The dict text is pasted in as a Python literal, so keys and values must use Python syntax,
    // for example True rather than true, and 3795372000.0 to store a real.
    const std::string script =
        "import plistlib,sys\nplistlib.dump(" + pythonDict + ",open(sys.argv[1],'wb'))\n";
    WriteFile(home.Home() + "/main.py", script);
    // A nonzero exit means Python or the script failed. ASSERT_EQ inside this void helper returns
    // only from the helper; the calling test runs on, already marked as failed.
    ASSERT_EQ(std::system(
                  (std::string(Python()) + " " + home.Home() + "/main.py " + home.DomainFile(kMain))
                      .c_str()),
              0);
}

// Before Load, every typed read gives its neutral answer: false, 0, the caller's fallback date or
// a null default. The reads counter stays at zero, so none of these reads reached the service,
// even though the fake holds values for those keys.
TEST(CorePreferences, BeforeLoadReadsAnswerNeutralValuesWithoutAskingTheService) {
    FreshPreferences home;
    FakePreferencesService fake;
    // These values would change the answers if a read reached the service.
    fake.values[std::string(kHelper) + "/flag"] = std::make_shared<platform::PlistBoolean>(true);
    fake.values[std::string(kHelper) + "/n"] = platform::PlistNumber::Double(5);
    auto fallback = std::make_shared<platform::Date>();
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("flag", ""));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("n"), 0);
    // The fallback comes back as the same pointer, not a copy.
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("n", fallback, ""), fallback);
    EXPECT_TRUE(platform::IsNull(CorePreferences::GetPrefsDefaultValue("ProxyPort")));
    EXPECT_EQ(fake.reads, 0);
}

// Unlike reads, writes do not wait for Load: the value is in the helper file at once.
TEST(CorePreferences, WritesWorkBeforeLoad) {
    FreshPreferences home;
    // A third argument of false stores the value; true removes the key instead, as
    // AStoredValueWinsOverTheDefaultOnlyWhenItIsThere shows.
    CorePreferences::SetPrefsValue("early", 2.5, false);
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'early': 2.5}");
}

// Load sets HasInitialized, writes only NSApplicationShowExceptions to the helper file and builds
// the nine-entry defaults table. The defaults themselves stay in memory and never appear in the
// file.
TEST(CorePreferences, LoadSetsUpDefaultsFlushesAndShowsExceptions) {
    FreshPreferences home;
    CorePreferences::Load();
    EXPECT_TRUE(CorePreferences::HasInitialized);
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'NSApplicationShowExceptions': True}");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("NSApplicationShowExceptions", kHelper));

    // The table is compared by index, so adding a default anywhere but at the end shifts every
    // later index and fails this loop.
    const std::vector<std::string> order{"CheckUpdatesAtStartup",
                                         "WebNoticesCheckEnabled",
                                         "CompletedInitialSetup",
                                         "ShowUnsupportedWarning",
                                         "ShowDebugMenu",
                                         "EnableLiveSearch",
                                         "ProxyPort",
                                         "ResolveFileLocationsExtensively",
                                         "SoftwareUpdateLastMsg"};
    ASSERT_EQ(CorePreferences::dPreferenceDefaults->Count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(platform::VariantToString(CorePreferences::dPreferenceDefaults->Key(i)),
                  order[static_cast<std::size_t>(i)]);
    }
    // Reads with no stored value fall back to the table: true for CheckUpdatesAtStartup, 80 for
    // ProxyPort, and 0 or null for a key the table lacks.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", ""));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu", ""));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("NoDefault"), 0);
    EXPECT_EQ(
        platform::VariantToString(CorePreferences::GetPrefsDefaultValue("SoftwareUpdateLastMsg")),
        "Not checked.");
    EXPECT_TRUE(platform::IsNull(CorePreferences::GetPrefsDefaultValue("NoDefault")));
}

// Load is guarded by HasInitialized. A second call writes and flushes nothing, and it keeps the
// very same table object, which is compared by pointer.
TEST(CorePreferences, ASecondLoadDoesNothing) {
    FreshPreferences home;
    FakePreferencesService fake;
    CorePreferences::Load();
    const auto table = CorePreferences::dPreferenceDefaults;
    const int writes = fake.writes;
    const auto flushes = fake.flushes.size();
    CorePreferences::Load();
    EXPECT_EQ(fake.writes, writes);
    EXPECT_EQ(fake.flushes.size(), flushes);
    // Pointer equality: the table was not rebuilt, even with identical contents.
    EXPECT_EQ(CorePreferences::dPreferenceDefaults, table);
    EXPECT_EQ(CorePreferences::dPreferenceDefaults->Count(), 9);
}

// A stored value overrides the default, and removing it (third argument true) lets the default
// show again. For a key with no default, removal makes it read as false.
TEST(CorePreferences, AStoredValueWinsOverTheDefaultOnlyWhenItIsThere) {
    FreshPreferences home;
    CorePreferences::Load();
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, false);
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", ""));
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, true);
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", ""));
    CorePreferences::SetPrefsValue("flag", true, false);
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("flag", ""));
    CorePreferences::SetPrefsValue("flag", false, true);  // the value does not matter
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("flag", ""));
    // Only Load's key is left, so both removals deleted their key rather than storing false.
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'NSApplicationShowExceptions': True}");
}

// GetPrefsNumberValue uses numbers and numeric text, and anything else gives the key's default: 80
// for ProxyPort, 0 for Other. None of these cases logs.
TEST(CorePreferences, TheNumberReadPassesOverWhatIsNotANumber) {
    FreshPreferences home;
    RecordingLog log;
    CorePreferences::Load();
    struct Case {
        const char* key;
        Variant stored;
        double answer;
    };
    const Case cases[] = {
        {"ProxyPort", Variant(0.0), 0},
        {"ProxyPort", Variant(8080), 8080},
        {"ProxyPort", Variant("abc"), 80},
        {"ProxyPort", Variant("nan"), 80},
        {"Other", Variant("abc"), 0},
        {"Other", Variant("12.5"), 12.5},
        {"Other", Variant(true), 0},
        {"Other", Variant(std::make_shared<platform::Dictionary>()), 0},
    };
    for (const Case& c : cases) {
        // VarType is added to the trace so that a failing row can be told apart from others that
        // share its key.
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(platform::VarType(c.stored)));
        // Each row overwrites the same key, so a row sees only its own stored value.
        Store(c.key, c.stored);
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue(c.key), c.answer);
    }
    // SetPrefsValue and Store write the same helper domain, so the last write wins.
    CorePreferences::SetPrefsValue("Other", 1.25, false);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Other"), 1.25);
    EXPECT_TRUE(log.lines.empty());
}

// A date is stored as the real number of its TotalSeconds, and each read builds a new Date.
// Storing a null DatePtr makes the key read as missing, after which the caller's fallback is
// returned, whether that is null or not.
TEST(CorePreferences, DatesAreStoredAsTheirTotalSeconds) {
    FreshPreferences home;
    CorePreferences::Load();
    auto written = std::make_shared<platform::Date>(2024, 3, 1, 12, 30, 15);
    CorePreferences::SetPrefsValue("When", written);
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()),
              "{'NSApplicationShowExceptions': True, 'When': " +
                  std::to_string(static_cast<long long>(written->TotalSeconds())) + ".0}");
    platform::DatePtr read = CorePreferences::GetPrefsDateValue("When", nullptr, "");
    ASSERT_NE(read, nullptr);
    // A different object from the one written: the read makes a fresh Date.
    EXPECT_NE(read, written);
    EXPECT_DOUBLE_EQ(read->TotalSeconds(), written->TotalSeconds());
    // Every read builds its own object, so even two reads differ by pointer.
    EXPECT_NE(CorePreferences::GetPrefsDateValue("When", nullptr, ""), read);

    CorePreferences::SetPrefsValue("When", platform::DatePtr());
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("When", nullptr, ""), nullptr);
    auto fallback = std::make_shared<platform::Date>();
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("When", fallback, ""), fallback);
}

// A stored count that no date can be (another program's NaN, an overflow, a year past 9999)
// reads as a missing date, not as one that is later or earlier than every real date.
TEST(CorePreferences, ADateReadsOnlyFromACountWithinTheYearsADateHolds) {
    FreshPreferences home;
    FakePreferencesService fake;
    CorePreferences::Load();
    // first is the earliest count a Date holds, and end is the first count past the year 9999, so
    // end - 1 is the last accepted second.
    const double first = platform::Date(1, 1, 1, 0, 0, 0, 0.0).TotalSeconds();
    const double end = platform::Date(10000, 1, 1, 0, 0, 0, 0.0).TotalSeconds();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        platform::PlistObjectPtr stored;
        std::optional<double> seconds;  // none: read as missing
    };
    const Case cases[] = {
        {"an ordinary date", platform::PlistNumber::Double(3795372000.0), 3795372000.0},
        {"the epoch", platform::PlistNumber::Double(0), 0.0},
        {"a whole number", platform::PlistNumber::Int64(3795372000), 3795372000.0},
        {"year 1", platform::PlistNumber::Double(first), first},
        {"the last second of 9999", platform::PlistNumber::Double(end - 1), end - 1},
        {"a second before year 1", platform::PlistNumber::Double(first - 1), std::nullopt},
        {"year 10000", platform::PlistNumber::Double(end), std::nullopt},
        {"NaN", platform::PlistNumber::Double(std::nan("")), std::nullopt},
        {"infinity", platform::PlistNumber::Double(infinity), std::nullopt},
        {"minus infinity", platform::PlistNumber::Double(-infinity), std::nullopt},
        {"1e300", platform::PlistNumber::Double(1e300), std::nullopt},
        {"-1e300", platform::PlistNumber::Double(-1e300), std::nullopt},
        {"the largest integer", platform::PlistNumber::Int64(INT64_MAX), std::nullopt},
        {"a text of 1e300", std::make_shared<platform::PlistString>("1e300"), std::nullopt},
        {"a text of a date", std::make_shared<platform::PlistString>("3795372000"), 3795372000.0},
    };
    auto fallback = std::make_shared<platform::Date>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written through the fake, replacing the previous row's value under the same key.
        fake.values[std::string(kMain) + "/LastScanDate"] = c.stored;
        platform::DatePtr read =
            CorePreferences::GetPrefsDateValue("LastScanDate", fallback, kMain);
        if (c.seconds) {
            // A refused count returns the fallback pointer itself, so pointer comparison separates
            // accepted rows from refused ones.
            ASSERT_NE(read, fallback);
            ASSERT_NE(read, nullptr);
            // Exact equality: an accepted count comes back unchanged, and text such as
            // "3795372000" is parsed to the same number.
            EXPECT_EQ(read->TotalSeconds(), *c.seconds);
        } else {
            EXPECT_EQ(read, fallback);
        }
    }
}

// An empty domain reads the helper's domain, which SetPrefsValue writes. A named domain reads only
// that domain, so keys found only in the main file read as false or null through the empty domain.
TEST(CorePreferences, TheEmptyDomainIsTheHelpersAndOthersAreReadAsNamed) {
    FreshPreferences home;
    CorePreferences::Load();
    CorePreferences::SetPrefsValue("AgentIgnoreTrashSize", true, false);
    // The main file is written by another program after Load, and the reads below still see its
    // values.
    WriteMainPreferences(home,
                         "{'AgentIgnoreTrashSize': False, 'AgentIgnoreLongTimeSinceScan': True, "
                         "'LastScanDate': 3795372000.0}");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("AgentIgnoreTrashSize", ""));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("AgentIgnoreTrashSize", kHelper));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("AgentIgnoreTrashSize", kMain));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("AgentIgnoreLongTimeSinceScan", kMain));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("AgentIgnoreLongTimeSinceScan", ""));
    platform::DatePtr scanned = CorePreferences::GetPrefsDateValue("LastScanDate", nullptr, kMain);
    ASSERT_NE(scanned, nullptr);
    EXPECT_DOUBLE_EQ(scanned->TotalSeconds(), 3795372000.0);
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("LastScanDate", nullptr, ""), nullptr);
}

// ReleaseDefaults drops the table. The weak_ptr expiring shows that no other owner kept it alive,
// while HasInitialized stays true.
TEST(CorePreferences, FinalisationReleasesTheTableButKeepsTheFlag) {
    FreshPreferences home;
    CorePreferences::Load();
    std::weak_ptr<platform::Dictionary> table = CorePreferences::dPreferenceDefaults;
    CorePreferences::ReleaseDefaults();
    EXPECT_EQ(CorePreferences::dPreferenceDefaults, nullptr);
    EXPECT_TRUE(table.expired());
    EXPECT_TRUE(CorePreferences::HasInitialized);
}

}  // namespace
