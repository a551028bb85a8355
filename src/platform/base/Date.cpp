/*
 * Implements Date, which holds wall-clock seconds since 1904 in its own GMT offset, together with
 * that offset. Calendar fields are derived on demand from days since 1970. Setters rebuild the
 * total through SetFields and SetTotalSeconds, so a date that follows the local zone picks up the
 * offset in force at its new wall time. Comparison converts both dates to Unix moments first.
 */
#include "platform/base/Date.h"

#include <cmath>
#include <ctime>

#include "platform/base/Clock.h"

namespace platform {

namespace {

constexpr long long kSecondsPerDay = 86400;
// 1904-01-01 00:00:00 counted from 1970-01-01 00:00:00.
constexpr long long kEpoch1904 = -2082844800;

// Division that rounds toward minus infinity: FloorDiv(-1, 86400) is -1 where / gives 0, so times
// before 1970 fall on the previous day.
long long FloorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
long long DaysFromCivil(long long y, long long m, long long d) {
    // Counts years from March so that the leap day ends the year. era is a 400-year cycle of
    // 146097 days, and doy is the day within the March-based year, so March 1 gives 0.
    y -= m <= 2;
    const long long era = FloorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: day 0 gives 1970, 1, 1.
void CivilFromDays(long long z, long long& y, long long& m, long long& d) {
    z += 719468;
    const long long era = FloorDiv(z, 146097);
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

// Whole seconds of a count, held within some thirty million years either side so that a count
// read from outside (a huge number, not a number at all) has calendar fields too.
long long WholeSeconds(double seconds) {
    // NaN fails every comparison, so this branch catches it and returns 0. Minus infinity and
    // counts below -1e15 clamp to -1e15, and fmin caps large counts at 1e15.
    constexpr double kLimit = 1e15;
    if (!(seconds > -kLimit)) {
        return seconds != seconds ? 0 : static_cast<long long>(-kLimit);
    }
    return static_cast<long long>(std::floor(std::fmin(seconds, kLimit)));
}

// The offset in hours of the local zone at the wall-clock time of these seconds since 1904.
double LocalOffsetAtWallClock(long long wallSeconds) {
    // The wall-clock seconds are split into fields and given to mktime with tm_isdst set to -1, so
    // the C library decides whether daylight saving applies at that local time and fills tm_gmtoff
    // with the offset then in force.
    const long long unixWall = wallSeconds + kEpoch1904;
    long long y, m, d;
    CivilFromDays(FloorDiv(unixWall, kSecondsPerDay), y, m, d);
    const long long secondOfDay = unixWall - FloorDiv(unixWall, kSecondsPerDay) * kSecondsPerDay;
    std::tm fields{};
    fields.tm_year = static_cast<int>(y - 1900);
    fields.tm_mon = static_cast<int>(m - 1);
    fields.tm_mday = static_cast<int>(d);
    fields.tm_hour = static_cast<int>(secondOfDay / 3600);
    fields.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    fields.tm_sec = static_cast<int>(secondOfDay % 60);
    fields.tm_isdst = -1;
    std::mktime(&fields);
    return static_cast<double>(fields.tm_gmtoff) / 3600.0;
}

// Keeps only a fraction in [0, 1); NaN or infinite seconds give 0.
double Fraction(double seconds) {
    const double fraction = seconds - std::floor(seconds);
    return fraction >= 0 && fraction < 1 ? fraction : 0;
}

}  // namespace

// Adds the local offset to the Unix seconds before counting from 1904, so totalSeconds_ is
// wall-clock time: at GMT+2, a tm_gmtoff of 7200 adds two hours.
Date::Date() {
    const std::time_t now = Service<Clock>::Get().Now();
    std::tm local{};
    localtime_r(&now, &local);
    gmtOffset_ = static_cast<double>(local.tm_gmtoff) / 3600.0;
    totalSeconds_ = static_cast<double>(now + local.tm_gmtoff - kEpoch1904);
}

// The delegated current date supplies only the mode and, when one is given, the explicit offset;
// SetFields then replaces the moment.
Date::Date(int year, int month, int day, int hour, int minute, int second, double gmtOffset)
    : Date() {
    if (gmtOffset != kNoOffset) {
        gmtOffset_ = gmtOffset;
        followsLocalZone_ = false;
    }
    SetFields({year, month, day, hour, minute, second}, 0);
}

void Date::SetTotalSeconds(double seconds) {
    totalSeconds_ = seconds;
    if (followsLocalZone_) {
        // A local-zone date rereads its offset at the new wall time, so its fields stay as given
        // across a daylight-saving change.
        gmtOffset_ = LocalOffsetAtWallClock(WholeSeconds(seconds));
    }
}

Date::Fields Date::CalendarFields() const {
    const long long whole = WholeSeconds(totalSeconds_) + kEpoch1904;
    const long long days = FloorDiv(whole, kSecondsPerDay);
    const long long secondOfDay = whole - days * kSecondsPerDay;
    Fields fields{};
    CivilFromDays(days, fields.year, fields.month, fields.day);
    fields.hour = secondOfDay / 3600;
    fields.minute = secondOfDay / 60 % 60;
    fields.second = secondOfDay % 60;
    return fields;
}

void Date::SetFields(const Fields& fields, double fraction) {
    // Months are folded into years with FloorDiv, so month 13 of 2023 becomes January 2024 and
    // month 0 becomes December of the year before. Extra days, hours, minutes and seconds carry
    // over simply by being added to the total.
    const long long months = fields.year * 12 + (fields.month - 1);
    const long long days =
        DaysFromCivil(FloorDiv(months, 12), months - FloorDiv(months, 12) * 12 + 1, 1) +
        (fields.day - 1);
    const long long unixWall =
        days * kSecondsPerDay + fields.hour * 3600 + fields.minute * 60 + fields.second;
    SetTotalSeconds(static_cast<double>(unixWall - kEpoch1904) + fraction);
}

int Date::Year() const {
    return static_cast<int>(CalendarFields().year);
}
int Date::Month() const {
    return static_cast<int>(CalendarFields().month);
}
int Date::Day() const {
    return static_cast<int>(CalendarFields().day);
}
int Date::Hour() const {
    return static_cast<int>(CalendarFields().hour);
}
int Date::Minute() const {
    return static_cast<int>(CalendarFields().minute);
}
int Date::Second() const {
    return static_cast<int>(CalendarFields().second);
}

void Date::SetDay(int day) {
    Fields fields = CalendarFields();
    fields.day = day;
    SetFields(fields, Fraction(totalSeconds_));
}

void Date::SetMinute(int minute) {
    Fields fields = CalendarFields();
    fields.minute = minute;
    SetFields(fields, Fraction(totalSeconds_));
}

double Date::UnixMoment() const {
    return totalSeconds_ + static_cast<double>(kEpoch1904) - gmtOffset_ * 3600.0;
}

int Date::Operator_Compare(const Date* other) const {
    if (other == nullptr) {
        return 1;
    }
    const double mine = UnixMoment();
    const double theirs = other->UnixMoment();
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

}  // namespace platform
