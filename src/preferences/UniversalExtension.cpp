#include "preferences/UniversalExtension.h"

#include "platform/base/Dictionary.h"
#include "platform/base/Exceptions.h"

namespace UniversalExtension {

namespace {

using platform::Variant;
using platform::VariantArray;

// Rows of plain element types: each element appended in the form convert gives.
template <class Array, class Convert>
void AppendEach(const Variant& value, VariantArray& result, Convert convert) {
    auto array = platform::VariantArrayAssignmentWithTypeCheck<Array>(value);
    for (const auto& element : *array) {
        result.push_back(convert(element));
    }
}

// An array of a plain element type, element by element; any other element type adds nothing.
void AppendPlainElements(const Variant& value, int type, VariantArray& result) {
    namespace VarTypes = platform::VarTypes;
    switch (type) {
        case VarTypes::Boolean:
            AppendEach<platform::BooleanArray>(value, result, platform::BooleanToVariant);
            break;
        case VarTypes::Color:
            AppendEach<platform::ColorArray>(value, result, platform::ColorToVariant);
            break;
        case VarTypes::Date:
            AppendEach<platform::DateArray>(
                value, result, [](const platform::DatePtr& date) { return Variant(date); });
            break;
        case VarTypes::Double:
            AppendEach<platform::DoubleArray>(value, result, platform::DoubleToVariant);
            break;
        case VarTypes::Integer:
            AppendEach<platform::Int32Array>(value, result, platform::Int32ToVariant);
            break;
        case VarTypes::Int64:
            AppendEach<platform::Int64Array>(value, result, platform::Int64ToVariant);
            break;
        case VarTypes::Single:
            AppendEach<platform::SingleArray>(value, result, platform::SingleToVariant);
            break;
        case VarTypes::String:
            AppendEach<platform::StringArray>(value, result, platform::StringToVariant);
            break;
        default:
            break;
    }
}

// Attempt A: a Variant array, nested arrays converted in turn. Nil when it is none, or when a
// nested array is of a kind that cannot be converted.
std::shared_ptr<VariantArray> FromVariantArray(const Variant& value) {
    auto result = std::make_shared<VariantArray>();
    try {
        auto elements = platform::VariantArrayAssignmentWithTypeCheck<VariantArray>(value);
        for (const Variant& element : *elements) {
            if (platform::VariantIsArray(element)) {
                result->push_back(Variant(ArrayValueZVQ(element)));
            } else {
                result->push_back(element);
            }
        }
    } catch (const platform::TypeMismatchException&) {
        return nullptr;
    }
    return result;
}

// Attempt B: an array of dictionaries. Nil when it is none.
std::shared_ptr<VariantArray> FromDictionaryArray(const Variant& value) {
    auto result = std::make_shared<VariantArray>();
    try {
        auto dictionaries =
            platform::VariantArrayAssignmentWithTypeCheck<platform::DictionaryArray>(value);
        for (const platform::DictionaryPtr& dictionary : *dictionaries) {
            result->push_back(Variant(dictionary));
        }
    } catch (const platform::TypeMismatchException&) {
        return nullptr;
    }
    return result;
}

// An array of objects: a Variant array, else an array of dictionaries, else its first element,
// which must hold a Variant array.
std::shared_ptr<VariantArray> FromObjectArray(const Variant& value) {
    if (std::shared_ptr<VariantArray> result = FromVariantArray(value)) {
        return result;
    }
    if (std::shared_ptr<VariantArray> result = FromDictionaryArray(value)) {
        return result;
    }
    return platform::VariantArrayAssignmentWithTypeCheck<VariantArray>(
        platform::GetVariantArrayValue(value, 0));
}

}  // namespace

std::shared_ptr<VariantArray> ArrayValueZVQ(const Variant& value) {
    auto result = std::make_shared<VariantArray>();
    if (platform::IsNull(value)) {
        return result;
    }
    const auto type = platform::VariantGetArrayElementType(value);
    if (type == platform::VarTypes::Object) {
        return FromObjectArray(value);
    }
    AppendPlainElements(value, type, *result);
    return result;
}

platform::StringArray CloneArrayStringZVQ(const platform::StringArray& source) {
    platform::StringArray result;
    for (const std::string& text : source) {
        result.push_back(text);
    }
    return result;
}

}  // namespace UniversalExtension
