#pragma once

#include <memory>

namespace platform {

// The framework's date: a moment together with the GMT offset its calendar fields are read in.
//
// A date made without an explicit offset follows the local time zone: whenever its fields or
// its TotalSeconds change, the fields are kept as local wall-clock time and the offset is that of
// the local zone at the new moment, so moving a date across a daylight-saving change keeps its
// hour and minute. A date made with an explicit offset keeps that offset.
class Date {
  public:
    // Passed as the GMT offset of the seven-argument construction: no offset given.
    static constexpr double kNoOffset = -10000.0;

    // The current moment in the local zone.
    Date();
    // The calendar fields, in gmtOffset hours; kNoOffset takes them as local wall-clock time.
    // Fields out of range carry into their neighbours.
    Date(int year, int month, int day, int hour, int minute, int second,
         double gmtOffset = kNoOffset);

    // Seconds since 1904-01-01 00:00:00 in the date's GMT offset.
    double TotalSeconds() const { return totalSeconds_; }
    void SetTotalSeconds(double seconds);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    void SetDay(int day);
    void SetMinute(int minute);

    // Hours east of GMT.
    double GMTOffset() const { return gmtOffset_; }

    // Below zero, zero or above zero as this date's moment is before, at or after other's; a Nil
    // other answers 1.
    int Operator_Compare(const Date* other) const;

  private:
    struct Fields {
        long long year, month, day, hour, minute, second;
    };
    Fields CalendarFields() const;
    // Puts the date at these fields (normalised) keeping the fraction of a second it has.
    void SetFields(const Fields& fields, double fraction);
    // Seconds since 1970-01-01 00:00:00 GMT.
    double UnixMoment() const;

    double totalSeconds_ = 0;
    double gmtOffset_ = 0;
    bool followsLocalZone_ = true;
};

using DatePtr = std::shared_ptr<Date>;

}  // namespace platform
