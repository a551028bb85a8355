/*
 * Tests ValueAsVeskZVQ, which turns plist objects back into Variants, mostly through round trips
 * with ValueAsCFZVQ. The plist type chooses the kind that is read: singles come back as Double,
 * integers come back as Integer when they fit 32 bits and Int64 otherwise, string arrays come back
 * as VariantArrays of strings, file URLs as FolderItems, and dates as Date objects in local time.
 * An unhandled plist kind becomes nil in its place and logs one line, while a nil input throws.
 * RecordingLog captures the log lines, and the date tests run under a LocalTimeZone whose offset
 * the expected hours depend on.
 */
#include "preferences/ValueAsVesk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/base/Dictionary.h"
#include "platform/files/FolderItem.h"
#include "preferences/CoreFoundationExtension.h"
#include "preferences/ValueAsCF.h"
#include "support/LocalTimeZone.h"
#include "support/RecordingLog.h"

using platform::Variant;

namespace {

// Wraps an array in a shared_ptr inside a Variant, as array values are held.
template <class Array>
Variant ArrayOf(Array elements) {
    return Variant(std::make_shared<Array>(std::move(elements)));
}

// Writes the value as a plist object and reads it back, showing what a stored value returns as.
Variant RoundTrip(const Variant& value) {
    return CorePreferences::ValueAsVeskZVQ(CorePreferences::ValueAsCFZVQ(value));
}

// A Single 1.5f comes back as Double. The Double 3.0 prints as "3", yet keeps its Double kind.
TEST(ValueAsVesk, ScalarsComeBackInTheirReadKind) {
    struct Case {
        Variant written;
        int type;
        std::string text;
    };
    const Case cases[] = {
        {Variant(true), platform::VarTypes::Boolean, "True"},
        {Variant(3), platform::VarTypes::Integer, "3"},
        {Variant(-5), platform::VarTypes::Integer, "-5"},
        {Variant(1.5f), platform::VarTypes::Double, "1.5"},
        {Variant(1.5), platform::VarTypes::Double, "1.5"},
        {Variant(3.0), platform::VarTypes::Double, "3"},
        {Variant("über"), platform::VarTypes::String, "über"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Variant read = RoundTrip(c.written);
        EXPECT_EQ(platform::VarType(read), c.type);
        EXPECT_EQ(platform::VariantToString(read), c.text);
    }
}

// Double 3.0 stays Double although it is whole, and Int64 3 becomes Integer, so the plist number
// type decides and the value does not.
TEST(ValueAsVesk, TheNumberTypeDecidesNotItsValue) {
    EXPECT_EQ(
        platform::VarType(CorePreferences::ValueAsVeskZVQ(platform::PlistNumber::Double(3.0))),
        platform::VarTypes::Double);
    EXPECT_EQ(platform::VarType(CorePreferences::ValueAsVeskZVQ(platform::PlistNumber::Int64(3))),
              platform::VarTypes::Integer);
}

// Values within the 32-bit range give Integer, and one past either bound gives Int64. For example,
// INT32_MAX + 1 = 2147483648 reads as Int64. The printed text must equal the full 64-bit number,
// so nothing is truncated.
TEST(ValueAsVesk, AnIntegerKeepsItsFullValueAndIsThirtyTwoBitsWhereItFits) {
    struct Case {
        std::int64_t stored;
        int type;
    };
    const Case cases[] = {
        {INT32_MAX, platform::VarTypes::Integer},
        {INT32_MIN, platform::VarTypes::Integer},
        {std::int64_t{INT32_MAX} + 1, platform::VarTypes::Int64},
        {std::int64_t{INT32_MIN} - 1, platform::VarTypes::Int64},
        {3900000000, platform::VarTypes::Int64},
        {INT64_MAX, platform::VarTypes::Int64},
        {INT64_MIN, platform::VarTypes::Int64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Variant read = CorePreferences::ValueAsVeskZVQ(platform::PlistNumber::Int64(c.stored));
        EXPECT_EQ(platform::VarType(read), c.type);
        EXPECT_EQ(platform::VariantToString(read), std::to_string(c.stored));
    }
}

// A two-byte block round-trips as a MemoryBlock of size 2. The file URL's %20 is decoded and its
// trailing slash dropped, giving "/tmp/My Folder".
TEST(ValueAsVesk, DataAndFileURLs) {
    Variant block =
        RoundTrip(std::make_shared<platform::MemoryBlock>(std::vector<std::uint8_t>{9, 8}));
    ASSERT_NE(platform::VariantAsObject<platform::MemoryBlock>(block), nullptr);
    EXPECT_EQ(platform::VariantAsObject<platform::MemoryBlock>(block)->Size(), 2u);

    Variant item = CorePreferences::ValueAsVeskZVQ(
        std::make_shared<platform::PlistURL>("file:///tmp/My%20Folder/"));
    ASSERT_NE(platform::VariantAsObject<platform::FolderItem>(item), nullptr);
    EXPECT_EQ(platform::VariantAsObject<platform::FolderItem>(item)->AbsolutePath(),
              "/tmp/My Folder");
}

// A dictionary inside an array inside a dictionary is converted at each level. The inner
// dictionary comes back as a new object with the same content, and the empty array and empty
// dictionary both survive.
TEST(ValueAsVesk, ContainersConvertAtEveryDepth) {
    auto inner = std::make_shared<platform::Dictionary>();
    inner->SetValue("n", 1);
    auto outer = std::make_shared<platform::Dictionary>();
    outer->SetValue("list",
                    ArrayOf(platform::VariantArray{inner, "s", ArrayOf(platform::StringArray{})}));
    outer->SetValue("empty", std::make_shared<platform::Dictionary>());

    auto read = platform::VariantAsObject<platform::Dictionary>(RoundTrip(outer));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), 2);
    auto list =
        platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(read->Value("list"));
    ASSERT_EQ(list->size(), 3u);
    auto readInner = platform::VariantAsObject<platform::Dictionary>((*list)[0]);
    ASSERT_NE(readInner, nullptr);
    EXPECT_NE(readInner, inner);
    EXPECT_EQ(platform::VariantToInt32(readInner->Value("n")), 1);
    EXPECT_TRUE(
        platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>((*list)[2])->empty());
    EXPECT_EQ(platform::VariantAsObject<platform::Dictionary>(read->Value("empty"))->Count(), 0);
}

// The element type of the result is Object, because the texts come back wrapped in String
// Variants, not as a StringArray.
TEST(ValueAsVesk, AStringArrayReadsBackAsVariantsHoldingStrings) {
    Variant read = RoundTrip(ArrayOf(platform::StringArray{"a", "b"}));
    EXPECT_EQ(platform::VariantGetArrayElementType(read), platform::VarTypes::Object);
    auto elements = platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(read);
    ASSERT_EQ(elements->size(), 2u);
    EXPECT_EQ(platform::VarType((*elements)[1]), platform::VarTypes::String);
    EXPECT_EQ(platform::VariantToString((*elements)[1]), "b");
}

// The unhandled element becomes nil at index 1 and logs one line naming its type, so later
// elements keep their indices. Inside a dictionary, the key stays present with a nil value.
TEST(ValueAsVesk, AnUnhandledKindIsLoggedAndKeepsItsPlace) {
    RecordingLog log;
    auto array = std::make_shared<platform::PlistArray>();
    array->Append(std::make_shared<platform::PlistString>("first"));
    array->Append(std::make_shared<platform::PlistOther>("KeyedArchiverUID"));
    array->Append(std::make_shared<platform::PlistBoolean>(true));
    auto elements = platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(
        CorePreferences::ValueAsVeskZVQ(array));
    ASSERT_EQ(elements->size(), 3u);
    EXPECT_TRUE(platform::IsNull((*elements)[1]));
    EXPECT_EQ(platform::VarType((*elements)[2]), platform::VarTypes::Boolean);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Unhandled VeskDictFromCFDict() of type: KeyedArchiverUID"});

    auto dictionary = std::make_shared<platform::PlistDictionary>();
    dictionary->Add("uid", std::make_shared<platform::PlistOther>("KeyedArchiverUID"));
    auto read = platform::VariantAsObject<platform::Dictionary>(
        CorePreferences::ValueAsVeskZVQ(dictionary));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->HasKey("uid"));
    EXPECT_TRUE(platform::IsNull(read->Value("uid")));
}

// A nil input throws NilObjectException and logs nothing.
TEST(ValueAsVesk, NilRaises) {
    RecordingLog log;
    EXPECT_THROW(CorePreferences::ValueAsVeskZVQ(nullptr), platform::NilObjectException);
    EXPECT_TRUE(log.lines.empty());
}

class ToVeskDate : public ::testing::Test {
  protected:
    LocalTimeZone zone;
};

// The fraction .75 is dropped and the local hour is 12 at offset 2. The result must compare equal
// to a Date built from the same GMT fields with a zero fraction.
TEST_F(ToVeskDate, AMomentBecomesLocalFieldsWithWholeSeconds) {
    // 2024-07-01 10:00:30.75 GMT.
    auto stored = std::make_shared<platform::PlistDate>(741520830.75);
    platform::DatePtr date =
        platform::VariantAsObject<platform::Date>(CorePreferences::ValueAsVeskZVQ(stored));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Hour(), 12);
    EXPECT_EQ(date->Second(), 30);
    EXPECT_DOUBLE_EQ(date->GMTOffset(), 2.0);
    platform::Date same(2024, 7, 1, 10, 0, 30, 0.0);
    EXPECT_EQ(date->Operator_Compare(&same), 0);
    EXPECT_DOUBLE_EQ(date->TotalSeconds(), std::floor(date->TotalSeconds()));
}

// ToVeskDateZVQ gives nil, without logging, both for nil and for a NaN moment, which has no
// calendar fields. ValueAsVeskZVQ, by contrast, throws on nil.
TEST_F(ToVeskDate, NilAndMomentsWithoutFieldsGiveNil) {
    RecordingLog log;
    EXPECT_EQ(CoreFoundationExtension::ToVeskDateZVQ(nullptr), nullptr);
    EXPECT_EQ(CoreFoundationExtension::ToVeskDateZVQ(std::make_shared<platform::PlistDate>(NAN)),
              nullptr);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
