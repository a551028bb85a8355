/*
 * Implements the property-list value classes. A number keeps both an integer and a double field,
 * and converts between them with saturation. A dictionary keeps pairs in insertion order, plus a
 * hash index from key to pair position that Lookup uses. Dates convert from seconds since 2001 to
 * local calendar fields. A file URL yields its local path.
 */
#include "platform/plist/PlistObject.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/base/PercentDecoding.h"

namespace platform {

namespace {

// 2001-01-01 00:00:00 GMT counted from 1970-01-01 00:00:00 GMT.
constexpr double kEpoch2001 = 978307200.0;

}  // namespace

std::shared_ptr<PlistNumber> PlistNumber::Int32(std::int32_t value) {
    // An Int32 stores the same value in both fields.
    return std::shared_ptr<PlistNumber>(new PlistNumber(NumberType::Int32, value, value));
}

std::shared_ptr<PlistNumber> PlistNumber::Int64(std::int64_t value) {
    return std::shared_ptr<PlistNumber>(
        new PlistNumber(NumberType::Int64, value, static_cast<double>(value)));
}

std::shared_ptr<PlistNumber> PlistNumber::Single(float value) {
    // Float kinds leave integer_ at 0; int64Value derives from real_ instead.
    return std::shared_ptr<PlistNumber>(new PlistNumber(NumberType::Single, 0, value));
}

std::shared_ptr<PlistNumber> PlistNumber::Double(double value) {
    return std::shared_ptr<PlistNumber>(new PlistNumber(NumberType::Double, 0, value));
}

double PlistNumber::doubleValue() const {
    // For an Int64 beyond 2^53 this cast may round, for example 2^53 + 1 becomes 2^53.
    return isFloat() ? real_ : static_cast<double>(integer_);
}

std::int32_t PlistNumber::integerValue() const {
    const std::int64_t wide = int64Value();
    if (wide < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (wide > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(wide);
}

std::int64_t PlistNumber::int64Value() const {
    if (!isFloat()) {
        return integer_;
    }
    // NaN maps to 0, because casting it to an integer is undefined.
    if (std::isnan(real_)) {
        return 0;
    }
    // Both bounds are exactly ±2^63. 2^63 itself does not fit in int64, so >= saturates it; 1e19
    // gives the maximum, while -2.7 truncates to -2.
    if (real_ <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (real_ >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(real_);
}

PlistObjectPtr PlistDictionary::Key(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return pairs_[static_cast<std::size_t>(index)].first;
}

PlistObjectPtr PlistDictionary::Value(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return pairs_[static_cast<std::size_t>(index)].second;
}

PlistObjectPtr PlistDictionary::Lookup(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : pairs_[found->second].second;
}

void PlistDictionary::Add(const std::string& key, PlistObjectPtr value) {
    // The null test comes first, so index_ never gains an entry without a matching pair.
    // try_emplace records the position only for a new key, so a duplicate keeps the first pair.
    if (value == nullptr || !index_.try_emplace(key, pairs_.size()).second) {
        return;
    }
    pairs_.emplace_back(std::make_shared<PlistString>(key), std::move(value));
}

PlistObjectPtr PlistArray::Item(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)];
}

void PlistArray::Append(PlistObjectPtr item) {
    if (item != nullptr) {
        items_.push_back(std::move(item));
    }
}

std::optional<GregorianDate> GregorianDateOf(double absoluteTime) {
    // floor splits off whole seconds; the fraction is added back into Second. For example, 0.25
    // gives unixTime 978307200 and a Second of tm_sec + 0.25.
    const double unixTime = std::floor(absoluteTime + kEpoch2001);
    // Beyond what a calendar year of the time functions can hold.
    if (!std::isfinite(unixTime) || std::fabs(unixTime) > 6.7e16) {
        return std::nullopt;
    }
    const std::time_t moment = static_cast<std::time_t>(unixTime);
    std::tm fields{};
    // localtime_r returns null when it cannot convert the moment.
    if (localtime_r(&moment, &fields) == nullptr) {
        return std::nullopt;
    }
    GregorianDate date;
    date.Year = fields.tm_year + 1900;
    date.Month = fields.tm_mon + 1;
    date.Day = fields.tm_mday;
    date.Hour = fields.tm_hour;
    date.Minute = fields.tm_min;
    date.Second = fields.tm_sec + (absoluteTime + kEpoch2001 - unixTime);
    return date;
}

std::optional<std::string> PlistURL::LocalPath() const {
    constexpr char scheme[] = "file://";
    // rfind from position 0 tests only whether the URL starts with the scheme.
    if (url_.rfind(scheme, 0) != 0) {
        return std::nullopt;
    }
    std::string rest = url_.substr(sizeof scheme - 1);
    // A host part, when there is one, must name this machine.
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") {
        return std::nullopt;
    }
    return PercentDecoded(rest.substr(slash));
}

}  // namespace platform
