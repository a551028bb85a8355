/*
 * Checks the Variant value type. It covers the type codes each kind of value and array reports,
 * and how nil references, arrays of the wrong kind and out-of-range numbers are handled. It also
 * covers which texts count as numbers, conversions between kinds and casts that check the class.
 * The Dictionary tests check that keys keep insertion order and that text keys match ignoring
 * case.
 */
#include "platform/base/Variant.h"

#include <gtest/gtest.h>

#include "platform/base/Dictionary.h"

using platform::Variant;
namespace VarTypes = platform::VarTypes;

namespace {

// Wraps an array in a shared pointer, so that the Variant is built from the array pointer.
template <class Array>
Variant ArrayOf(Array elements) {
    return Variant(std::make_shared<Array>(std::move(elements)));
}

TEST(Variant, AnswersTheTypeCodes) {
    struct Case {
        Variant value;
        int varType;
        int elementType;
    };
    // Plain values have element type 0 and a type code. Arrays carry their element type, and their
    // -1 is never read, because for arrays only the element type and the inequalities below are
    // checked.
    const Case cases[] = {
        {Variant(), VarTypes::Nil, 0},
        {Variant(true), VarTypes::Boolean, 0},
        {Variant(3), VarTypes::Integer, 0},
        {Variant(std::int64_t{3}), VarTypes::Int64, 0},
        {Variant(1.5f), VarTypes::Single, 0},
        {Variant(1.5), VarTypes::Double, 0},
        {Variant("x"), VarTypes::String, 0},
        {Variant(platform::Color{0xFF0000}), VarTypes::Color, 0},
        {Variant(std::make_shared<platform::Date>()), VarTypes::Date, 0},
        {Variant(std::make_shared<platform::Dictionary>()), VarTypes::Object, 0},
        {Variant(std::make_shared<platform::MemoryBlock>()), VarTypes::Object, 0},
        {ArrayOf(platform::BooleanArray{true}), -1, VarTypes::Boolean},
        {ArrayOf(platform::ColorArray{}), -1, VarTypes::Color},
        {ArrayOf(platform::DateArray{}), -1, VarTypes::Date},
        {ArrayOf(platform::DoubleArray{}), -1, VarTypes::Double},
        {ArrayOf(platform::Int32Array{}), -1, VarTypes::Integer},
        {ArrayOf(platform::Int64Array{}), -1, VarTypes::Int64},
        {ArrayOf(platform::SingleArray{}), -1, VarTypes::Single},
        {ArrayOf(platform::StringArray{}), -1, VarTypes::String},
        {ArrayOf(platform::VariantArray{}), -1, VarTypes::Object},
        {ArrayOf(platform::DictionaryArray{}), -1, VarTypes::Object},
    };
    for (const Case& c : cases) {
        // Folds both codes into one number, so that a failure shows which case it came from.
        SCOPED_TRACE(c.elementType * 100 + c.varType);
        EXPECT_EQ(platform::VariantGetArrayElementType(c.value), c.elementType);
        EXPECT_EQ(platform::VariantIsArray(c.value), c.elementType != 0);
        if (c.elementType == 0) {
            EXPECT_EQ(platform::VarType(c.value), c.varType);
        } else {
            // An array's VarType must differ from every one of these plain codes.
            for (int plain : {2, 4, 5, 7, 8, 11}) {
                EXPECT_NE(platform::VarType(c.value), plain);
            }
        }
    }
}

TEST(Variant, ANilReferenceIsNil) {
    EXPECT_TRUE(platform::IsNull(Variant(platform::DatePtr())));
    // A null reference of any class compares equal to nullptr, while the integer 0 does not.
    EXPECT_EQ(platform::VariantCompare(Variant(platform::DictionaryPtr()), nullptr), 0);
    EXPECT_NE(platform::VariantCompare(Variant(0), nullptr), 0);
}

TEST(Variant, ViewsAnArrayOnlyAsItsOwnKind) {
    auto strings = std::make_shared<platform::StringArray>(platform::StringArray{"a"});
    Variant value(strings);
    // The same shared array comes back, compared as a pointer.
    EXPECT_EQ(platform::VariantArrayAssignmentWithTypeCheck<platform::StringArray>(value), strings);
    EXPECT_THROW(platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(value),
                 platform::TypeMismatchException);
    // A dictionary array is refused as a VariantArray, although both report element type Object:
    // only the exact array class passes.
    EXPECT_THROW(platform::VariantArrayAssignmentWithTypeCheck<platform::VariantArray>(
                     ArrayOf(platform::DictionaryArray{})),
                 platform::TypeMismatchException);
    EXPECT_THROW(platform::VariantArrayAssignmentWithTypeCheck<platform::StringArray>(Variant()),
                 platform::TypeMismatchException);
}

TEST(Variant, GivesTheFirstElementOfAnyArray) {
    EXPECT_EQ(platform::VariantToInt32(
                  platform::GetVariantArrayValue(ArrayOf(platform::Int32Array{7, 8}), 0)),
              7);
    EXPECT_TRUE(platform::VariantToBoolean(
        platform::GetVariantArrayValue(ArrayOf(platform::BooleanArray{true}), 0)));
    // An empty array gives nil at index 0 rather than throwing.
    EXPECT_TRUE(
        platform::IsNull(platform::GetVariantArrayValue(ArrayOf(platform::StringArray{}), 0)));
}

TEST(Variant, TheNumericTestAcceptsNumbersAndNumberTexts) {
    // Numbers of every kind pass, and so do texts with a sign, an exponent or surrounding spaces.
    for (const Variant& yes : {Variant(1), Variant(2.5), Variant(1.5f), Variant(std::int64_t{9}),
                               Variant("42"), Variant(" -1.5e3 "), Variant("+7")}) {
        EXPECT_TRUE(platform::VariantIsNumeric(yes)) << platform::VariantToString(yes);
    }
    // Nil, booleans, objects, partial numbers, a lone or doubled sign, and the texts for
    // not-a-number and infinity all fail.
    for (const Variant& no :
         {Variant(), Variant(true), Variant("12 monkeys"), Variant(""), Variant("-"),
          Variant("+-5"), Variant("nan"), Variant("inf"), Variant("-Infinity"),
          Variant(std::make_shared<platform::Dictionary>())}) {
        EXPECT_FALSE(platform::VariantIsNumeric(no));
    }
    EXPECT_DOUBLE_EQ(platform::VariantToDouble(Variant(" -1.5e3 ")), -1500);
    // A text that is not numeric reads as 0, and "-.5" shows that a number without a leading digit
    // is still read.
    EXPECT_DOUBLE_EQ(platform::VariantToDouble(Variant("abc")), 0);
    EXPECT_DOUBLE_EQ(platform::VariantToDouble(Variant("nan")), 0);
    EXPECT_DOUBLE_EQ(platform::VariantToDouble(Variant("-.5")), -0.5);
}

TEST(Variant, ReadsAsOtherKinds) {
    EXPECT_EQ(platform::VariantToString(Variant(5)), "5");
    EXPECT_EQ(platform::VariantToString(Variant(1.5)), "1.5");
    // True reads as "True" with a capital letter, and nil reads as the empty string.
    EXPECT_EQ(platform::VariantToString(Variant(true)), "True");
    EXPECT_EQ(platform::VariantToString(Variant()), "");
    EXPECT_TRUE(platform::VariantToBoolean(Variant("true")));
    EXPECT_TRUE(platform::VariantToBoolean(Variant(2)));
    EXPECT_FALSE(platform::VariantToBoolean(Variant("no")));
    // Out of range narrows to the nearest end, never undefined.
    EXPECT_EQ(platform::VariantToInt32(Variant(1e300)), INT32_MAX);
    // A value below the range clamps to INT32_MIN here, just as 1e300 clamps to INT32_MAX above.
    EXPECT_EQ(platform::VariantToInt32(Variant(std::int64_t{-1} << 40)), INT32_MIN);
    // An object has no text form, so the conversion throws.
    EXPECT_THROW(platform::VariantToString(Variant(std::make_shared<platform::Dictionary>())),
                 platform::TypeMismatchException);
}

TEST(Variant, CastsCheckTheClass) {
    auto date = std::make_shared<platform::Date>();
    EXPECT_EQ(platform::VariantToDate(Variant(date)), date);
    EXPECT_EQ(platform::VariantToDate(Variant()), nullptr);
    EXPECT_THROW(platform::VariantToDate(Variant(3)), platform::TypeMismatchException);
    EXPECT_THROW(platform::VariantToDictionary(Variant(date)), platform::TypeMismatchException);
    // Unlike the VariantTo casts, VariantAsObject answers nullptr for the wrong class instead of
    // throwing.
    EXPECT_EQ(platform::VariantAsObject<platform::Dictionary>(Variant(date)), nullptr);
}

TEST(Dictionary, KeepsInsertionOrderAndTakesStringKeysIgnoringCase) {
    platform::Dictionary dictionary;
    dictionary.SetValue("Zeta", 1);
    dictionary.SetValue(5, "five");
    dictionary.SetValue("ÉTÉ", 2);
    // "zETA" matches "Zeta", so the count stays 3 (Zeta, 5, ÉTÉ): the value becomes 3, but the key
    // keeps its first spelling.
    dictionary.SetValue("zETA", 3);
    // The same holds beyond ASCII: "été" replaces the value stored under "ÉTÉ".
    dictionary.SetValue("été", 4);
    ASSERT_EQ(dictionary.Count(), 3);
    EXPECT_EQ(platform::VariantToString(dictionary.Key(0)), "Zeta");
    EXPECT_EQ(platform::VariantToString(dictionary.Key(1)), "5");
    EXPECT_EQ(platform::VariantToInt32(dictionary.Value("ZETA")), 3);
    EXPECT_EQ(platform::VariantToInt32(dictionary.Value("Été")), 4);
    EXPECT_TRUE(dictionary.HasKey(5));
    // The integer key 5 and the text "5" are different keys, even though Key(1) reads as "5".
    EXPECT_FALSE(dictionary.HasKey("5"));
    EXPECT_TRUE(platform::IsNull(dictionary.Lookup("missing", nullptr)));
    EXPECT_EQ(platform::VariantToInt32(dictionary.Lookup("missing", 9)), 9);
    // Value throws for a missing key where Lookup gives its default, and Key throws for an index
    // past the last key.
    EXPECT_THROW(dictionary.Value("missing"), platform::RuntimeException);
    EXPECT_THROW(dictionary.Key(3), platform::RuntimeException);
}

}  // namespace
