#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/MemoryBlock.h"

namespace platform {

// A property-list value as the preferences service stores and hands it back. Objects are shared
// by reference count; each kind is its own class under PlistObject, so a class test decides the
// kind.
class PlistObject {
  public:
    virtual ~PlistObject() = default;
    // A text naming the kind, for messages.
    virtual std::string TypeDescription() const = 0;
};

using PlistObjectPtr = std::shared_ptr<PlistObject>;

class PlistString : public PlistObject {
  public:
    explicit PlistString(std::string text) : str(std::move(text)) {}
    std::string TypeDescription() const override { return "String"; }

    const std::string str;
};

// A number and the type it was made with.
class PlistNumber : public PlistObject {
  public:
    enum class NumberType { Int32, Int64, Single, Double };

    static std::shared_ptr<PlistNumber> Int32(std::int32_t value);
    static std::shared_ptr<PlistNumber> Int64(std::int64_t value);
    static std::shared_ptr<PlistNumber> Single(float value);
    static std::shared_ptr<PlistNumber> Double(double value);

    std::string TypeDescription() const override { return "Number"; }
    NumberType Type() const { return type_; }
    bool isFloat() const { return type_ == NumberType::Single || type_ == NumberType::Double; }
    double doubleValue() const;
    // The number narrowed to 32 bits, saturating at either end.
    std::int32_t integerValue() const;
    std::int64_t int64Value() const;

  private:
    PlistNumber(NumberType type, std::int64_t integer, double real)
        : type_(type), integer_(integer), real_(real) {}

    NumberType type_;
    std::int64_t integer_;
    double real_;
};

class PlistBoolean : public PlistObject {
  public:
    explicit PlistBoolean(bool value) : Value(value) {}
    std::string TypeDescription() const override { return "Boolean"; }

    const bool Value;
};

// Pairs in the order they were added; keys are texts.
class PlistDictionary : public PlistObject {
  public:
    std::string TypeDescription() const override { return "Dictionary"; }

    int Count() const { return static_cast<int>(pairs_.size()); }
    // The key and the value at a 0-based index; Nil outside 0 to Count - 1.
    PlistObjectPtr Key(int index) const;
    PlistObjectPtr Value(int index) const;
    // The value under a key, or Nil.
    PlistObjectPtr Lookup(const std::string& key) const;
    // Adds the pair; a key already present, or a Nil value, leaves the dictionary as it is.
    void Add(const std::string& key, PlistObjectPtr value);

  private:
    std::vector<std::pair<std::shared_ptr<PlistString>, PlistObjectPtr>> pairs_;
    std::unordered_map<std::string, std::size_t> index_;
};

class PlistArray : public PlistObject {
  public:
    std::string TypeDescription() const override { return "Array"; }

    int Count() const { return static_cast<int>(items_.size()); }
    // The element at a 0-based index; Nil outside 0 to Count - 1.
    PlistObjectPtr Item(int index) const;
    // Adds the object after the last element; a Nil object is not added.
    void Append(PlistObjectPtr item);

  private:
    std::vector<PlistObjectPtr> items_;
};

// The calendar fields of a moment.
struct GregorianDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    double Second = 0;
};

class PlistDate : public PlistObject {
  public:
    // Seconds since 2001-01-01 00:00:00 GMT.
    explicit PlistDate(double absoluteTime) : absoluteTime_(absoluteTime) {}
    std::string TypeDescription() const override { return "Date"; }

    double AbsoluteTime() const { return absoluteTime_; }

  private:
    double absoluteTime_;
};

// The calendar fields of a moment, in the local time zone; none for a moment that has none.
std::optional<GregorianDate> GregorianDateOf(double absoluteTime);

class PlistData : public PlistObject {
  public:
    explicit PlistData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::string TypeDescription() const override { return "Data"; }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // A new block holding the bytes.
    MemoryBlockPtr Mem() const { return std::make_shared<MemoryBlock>(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

class PlistURL : public PlistObject {
  public:
    explicit PlistURL(std::string url) : url_(std::move(url)) {}
    std::string TypeDescription() const override { return "URL"; }

    const std::string& String() const { return url_; }
    // The path that a file URL names; none for any other URL.
    std::optional<std::string> LocalPath() const;

  private:
    std::string url_;
};

// A kind that a property-list file may hold and the program does not handle.
class PlistOther : public PlistObject {
  public:
    explicit PlistOther(std::string typeDescription) : type_(std::move(typeDescription)) {}
    std::string TypeDescription() const override { return type_; }

  private:
    std::string type_;
};

}  // namespace platform
