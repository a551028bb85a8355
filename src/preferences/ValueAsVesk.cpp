/*
 * Converts a property-list object back into a Variant, the reverse direction of ValueAsCFZVQ.
 * ValueAsVeskZVQ tries each property-list kind in turn with a dynamic cast. For dictionaries and
 * arrays it calls DictionaryAsVesk and ArrayAsVesk, which call it again for every key, value and
 * item, so containers are converted at every depth. A nested Nil makes NotNil raise instead of
 * being stored.
 */
#include "preferences/ValueAsVesk.h"

#include <cstdint>
#include <limits>

#include "platform/base/Dictionary.h"
#include "platform/base/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "platform/process/SystemLog.h"
#include "preferences/CoreFoundationExtension.h"

namespace CorePreferences {

namespace {

using platform::Variant;

Variant DictionaryAsVesk(const platform::PlistDictionary& listing) {
    auto result = std::make_shared<platform::Dictionary>();
    const int count = listing.Count();
    for (int i = 0; i < count; ++i) {
        // Keys are converted like values, so a key keeps the Variant kind of its property-list
        // object instead of always becoming text.
        Variant key = ValueAsVeskZVQ(platform::NotNil(listing.Key(i)));
        Variant value = ValueAsVeskZVQ(platform::NotNil(listing.Value(i)));
        result->SetValue(key, value);
    }
    return Variant(result);
}

Variant ArrayAsVesk(const platform::PlistArray& array) {
    auto result = std::make_shared<platform::VariantArray>();
    const int count = array.Count();
    for (int i = 0; i < count; ++i) {
        result->push_back(ValueAsVeskZVQ(platform::NotNil(array.Item(i))));
    }
    return Variant(result);
}

}  // namespace

Variant ValueAsVeskZVQ(const platform::PlistObjectPtr& object) {
    // The result is not used; the call only makes a Nil object raise before any cast is tried.
    platform::NotNil(object);
    if (auto text = std::dynamic_pointer_cast<platform::PlistString>(object)) {
        return Variant(text->str);
    }
    if (auto number = std::dynamic_pointer_cast<platform::PlistNumber>(object)) {
        // Every floating number becomes a Double, whatever precision it was stored with.
        if (number->isFloat()) {
            return Variant(number->doubleValue());
        }
        // A number that fits stays a 32-bit Integer; a wider one keeps every bit (another
        // program's date stored as a whole count of seconds since 1904 does not fit).
        const std::int64_t whole = number->int64Value();
        // Example: 70000 lies within the 32-bit range and becomes an Integer; 3000000000 is above
        // 2147483647 and stays an Int64.
        if (whole >= std::numeric_limits<std::int32_t>::min() &&
            whole <= std::numeric_limits<std::int32_t>::max()) {
            return Variant(static_cast<std::int32_t>(whole));
        }
        return Variant(whole);
    }
    if (auto flag = std::dynamic_pointer_cast<platform::PlistBoolean>(object)) {
        return Variant(flag->Value);
    }
    if (auto dictionary = std::dynamic_pointer_cast<platform::PlistDictionary>(object)) {
        return DictionaryAsVesk(*dictionary);
    }
    if (auto array = std::dynamic_pointer_cast<platform::PlistArray>(object)) {
        return ArrayAsVesk(*array);
    }
    if (auto date = std::dynamic_pointer_cast<platform::PlistDate>(object)) {
        // Dates are converted by CoreFoundationExtension::ToVeskDateZVQ.
        return Variant(CoreFoundationExtension::ToVeskDateZVQ(date));
    }
    if (auto data = std::dynamic_pointer_cast<platform::PlistData>(object)) {
        return Variant(data->Mem());
    }
    if (auto url = std::dynamic_pointer_cast<platform::PlistURL>(object)) {
        std::optional<std::string> path = url->LocalPath();
        // A URL that has no local path gives Nil instead of a FolderItem.
        return path ? Variant(std::make_shared<platform::FolderItem>(*path)) : Variant();
    }
    // Any other kind logs one line naming its type description and gives Nil.
    System::DebugLog("Unhandled VeskDictFromCFDict() of type: " + object->TypeDescription());
    return Variant();
}

}  // namespace CorePreferences
