/*
 * Compares two property-list values by content, recursing through dictionaries and arrays.
 * SameValue settles null and identical pointers first. It then finds the first object's kind by
 * dynamic_cast, asks the second to be of the same kind, and compares the contents by that kind's
 * own rule.
 */
#include "platform/prefs/SameValue.h"

#include <cmath>

namespace platform {

namespace {

// Integers match by their 64-bit values. Reals match when they are equal and have the same sign,
// so 0.0 and -0.0 differ. Two NaNs also match, although under == a NaN never equals itself.
bool SameNumber(const PlistNumber& a, const PlistNumber& b) {
    if (a.isFloat() != b.isFloat()) {
        return false;
    }
    if (!a.isFloat()) {
        return a.int64Value() == b.int64Value();
    }
    const double x = a.doubleValue();
    const double y = b.doubleValue();
    return x == y ? std::signbit(x) == std::signbit(y) : std::isnan(x) && std::isnan(y);
}

// Equal counts, plus every key of a found in b with an equal value, are enough. A key missing from
// b gives a null lookup, which SameValue answers false against a's non-null value.
bool SameDictionary(const PlistDictionary& a, const PlistDictionary& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        const auto& key = static_cast<const PlistString&>(*a.Key(i));
        if (!SameValue(a.Value(i).get(), b.Lookup(key.str).get())) {
            return false;
        }
    }
    return true;
}

bool SameArray(const PlistArray& a, const PlistArray& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (!SameValue(a.Item(i).get(), b.Item(i).get())) {
            return false;
        }
    }
    return true;
}

template <class Kind>
const Kind* As(const PlistObject* object) {
    return dynamic_cast<const Kind*>(object);
}

}  // namespace

bool SameValue(const PlistObject* a, const PlistObject* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    // The same object is its own equal whatever its kind, even a kind that no branch below
    // handles.
    if (a == b) {
        return true;
    }
    if (const auto* x = As<PlistString>(a)) {
        const auto* y = As<PlistString>(b);
        return y != nullptr && x->str == y->str;
    }
    if (const auto* x = As<PlistNumber>(a)) {
        const auto* y = As<PlistNumber>(b);
        return y != nullptr && SameNumber(*x, *y);
    }
    if (const auto* x = As<PlistBoolean>(a)) {
        const auto* y = As<PlistBoolean>(b);
        return y != nullptr && x->Value == y->Value;
    }
    if (const auto* x = As<PlistDictionary>(a)) {
        const auto* y = As<PlistDictionary>(b);
        return y != nullptr && SameDictionary(*x, *y);
    }
    if (const auto* x = As<PlistArray>(a)) {
        const auto* y = As<PlistArray>(b);
        return y != nullptr && SameArray(*x, *y);
    }
    if (const auto* x = As<PlistDate>(a)) {
        const auto* y = As<PlistDate>(b);
        return y != nullptr && x->AbsoluteTime() == y->AbsoluteTime();
    }
    if (const auto* x = As<PlistData>(a)) {
        const auto* y = As<PlistData>(b);
        return y != nullptr && x->Bytes() == y->Bytes();
    }
    if (const auto* x = As<PlistURL>(a)) {
        const auto* y = As<PlistURL>(b);
        return y != nullptr && x->String() == y->String();
    }
    // A kind the program does not handle is never taken for the same: writing it keeps it.
    return false;
}

}  // namespace platform
