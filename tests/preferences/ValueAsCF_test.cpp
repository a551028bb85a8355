/*
 * Tests ValueAsCFZVQ, which turns Variants into plist objects, along with UniversalExtension's
 * ArrayValueZVQ and CloneArrayStringZVQ. ValueAsCFZVQ gives nil for kinds it does not store, such
 * as Date, Int64, Color and FolderItem. It keeps the exact type of Int32, Single and Double
 * numbers. It converts dictionaries and arrays recursively, leaving out elements that give nil.
 * ArrayValueZVQ turns any handled typed array into a VariantArray and throws TypeMismatchException
 * for other object arrays. That exception escapes ValueAsCFZVQ when such an array is an element,
 * but only ends the array when it sits deeper inside an element.
 */
#include "preferences/ValueAsCF.h"

#include <gtest/gtest.h>

#include "platform/base/Dictionary.h"
#include "platform/files/FolderItem.h"
#include "preferences/UniversalExtension.h"
#include "preferences/ValueAsVesk.h"

using platform::Variant;

namespace {

// Wraps an array in a shared_ptr inside a Variant, as array values are held.
template <class Array>
Variant ArrayOf(Array elements) {
    return Variant(std::make_shared<Array>(std::move(elements)));
}

// Casts to Kind and records a test failure naming the actual type, or "Nil", when it is not one.
// It returns the possibly null pointer so callers can ASSERT on it before use.
template <class Kind>
std::shared_ptr<Kind> As(const platform::PlistObjectPtr& object) {
    auto kind = std::dynamic_pointer_cast<Kind>(object);
    EXPECT_NE(kind, nullptr) << (object ? object->TypeDescription() : "Nil");
    return kind;
}

// Gives the text of a plist string, or a marker that none of these tests expects, so a wrong kind
// fails the comparison instead of crashing.
std::string Text(const platform::PlistObjectPtr& object) {
    auto text = std::dynamic_pointer_cast<platform::PlistString>(object);
    return text ? text->str : "<not a string>";
}

TEST(ValueAsCF, KindsThatAreNotStoredGiveNil) {
    for (const Variant& value :
         {Variant(), Variant(std::make_shared<platform::Date>()), Variant(std::int64_t{5}),
          Variant(platform::Color{1}), Variant(std::make_shared<platform::FolderItem>("/tmp"))}) {
        // The printed VarType tells which of the values failed.
        EXPECT_EQ(CorePreferences::ValueAsCFZVQ(value), nullptr) << platform::VarType(value);
    }
}

// Each number keeps its own plist number type rather than all becoming doubles. A Boolean becomes
// a plist boolean, not a number.
TEST(ValueAsCF, NumbersKeepTheirType) {
    using Type = platform::PlistNumber::NumberType;
    struct Case {
        Variant value;
        Type type;
        double number;
    };
    const Case cases[] = {{Variant(3), Type::Int32, 3},
                          {Variant(1.5f), Type::Single, 1.5},
                          {Variant(1.5), Type::Double, 1.5}};
    for (const Case& c : cases) {
        auto number = As<platform::PlistNumber>(CorePreferences::ValueAsCFZVQ(c.value));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->Type(), c.type);
        EXPECT_DOUBLE_EQ(number->doubleValue(), c.number);
    }
    auto flag = As<platform::PlistBoolean>(CorePreferences::ValueAsCFZVQ(Variant(false)));
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->Value);
}

// The values form becomes a one-pair plist dictionary whose array holds the texts in order. The
// empty array still gives an empty plist array, not nil.
TEST(ValueAsCF, TheStoredStringArray) {
    for (const platform::StringArray& texts :
         {platform::StringArray{"a", "b"}, platform::StringArray{}}) {
        auto form = std::make_shared<platform::Dictionary>();
        form->SetValue("values", std::make_shared<platform::StringArray>(texts));
        auto dictionary = As<platform::PlistDictionary>(CorePreferences::ValueAsCFZVQ(form));
        ASSERT_NE(dictionary, nullptr);
        ASSERT_EQ(dictionary->Count(), 1);
        EXPECT_EQ(Text(dictionary->Key(0)), "values");
        auto array = As<platform::PlistArray>(dictionary->Value(0));
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->Count(), static_cast<int>(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(Text(array->Item(static_cast<int>(i))), texts[i]);
        }
    }
}

// From {1, nil, "x", inner, Int64 4, Date}, the nil, the Int64 and the Date are dropped. Three
// items stay in order, and inner stays a nested array instead of being flattened into its parent.
TEST(ValueAsCF, ArraysLeaveNilAndUnstoredElementsOutAndStayNested) {
    auto inner = ArrayOf(platform::StringArray{"q"});
    auto array = As<platform::PlistArray>(CorePreferences::ValueAsCFZVQ(
        ArrayOf(platform::VariantArray{1, Variant(), "x", inner, Variant(std::int64_t{4}),
                                       Variant(std::make_shared<platform::Date>())})));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 3);
    EXPECT_EQ(As<platform::PlistNumber>(array->Item(0))->integerValue(), 1);
    EXPECT_EQ(Text(array->Item(1)), "x");
    auto nested = As<platform::PlistArray>(array->Item(2));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->Count(), 1);
    EXPECT_EQ(Text(nested->Item(0)), "q");

    // An empty typed array gives an empty plist array, not nil.
    auto empty =
        As<platform::PlistArray>(CorePreferences::ValueAsCFZVQ(ArrayOf(platform::Int32Array{})));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0);
}

// Pairs whose values give nil ("b" and the Date under "c") are dropped. The integer key 5 becomes
// the text "5", and the remaining pairs keep their insertion order: "a", then "5".
TEST(ValueAsCF, ADictionaryKeepsOnlyPairsThatConvertUnderTheirKeyText) {
    auto source = std::make_shared<platform::Dictionary>();
    source->SetValue("a", 1);
    source->SetValue("b", nullptr);
    source->SetValue("c", std::make_shared<platform::Date>());
    source->SetValue(5, "five");
    auto dictionary = As<platform::PlistDictionary>(CorePreferences::ValueAsCFZVQ(source));
    ASSERT_NE(dictionary, nullptr);
    ASSERT_EQ(dictionary->Count(), 2);
    EXPECT_EQ(Text(dictionary->Key(0)), "a");
    EXPECT_EQ(Text(dictionary->Key(1)), "5");
    EXPECT_EQ(Text(dictionary->Lookup("5")), "five");

    // An empty dictionary gives an empty plist dictionary, not nil.
    auto empty = As<platform::PlistDictionary>(
        CorePreferences::ValueAsCFZVQ(std::make_shared<platform::Dictionary>()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0);
}

// Bytes are copied exactly, including 0 and 255, and an empty block gives empty data rather than
// nil.
TEST(ValueAsCF, AMemoryBlockGivesItsBytes) {
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{0, 1, 254, 255}, std::vector<std::uint8_t>{}}) {
        auto data = As<platform::PlistData>(
            CorePreferences::ValueAsCFZVQ(std::make_shared<platform::MemoryBlock>(bytes)));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Bytes(), bytes);
    }
}

// Values that are not arrays, nil included, give an empty VariantArray, never a null pointer.
TEST(ArrayValue, NilAndPlainValuesGiveAnEmptyArray) {
    for (const Variant& value : {Variant(), Variant(7), Variant("x")}) {
        auto result = UniversalExtension::ArrayValueZVQ(value);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->empty());
    }
}

// Each typed array gives one Variant per element, with the expected VarType codes listed per
// element. Nil entries of Date and Dictionary arrays stay nil.
TEST(ArrayValue, EveryElementTypeBecomesVariants) {
    auto date = std::make_shared<platform::Date>();
    auto dictionary = std::make_shared<platform::Dictionary>();
    struct Case {
        const char* name;
        Variant array;
        std::vector<int> types;
    };
    const Case cases[] = {
        {"Boolean", ArrayOf(platform::BooleanArray{true, false}), {11, 11}},
        {"Color", ArrayOf(platform::ColorArray{{1}}), {16}},
        {"Date", ArrayOf(platform::DateArray{date, nullptr}), {7, 0}},
        {"Double", ArrayOf(platform::DoubleArray{1.5}), {5}},
        {"Integer", ArrayOf(platform::Int32Array{1, 2}), {2, 2}},
        {"Int64", ArrayOf(platform::Int64Array{1}), {3}},
        {"Single", ArrayOf(platform::SingleArray{1.5f}), {4}},
        {"String", ArrayOf(platform::StringArray{"a"}), {8}},
        {"Dictionary", ArrayOf(platform::DictionaryArray{dictionary, nullptr}), {9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = UniversalExtension::ArrayValueZVQ(c.array);
        ASSERT_EQ(result->size(), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(platform::VarType((*result)[i]), c.types[i]);
        }
    }
    // Object elements are wrapped as the same objects, not copies.
    auto dates = UniversalExtension::ArrayValueZVQ(ArrayOf(platform::DateArray{date}));
    EXPECT_EQ(platform::VariantAsObject<platform::Date>((*dates)[0]), date);
    auto dictionaries =
        UniversalExtension::ArrayValueZVQ(ArrayOf(platform::DictionaryArray{dictionary}));
    EXPECT_EQ(platform::VariantAsObject<platform::Dictionary>((*dictionaries)[0]), dictionary);
}

// A nested Int32Array becomes one element holding its own VariantArray, and the nil at index 2
// keeps its place.
TEST(ArrayValue, NestedArraysBecomeNestedVariantArrays) {
    auto result = UniversalExtension::ArrayValueZVQ(
        ArrayOf(platform::VariantArray{"p", ArrayOf(platform::Int32Array{4}), Variant()}));
    ASSERT_EQ(result->size(), 3u);
    EXPECT_TRUE(platform::IsNull((*result)[2]));
    auto nested =
        platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>((*result)[1]);
    ASSERT_EQ(nested->size(), 1u);
    EXPECT_EQ(platform::VarType((*nested)[0]), platform::VarTypes::Integer);
}

// A FolderItemArray throws TypeMismatchException even when it is empty, so the element type alone
// decides the failure.
TEST(ArrayValue, AnotherObjectArrayNeedsAVariantArrayFirst) {
    auto items = ArrayOf(platform::FolderItemArray{std::make_shared<platform::FolderItem>("/a")});
    EXPECT_THROW(UniversalExtension::ArrayValueZVQ(items), platform::TypeMismatchException);
    EXPECT_THROW(
        UniversalExtension::ArrayValueZVQ(Variant(std::make_shared<platform::FolderItemArray>())),
        platform::TypeMismatchException);
    // The elements are read outside the guarded loop, so the failure reaches the caller.
    EXPECT_THROW(CorePreferences::ValueAsCFZVQ(ArrayOf(platform::VariantArray{"p", items})),
                 platform::TypeMismatchException);
}

// The failure of the FolderItemArray inside bad stops the outer array's conversion there. "after"
// is lost, and only "kept" remains.
TEST(ValueAsCF, AFailingElementEndsTheArrayWithWhatCameBefore) {
    auto items = ArrayOf(platform::FolderItemArray{std::make_shared<platform::FolderItem>("/a")});
    auto bad = std::make_shared<platform::Dictionary>();
    bad->SetValue("items", items);
    auto array = As<platform::PlistArray>(
        CorePreferences::ValueAsCFZVQ(ArrayOf(platform::VariantArray{"kept", bad, "after"})));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 1);
    EXPECT_EQ(Text(array->Item(0)), "kept");
    // Outside an array nothing is guarded.
    EXPECT_THROW(CorePreferences::ValueAsCFZVQ(bad), platform::TypeMismatchException);
}

// The clone has the same length, order and duplicates, but is a separate array: growing it leaves
// the source at 3 texts. An empty source gives an empty clone.
TEST(CloneArrayString, CopiesLengthOrderAndTexts) {
    platform::StringArray source{"b", "a", "b"};
    platform::StringArray copy = UniversalExtension::CloneArrayStringZVQ(source);
    EXPECT_EQ(copy, source);
    copy.push_back("c");
    EXPECT_EQ(source.size(), 3u);
    EXPECT_TRUE(UniversalExtension::CloneArrayStringZVQ({}).empty());
}

}  // namespace
