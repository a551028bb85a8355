/*
 * Tests how CorePreferences keeps string-array preferences. Each array is written to the helper's
 * plist as a dictionary whose "values" entry holds the texts. Reads take the texts from that form,
 * and use dPreferenceDefaults only when the stored value is not a dictionary at all.
 * GetPrefsStrArrayAsStored also reports through asWritten whether the stored form is exactly what
 * SetPrefsValue writes. Each test gets its own FreshPreferences home, and checks both what reads
 * return and the helper file as PythonPlistRepr prints it.
 */
#include <gtest/gtest.h>

#include "FreshPreferences.h"
#include "preferences/CorePreferences.h"
#include "preferences/PreferencesAccess.h"

using platform::StringArray;
using platform::Variant;

namespace {

// The domain that Store writes into directly; the reads below see what is stored there, so it must
// be the helper whose file home.HelperFile() prints.
constexpr char kHelper[] = "com.velmorsa.Sarventide4Helper";

// Wraps an array in a shared_ptr inside a Variant, the way array values are held in a Variant.
template <class Array>
Variant ArrayOf(Array elements) {
    return Variant(std::make_shared<Array>(std::move(elements)));
}

// Builds the one-entry dictionary {"values": values}, the shape a string array is stored in.
platform::DictionaryPtr ValuesForm(const Variant& values) {
    auto form = std::make_shared<platform::Dictionary>();
    form->SetValue("values", values);
    return form;
}

// Writes the value under key through AppSetKeyZVQ on a new preferences service, bypassing
// SetPrefsValue, so tests can plant forms that SetPrefsValue would never write.
void Store(const std::string& key, const Variant& value) {
    CorePreferences::AppSetKeyZVQ(CorePreferences::NewPreferencesService(), kHelper, key, value);
}

class StringArrayPreferences : public ::testing::Test {
  protected:
    FreshPreferences home;
};

// Before Load, every read is empty or nil, yet the write still reaches the file in the values
// form, without the NSApplicationShowExceptions entry that the loaded tests show.
TEST_F(StringArrayPreferences, BeforeLoadReadsAreEmptyButWritesAreStored) {
    CorePreferences::SetPrefsValue("names", StringArray{"a"});
    EXPECT_TRUE(CorePreferences::GetPrefsStrArrayValue("names").empty());
    EXPECT_TRUE(CorePreferences::GetPrefsStrArrayAsStored("names").texts.empty());
    EXPECT_FALSE(CorePreferences::GetPrefsStrArrayAsStored("names").asWritten);
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("names"), nullptr);
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'names': {'values': ['a']}}");
}

// Each array must read back unchanged, so the order ["b","a","b"], its duplicate, and empty and
// non-ASCII texts must all survive.
TEST_F(StringArrayPreferences, ArraysRoundTripInOrderWithDuplicates) {
    CorePreferences::Load();
    for (const StringArray& names :
         {StringArray{"b", "a", "b"}, StringArray{}, StringArray{"Ünïcode", ""}}) {
        CorePreferences::SetPrefsValue("names", names);
        EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("names"), names);
    }
    // The empty array is stored, not removed.
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()),
              "{'NSApplicationShowExceptions': True, 'names': {'values': ['Ünïcode', '']}}");
    // Writing the empty array again replaces the entry with an empty values list instead of
    // deleting the key.
    CorePreferences::SetPrefsValue("names", StringArray{});
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()),
              "{'NSApplicationShowExceptions': True, 'names': {'values': []}}");
}

TEST_F(StringArrayPreferences, OnlyStringsOfAValuesArrayAreRead) {
    CorePreferences::Load();
    // The default lets the last two cases show that a stored value which is not a dictionary falls
    // back to it, while a dictionary with unusable values reads as empty.
    CorePreferences::dPreferenceDefaults->SetValue("names",
                                                   ValuesForm(ArrayOf(StringArray{"default"})));
    struct Case {
        const char* name;
        Variant stored;
        StringArray read;
        bool asWritten;  // as SetPrefsValue stores what is read
    };
    // A dictionary without any values entry reads as empty, not as the default.
    auto withOther = std::make_shared<platform::Dictionary>();
    withOther->SetValue("other", ArrayOf(StringArray{"o"}));
    auto valuesAndOther = ValuesForm(ArrayOf(StringArray{"x"}));
    // An extra key still lets the values be read, but clears asWritten.
    valuesAndOther->SetValue("other", "o");
    auto otherCase = std::make_shared<platform::Dictionary>();
    // A "Values" key in another case is still read, with asWritten false.
    otherCase->SetValue("Values", ArrayOf(StringArray{"x"}));
    const Case cases[] = {
        {"the values form", ValuesForm(ArrayOf(StringArray{"x", "X", "x"})), {"x", "X", "x"}, true},
        {"the values form, empty", ValuesForm(ArrayOf(StringArray{})), {}, true},
        {"texts of a variant array",
         ValuesForm(ArrayOf(platform::VariantArray{"x", "y"})),
         {"x", "y"},
         true},
        {"mixed",
         ValuesForm(
             ArrayOf(platform::VariantArray{"x", 5, true, "y", ArrayOf(StringArray{"nested"})})),
         {"x", "y"},
         false},
        {"values and another key", valuesAndOther, {"x"}, false},
        {"values in another case", otherCase, {"x"}, false},
        {"values is a string", ValuesForm("x"), {}, false},
        {"no values entry", withOther, {}, false},
        {"a plain array", ArrayOf(StringArray{"plain"}), {"default"}, false},
        {"a string", Variant("text"), {"default"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same key, so each read sees only that case's stored form.
        Store("names", c.stored);
        EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("names"), c.read);
        const CorePreferences::StoredStrArray stored =
            CorePreferences::GetPrefsStrArrayAsStored("names");
        EXPECT_EQ(stored.texts, c.read);
        EXPECT_EQ(stored.asWritten, c.asWritten);
    }
}

// A default is handed out as a copy. Growing the returned array changes neither a later read nor
// the array that the defaults hold.
TEST_F(StringArrayPreferences, ADefaultInTheValuesFormIsCopiedEachTime) {
    CorePreferences::Load();
    auto defaults = std::make_shared<StringArray>(StringArray{"p"});
    CorePreferences::dPreferenceDefaults->SetValue("names", ValuesForm(Variant(defaults)));
    StringArray first = CorePreferences::GetPrefsStrArrayValue("names");
    EXPECT_EQ(first, StringArray{"p"});
    first.push_back("changed");
    EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("names"), StringArray{"p"});
    EXPECT_EQ(*defaults, StringArray{"p"});
    EXPECT_EQ(CorePreferences::GetPrefsDefaultValue_StringArray("names"), StringArray{"p"});

    // Only a String array counts as a default's values.
    CorePreferences::dPreferenceDefaults->SetValue(
        "variants", ValuesForm(ArrayOf(platform::VariantArray{"v"})));
    EXPECT_TRUE(CorePreferences::GetPrefsDefaultValue_StringArray("variants").empty());
    // A key with no default at all also gives an empty array.
    EXPECT_TRUE(CorePreferences::GetPrefsDefaultValue_StringArray("none").empty());
}

// GetPrefsDictionaryValue builds a new Dictionary on each read, so editing one changes neither
// storage nor another read. Setting nil removes the key from the file.
TEST_F(StringArrayPreferences, DictionariesAreNewOnEachReadAndRemovedByNil) {
    CorePreferences::Load();
    CorePreferences::SetPrefsValue("names", StringArray{"a"});
    platform::DictionaryPtr first = CorePreferences::GetPrefsDictionaryValue("names");
    platform::DictionaryPtr second = CorePreferences::GetPrefsDictionaryValue("names");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    first->SetValue("values", "changed");
    // The edit of first did not reach the stored array.
    EXPECT_EQ(CorePreferences::GetPrefsStrArrayValue("names"), StringArray{"a"});

    CorePreferences::SetPrefsDictionaryValue("names", nullptr);
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("names"), nullptr);
    auto fallback = ValuesForm(ArrayOf(StringArray{"d"}));
    CorePreferences::dPreferenceDefaults->SetValue("names", fallback);
    // The defaults' dictionary comes back as the same pointer, unlike stored values, which are
    // rebuilt on each read.
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("names"), fallback);
    // Only the entry that Load adds remains in the file.
    EXPECT_EQ(PythonPlistRepr(home.HelperFile()), "{'NSApplicationShowExceptions': True}");
}

}  // namespace
