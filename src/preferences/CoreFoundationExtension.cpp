/*
 * Turns a property-list date into a framework date by splitting its absolute time into Gregorian
 * fields and rebuilding a date from them.
 */
#include "preferences/CoreFoundationExtension.h"

#include <optional>

namespace CoreFoundationExtension {

platform::DatePtr ToVeskDateZVQ(const std::shared_ptr<const platform::PlistDate>& date) {
    if (date == nullptr) {
        return nullptr;
    }
    const double moment = date->AbsoluteTime();
    std::optional<platform::GregorianDate> fields = platform::GregorianDateOf(moment);
    if (!fields) {
        return nullptr;
    }
    // The cast drops the fraction, so 12.75 seconds becomes 12, and kNoOffset gives the date no
    // time-zone offset.
    return std::make_shared<platform::Date>(fields->Year, fields->Month, fields->Day, fields->Hour,
                                            fields->Minute, static_cast<int>(fields->Second),
                                            platform::Date::kNoOffset);
}

}  // namespace CoreFoundationExtension
