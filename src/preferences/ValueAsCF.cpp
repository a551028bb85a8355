/*
 * Converts a Variant into a property-list object for storing. ValueAsCFZVQ turns scalars into the
 * matching property-list objects directly. For containers it goes through ArrayAsCF and
 * DictionaryAsCF, which call it again for each element, so nesting is converted at every depth.
 * Values of a kind it cannot convert come back Nil.
 */
#include "preferences/ValueAsCF.h"

#include "platform/base/Dictionary.h"
#include "preferences/UniversalExtension.h"

namespace CorePreferences {

namespace {

using platform::Variant;

platform::PlistObjectPtr ArrayAsCF(const Variant& value) {
    // ArrayValueZVQ first turns any element type into a Variant array, so one loop serves every
    // kind of array.
    std::shared_ptr<platform::VariantArray> elements = UniversalExtension::ArrayValueZVQ(value);
    auto result = std::make_shared<platform::PlistArray>();
    // Whatever goes wrong with one element keeps the elements converted before it.
    try {
        for (const Variant& element : *platform::NotNil(elements)) {
            // Nil elements are left out instead of being appended.
            if (platform::IsNull(element)) {
                continue;
            }
            result->Append(ValueAsCFZVQ(element));
        }
    } catch (...) {
    }
    return result;
}

platform::PlistObjectPtr DictionaryAsCF(const platform::Dictionary& dictionary) {
    auto result = std::make_shared<platform::PlistDictionary>();
    const int count = dictionary.Count();
    for (int i = 0; i < count; ++i) {
        const Variant& key = dictionary.Key(i);
        const Variant& value = dictionary.Value(key);
        // Entries whose value compares equal to Nil are skipped. Values that convert to Nil, a
        // date for example, are skipped as well, so the result holds only entries that can be
        // stored.
        if (platform::VariantCompare(value, nullptr) == 0) {
            continue;
        }
        platform::PlistObjectPtr converted = ValueAsCFZVQ(value);
        if (converted == nullptr) {
            continue;
        }
        // Keys are written as their text form, whatever kind of Variant the key holds.
        result->Add(platform::VariantToString(key), converted);
    }
    return result;
}

}  // namespace

platform::PlistObjectPtr ValueAsCFZVQ(const Variant& value) {
    namespace VarTypes = platform::VarTypes;
    switch (platform::VarType(value)) {
        case VarTypes::Boolean:
            return std::make_shared<platform::PlistBoolean>(platform::VariantToBoolean(value));
        case VarTypes::Double:
            return platform::PlistNumber::Double(platform::VariantToDouble(value));
        case VarTypes::Integer:
            return platform::PlistNumber::Int32(platform::VariantToInt32(value));
        case VarTypes::Single:
            return platform::PlistNumber::Single(platform::VariantToSingle(value));
        case VarTypes::String:
            return std::make_shared<platform::PlistString>(platform::VariantToString(value));
        case VarTypes::Date:
            // Dates give Nil, which DictionaryAsCF then leaves out.
            return nullptr;
        default:
            break;
    }
    // Reached for every VarType the switch does not return on; arrays are tried before objects.
    if (platform::VariantIsArray(value)) {
        return ArrayAsCF(value);
    }
    if (platform::MemoryBlockPtr block = platform::VariantAsObject<platform::MemoryBlock>(value)) {
        // A memory block becomes a data object holding its bytes.
        return std::make_shared<platform::PlistData>(block->Bytes());
    }
    if (platform::DictionaryPtr dictionary =
            platform::VariantAsObject<platform::Dictionary>(value)) {
        return DictionaryAsCF(*dictionary);
    }
    return nullptr;
}

}  // namespace CorePreferences
