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

}  // namespace

std::shared_ptr<VariantArray> ArrayValueZVQ(const Variant& value) {
    auto result = std::make_shared<VariantArray>();
    if (platform::IsNull(value)) {
        return result;
    }
    namespace VarTypes = platform::VarTypes;
    switch (platform::VariantGetArrayElementType(value)) {
        case VarTypes::Nil:
            break;
        case VarTypes::Boolean:
            AppendEach<platform::BooleanArray>(value, *result, platform::BooleanToVariant);
            break;
        case VarTypes::Color:
            AppendEach<platform::ColorArray>(value, *result, platform::ColorToVariant);
            break;
        case VarTypes::Date:
            AppendEach<platform::DateArray>(
                value, *result, [](const platform::DatePtr& date) { return Variant(date); });
            break;
        case VarTypes::Double:
            AppendEach<platform::DoubleArray>(value, *result, platform::DoubleToVariant);
            break;
        case VarTypes::Integer:
            AppendEach<platform::Int32Array>(value, *result, platform::Int32ToVariant);
            break;
        case VarTypes::Int64:
            AppendEach<platform::Int64Array>(value, *result, platform::Int64ToVariant);
            break;
        case VarTypes::Single:
            AppendEach<platform::SingleArray>(value, *result, platform::SingleToVariant);
            break;
        case VarTypes::String:
            AppendEach<platform::StringArray>(value, *result, platform::StringToVariant);
            break;
        case VarTypes::Object:
            // Attempt A: a Variant array, nested arrays converted in turn.
            try {
                auto elements = platform::VariantArrayAssignmentWithTypeCheck<VariantArray>(value);
                for (const Variant& element : *elements) {
                    if (platform::VariantIsArray(element)) {
                        result->push_back(Variant(ArrayValueZVQ(element)));
                    } else {
                        result->push_back(element);
                    }
                }
                return result;
            } catch (const platform::TypeMismatchException&) {
            }
            // Attempt B: an array of dictionaries.
            try {
                auto dictionaries =
                    platform::VariantArrayAssignmentWithTypeCheck<platform::DictionaryArray>(value);
                for (const platform::DictionaryPtr& dictionary : *dictionaries) {
                    result->push_back(Variant(dictionary));
                }
                return result;
            } catch (const platform::TypeMismatchException&) {
            }
            // Any other object array: its first element, which must hold a Variant array.
            return platform::VariantArrayAssignmentWithTypeCheck<VariantArray>(
                platform::GetVariantArrayValue(value, 0));
        default:
            break;
    }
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
