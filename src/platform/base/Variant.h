#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Date.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MemoryBlock.h"
#include "platform/base/StringArray.h"

namespace platform {

class Dictionary;
using DictionaryPtr = std::shared_ptr<Dictionary>;
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
class Variant;

// The framework's one-dimensional arrays; a variant holds them by reference.
using BooleanArray = std::vector<bool>;
using ColorArray = std::vector<Color>;
using DateArray = std::vector<DatePtr>;
using DoubleArray = std::vector<double>;
using Int32Array = std::vector<std::int32_t>;
using Int64Array = std::vector<std::int64_t>;
using SingleArray = std::vector<float>;
using VariantArray = std::vector<Variant>;
using DictionaryArray = std::vector<DictionaryPtr>;
using FolderItemArray = std::vector<FolderItemPtr>;

// The type codes of VarType and VariantGetArrayElementType.
namespace VarTypes {
inline constexpr int Nil = 0;
inline constexpr int Integer = 2;
inline constexpr int Int64 = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Date = 7;
inline constexpr int String = 8;
inline constexpr int Object = 9;
inline constexpr int Boolean = 11;
inline constexpr int Color = 16;
// Added to the element type for a value that holds an array.
inline constexpr int Array = 4096;
}  // namespace VarTypes

// The framework's variant: Nil, a plain value, an object or an array, all held by value except
// objects and arrays, which are shared.
class Variant {
  public:
    using Storage = std::variant<
        std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, Color,
        DatePtr, DictionaryPtr, MemoryBlockPtr, FolderItemPtr, std::shared_ptr<BooleanArray>,
        std::shared_ptr<ColorArray>, std::shared_ptr<DateArray>, std::shared_ptr<DoubleArray>,
        std::shared_ptr<Int32Array>, std::shared_ptr<Int64Array>, std::shared_ptr<SingleArray>,
        std::shared_ptr<StringArray>, std::shared_ptr<VariantArray>,
        std::shared_ptr<DictionaryArray>, std::shared_ptr<FolderItemArray>>;

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool value) : storage_(value) {}
    Variant(std::int32_t value) : storage_(value) {}
    Variant(std::int64_t value) : storage_(value) {}
    Variant(float value) : storage_(value) {}
    Variant(double value) : storage_(value) {}
    Variant(std::string value) : storage_(std::move(value)) {}
    Variant(const char* value) : storage_(std::string(value)) {}
    Variant(Color value) : storage_(value) {}
    // An object or an array; a Nil reference makes a Nil variant.
    template <class T>
    Variant(std::shared_ptr<T> reference) {
        if (reference != nullptr) {
            storage_ = std::move(reference);
        }
    }

    const Storage& Value() const { return storage_; }

  private:
    Storage storage_;
};

int VarType(const Variant& value);
bool IsNull(const Variant& value);
// Against Nil: 0 when the value is Nil.
int VariantCompare(const Variant& value, std::nullptr_t);
bool VariantIsArray(const Variant& value);
// The element type code of the array held, 0 when the value holds none.
int VariantGetArrayElementType(const Variant& value);
// The element at a 0-based index of the array held; Nil when there is no such element.
Variant GetVariantArrayValue(const Variant& value, int index);

// The array held, viewed as Array; raises TypeMismatchException when it holds another kind.
template <class Array>
std::shared_ptr<Array> VariantArrayAssignmentWithTypeCheck(const Variant& value) {
    if (const auto* array = std::get_if<std::shared_ptr<Array>>(&value.Value())) {
        return *array;
    }
    throw TypeMismatchException("the value holds no array of that type");
}

// The is-a test: the object held, or Nil when the value holds no object of that class.
template <class Object>
std::shared_ptr<Object> VariantAsObject(const Variant& value) {
    if (const auto* object = std::get_if<std::shared_ptr<Object>>(&value.Value())) {
        return *object;
    }
    return nullptr;
}

// Whether the value is a number, or a text that reads as one.
bool VariantIsNumeric(const Variant& value);

// Reading a value as another kind; an object or an array raises TypeMismatchException.
bool VariantToBoolean(const Variant& value);
double VariantToDouble(const Variant& value);
std::int32_t VariantToInt32(const Variant& value);
float VariantToSingle(const Variant& value);
std::string VariantToString(const Variant& value);
// The checked casts: Nil for Nil, else TypeMismatchException unless the value holds one.
DatePtr VariantToDate(const Variant& value);
DictionaryPtr VariantToDictionary(const Variant& value);

inline Variant BooleanToVariant(bool value) {
    return Variant(value);
}
inline Variant ColorToVariant(Color value) {
    return Variant(value);
}
inline Variant DoubleToVariant(double value) {
    return Variant(value);
}
inline Variant Int32ToVariant(std::int32_t value) {
    return Variant(value);
}
inline Variant Int64ToVariant(std::int64_t value) {
    return Variant(value);
}
inline Variant SingleToVariant(float value) {
    return Variant(value);
}
inline Variant StringToVariant(std::string value) {
    return Variant(std::move(value));
}

}  // namespace platform
