/*
 * Inspects and converts Variant values. Each function visits the held alternative with std::visit:
 * Overloaded gathers one lambda per plain kind, and a generic lambda catches the reference
 * alternatives. An array is a shared_ptr to a vector, and its VarTypes code is VarTypes::Array
 * plus its element code. Numeric conversions go through VariantToDouble, which reads text with
 * ParseNumber. VariantToDouble and VariantToString raise TypeMismatchException for any alternative
 * they have no case for, such as a Date, an object or an array.
 */
#include "platform/base/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "platform/base/Text.h"

namespace platform {

namespace {

// Inherits every lambda's call operator, so std::visit picks the best match for each alternative.
// A lambda taking const auto& matches only what no exact case takes.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

template <class T>
struct IsArrayReference : std::false_type {};
// Only a shared_ptr to a vector counts as an array. Other shared pointers, such as a DatePtr or a
// DictionaryPtr, do not.
template <class Element>
struct IsArrayReference<std::shared_ptr<std::vector<Element>>> : std::true_type {};

template <class T>
constexpr bool kIsArray = IsArrayReference<T>::value;

int ElementTypeOf(const BooleanArray&) {
    return VarTypes::Boolean;
}
int ElementTypeOf(const ColorArray&) {
    return VarTypes::Color;
}
int ElementTypeOf(const DateArray&) {
    return VarTypes::Date;
}
int ElementTypeOf(const DoubleArray&) {
    return VarTypes::Double;
}
int ElementTypeOf(const Int32Array&) {
    return VarTypes::Integer;
}
int ElementTypeOf(const Int64Array&) {
    return VarTypes::Int64;
}
int ElementTypeOf(const SingleArray&) {
    return VarTypes::Single;
}
int ElementTypeOf(const StringArray&) {
    return VarTypes::String;
}
// Arrays of variants, dictionaries and folder items all report Object as their element type.
int ElementTypeOf(const VariantArray&) {
    return VarTypes::Object;
}
int ElementTypeOf(const DictionaryArray&) {
    return VarTypes::Object;
}
int ElementTypeOf(const FolderItemArray&) {
    return VarTypes::Object;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text that reads as a number, whole: leading and trailing blanks and one leading sign
// allowed; digits or a point come next, so "nan" and "inf" are words, not numbers.
bool ParseNumber(const std::string& text, double& number) {
    // Blanks are space, tab, carriage return and line feed. All-blank or empty text is no number.
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    const bool hasSign = text[first] == '+' || text[first] == '-';
    const std::size_t mantissa = hasSign ? first + 1 : first;
    // For example, "  -12.5 " passes with mantissa at '1', " nan" fails on 'n', and "+" alone
    // fails because mantissa passes last.
    if (mantissa > last || !(IsDigit(text[mantissa]) || text[mantissa] == '.')) {
        return false;
    }
    // std::from_chars takes a leading '-' but not a '+', so only the plus sign is stepped over.
    if (text[first] == '+') {
        ++first;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [stop, error] = std::from_chars(begin, end, number);
    // stop == end requires the whole trimmed text to be consumed, so "12abc" is refused.
    return error == std::errc() && stop == end;
}

[[noreturn]] void NotAPlainValue() {
    throw TypeMismatchException("the value holds an object or an array");
}

template <class Integer>
Integer Narrow(double number) {
    // NaN gives 0.
    if (std::isnan(number)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<Integer>::max());
    // Out-of-range values clamp. For example, 3e9 as Int32 gives 2147483647, and -1e20 gives the
    // minimum.
    if (number <= lowest) {
        return std::numeric_limits<Integer>::min();
    }
    if (number >= highest) {
        return std::numeric_limits<Integer>::max();
    }
    // The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<Integer>(number);
}

std::string DoubleText(double number) {
    char buffer[64];
    // Gives the shortest text that reads back as the same double, without regard to locale. A
    // float is first widened to double, so its text can show more digits than the float was
    // written with.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

int VarType(const Variant& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return VarTypes::Nil; },
                          [](bool) { return VarTypes::Boolean; },
                          [](std::int32_t) { return VarTypes::Integer; },
                          [](std::int64_t) { return VarTypes::Int64; },
                          [](float) { return VarTypes::Single; },
                          [](double) { return VarTypes::Double; },
                          [](const std::string&) { return VarTypes::String; },
                          [](Color) { return VarTypes::Color; },
                          [](const DatePtr&) { return VarTypes::Date; },
                          [](const auto& reference) {
                              using T = std::decay_t<decltype(reference)>;
                              if constexpr (kIsArray<T>) {
                                  // An array's code is the array flag plus its element code, so
                                  // arrays of different element kinds get different codes.
                                  return VarTypes::Array + ElementTypeOf(*reference);
                              } else {
                                  return VarTypes::Object;
                              }
                          },
                      },
                      value.Value());
}

bool IsNull(const Variant& value) {
    return std::holds_alternative<std::monostate>(value.Value());
}

int VariantCompare(const Variant& value, std::nullptr_t) {
    // 0 when the value is Nil, 1 otherwise.
    return IsNull(value) ? 0 : 1;
}

bool VariantIsArray(const Variant& value) {
    // Relies on VariantGetArrayElementType giving 0 for anything that is not an array.
    return VariantGetArrayElementType(value) != 0;
}

int VariantGetArrayElementType(const Variant& value) {
    return std::visit(
        [](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (kIsArray<T>) {
                return ElementTypeOf(*held);
            } else {
                return 0;
            }
        },
        value.Value());
}

Variant GetVariantArrayValue(const Variant& value, int index) {
    return std::visit(
        [index](const auto& held) -> Variant {
            using T = std::decay_t<decltype(held)>;
            if constexpr (kIsArray<T>) {
                // A negative or out-of-range index gives a Nil Variant rather than raising.
                if (index < 0 || static_cast<std::size_t>(index) >= held->size()) {
                    return Variant();
                }
                using Element = typename T::element_type::value_type;
                // The cast turns what operator[] yields into the element type, so the Variant
                // constructor for that type is used.
                return Variant(static_cast<Element>((*held)[static_cast<std::size_t>(index)]));
            } else {
                return Variant();
            }
        },
        value.Value());
}

bool VariantIsNumeric(const Variant& value) {
    return std::visit(Overloaded{
                          [](std::int32_t) { return true; },
                          [](std::int64_t) { return true; },
                          [](float) { return true; },
                          [](double) { return true; },
                          [](const std::string& text) {
                              // Text is numeric only when ParseNumber reads the whole of it.
                              double number = 0;
                              return ParseNumber(text, number);
                          },
                          [](const auto&) { return false; },
                      },
                      value.Value());
}

double VariantToDouble(const Variant& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](bool flag) { return flag ? 1.0 : 0.0; },
                          [](std::int32_t number) { return static_cast<double>(number); },
                          [](std::int64_t number) { return static_cast<double>(number); },
                          [](float number) { return static_cast<double>(number); },
                          [](double number) { return number; },
                          [](const std::string& text) {
                              double number = 0;
                              // Text that does not read as a number gives 0; for example, "abc"
                              // gives 0.0.
                              return ParseNumber(text, number) ? number : 0.0;
                          },
                          [](Color color) { return static_cast<double>(color.rgb); },
                          [](const auto&) -> double { NotAPlainValue(); },
                      },
                      value.Value());
}

bool VariantToBoolean(const Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value.Value())) {
        // "true" in any letter case is true; otherwise any text that reads as a nonzero number is
        // true. For example, "2" gives true, while "0" and "abc" give false.
        return TextEquals(*text, "True") || VariantToDouble(value) != 0;
    }
    if (const auto* flag = std::get_if<bool>(&value.Value())) {
        return *flag;
    }
    return VariantToDouble(value) != 0;
}

std::int32_t VariantToInt32(const Variant& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value.Value())) {
        return *number;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value.Value())) {
        // An Int64 is clamped through double, so 5000000000 gives 2147483647.
        return Narrow<std::int32_t>(static_cast<double>(*number));
    }
    // Other kinds go through VariantToDouble and are truncated and clamped. For example, the text
    // "12.7" gives 12.
    return Narrow<std::int32_t>(VariantToDouble(value));
}

float VariantToSingle(const Variant& value) {
    if (const auto* number = std::get_if<float>(&value.Value())) {
        return *number;
    }
    // A Single is answered exactly; any other kind passes through double.
    return static_cast<float>(VariantToDouble(value));
}

std::string VariantToString(const Variant& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](bool flag) { return std::string(flag ? "True" : "False"); },
                          [](std::int32_t number) { return std::to_string(number); },
                          [](std::int64_t number) { return std::to_string(number); },
                          [](float number) { return DoubleText(number); },
                          [](double number) { return DoubleText(number); },
                          [](const std::string& text) { return text; },
                          [](Color color) {
                              char buffer[16];
                              // The low 24 bits as six hex digits after "&h00"; for example, rgb
                              // 0xFF8000 gives "&h00FF8000", 10 characters and the terminator
                              // within 16.
                              std::snprintf(buffer, sizeof buffer, "&h00%06X",
                                            color.rgb & 0xFFFFFF);
                              return std::string(buffer);
                          },
                          [](const auto&) -> std::string { NotAPlainValue(); },
                      },
                      value.Value());
}

DatePtr VariantToDate(const Variant& value) {
    // Nil gives a null pointer instead of raising. Anything for which VariantAsObject<Date> gives
    // no pointer raises.
    if (IsNull(value)) {
        return nullptr;
    }
    if (DatePtr date = VariantAsObject<Date>(value)) {
        return date;
    }
    throw TypeMismatchException("the value holds no Date");
}

DictionaryPtr VariantToDictionary(const Variant& value) {
    // As with VariantToDate: Nil gives null, and any other value that is not a Dictionary raises
    // TypeMismatchException.
    if (IsNull(value)) {
        return nullptr;
    }
    if (DictionaryPtr dictionary = VariantAsObject<Dictionary>(value)) {
        return dictionary;
    }
    throw TypeMismatchException("the value holds no Dictionary");
}

}  // namespace platform
