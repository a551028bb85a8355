/*
 * Checks platform::Date in a test zone whose offset is one hour in January and two in July. A date
 * is a count of local wall-clock seconds since 1904 together with an offset in hours. Fields carry
 * when set out of range, dates compare by moment, and counts beyond any calendar still yield valid
 * fields.
 */
#include "platform/base/Date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>

#include "support/LocalTimeZone.h"

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 86400;

class DateTest : public ::testing::Test {
  protected:
    LocalTimeZone zone;

    // Seconds between two dates' moments.
    static double Between(const platform::Date& from, const platform::Date& to) {
        // TotalSeconds includes each date's own offset, so subtracting GMTOffset hours puts both
        // dates on one scale before the difference is taken.
        return (to.TotalSeconds() - to.GMTOffset() * kHour) -
               (from.TotalSeconds() - from.GMTOffset() * kHour);
    }
};

TEST_F(DateTest, ANewDateIsNowInTheLocalZone) {
    const std::time_t before = std::time(nullptr);
    platform::Date now;
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_DOUBLE_EQ(now.GMTOffset(), local.tm_gmtoff / kHour);
    // 2082844800 is the 24107 days from 1904 to 1970 in seconds. Adding it and the zone offset to
    // the Unix time gives local seconds since 1904.
    const double expected = static_cast<double>(before + local.tm_gmtoff) + 2082844800.0;
    EXPECT_NEAR(now.TotalSeconds(), expected, 2);
    EXPECT_EQ(now.Year(), local.tm_year + 1900);
}

TEST_F(DateTest, CountsSecondsSince1904InItsOwnOffset) {
    EXPECT_DOUBLE_EQ(platform::Date(1904, 1, 1, 0, 0, 0, 0.0).TotalSeconds(), 0);
    // Even with a five-hour offset the count reads one day and one second: it follows the given
    // fields, not the moment.
    EXPECT_DOUBLE_EQ(platform::Date(1904, 1, 2, 0, 0, 1, 5.0).TotalSeconds(), kDay + 1);
    // 2001-01-01 00:00:00, local wall-clock time.
    platform::Date local(2001, 1, 1, 0, 0, 0);
    // 97 years with 25 leap days make 35430 days, times 86400 seconds; local midnight counts the
    // same as GMT midnight would.
    EXPECT_DOUBLE_EQ(local.TotalSeconds(), 3061152000.0);
    EXPECT_DOUBLE_EQ(local.GMTOffset(), 1.0);
}

TEST_F(DateTest, TotalSecondsRoundTrips) {
    for (double seconds : {0.0, 1.5, 3061152000.0, 3804933600.25, 3795372000.0, -86400.0 * 400}) {
        SCOPED_TRACE(seconds);
        platform::Date date;
        date.SetTotalSeconds(seconds);
        EXPECT_DOUBLE_EQ(date.TotalSeconds(), seconds);
        platform::Date again;
        again.SetTotalSeconds(date.TotalSeconds());
        EXPECT_EQ(date.Operator_Compare(&again), 0);
    }
}

TEST_F(DateTest, LocalFieldsTakeTheOffsetOfTheirSeason) {
    platform::Date winter(2024, 1, 15, 12, 0, 0);
    // Given explicitly, kNoOffset still yields the zone's summer offset, as leaving the argument
    // out yields the winter one.
    platform::Date summer(2024, 7, 15, 12, 0, 0, platform::Date::kNoOffset);
    EXPECT_DOUBLE_EQ(winter.GMTOffset(), 1.0);
    EXPECT_DOUBLE_EQ(summer.GMTOffset(), 2.0);
    EXPECT_EQ(summer.Hour(), 12);

    // A stored summer count read back in winter names the same moment.
    platform::Date read;
    read.SetTotalSeconds(summer.TotalSeconds());
    EXPECT_EQ(read.Operator_Compare(&summer), 0);
    EXPECT_DOUBLE_EQ(read.GMTOffset(), 2.0);
}

TEST_F(DateTest, AnExplicitOffsetIsKept) {
    platform::Date gmt(2024, 7, 1, 10, 0, 0, 0.0);
    platform::Date local(2024, 7, 1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(gmt.GMTOffset(), 0.0);
    EXPECT_EQ(gmt.Operator_Compare(&local), 0);
    // Day 181 of July carries into late December, when the zone would be in winter, yet the
    // explicit zero offset and 10 o'clock stay.
    gmt.SetDay(gmt.Day() + 180);
    EXPECT_DOUBLE_EQ(gmt.GMTOffset(), 0.0);
    EXPECT_EQ(gmt.Hour(), 10);
}

constexpr int kKeep = -9999;

struct Carry {
    int year, month, day, hour, minute;
    int setDay, setMinute;  // kKeep: left as it is
    int wantYear, wantMonth, wantDay, wantHour, wantMinute;
};

TEST_F(DateTest, FieldsOutOfRangeCarry) {
    // Day 0 is the last day of the month before, and negative days count back from it, so January
    // 2024 day -25 is 31 - 25 = 6 December 2023. Minute 95 from 23:00 on 28 February is 00:35 on
    // 29 February.
    const Carry cases[] = {
        {2024, 3, 10, 8, 0, 0, kKeep, 2024, 2, 29, 8, 0},     // into a leap February
        {2023, 12, 20, 8, 0, 32, kKeep, 2024, 1, 1, 8, 0},    // into the next year
        {2024, 1, 5, 8, 0, -25, kKeep, 2023, 12, 6, 8, 0},    // 30 days back over a year
        {2024, 1, 1, 0, 0, kKeep, -1, 2023, 12, 31, 23, 59},  // one minute ago
        {2024, 2, 28, 23, 30, kKeep, 95, 2024, 2, 29, 0, 35},
    };
    for (const Carry& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        platform::Date date(c.year, c.month, c.day, c.hour, c.minute, 0);
        if (c.setDay != kKeep) {
            date.SetDay(c.setDay);
        }
        if (c.setMinute != kKeep) {
            date.SetMinute(c.setMinute);
        }
        EXPECT_EQ(date.Year(), c.wantYear);
        EXPECT_EQ(date.Month(), c.wantMonth);
        EXPECT_EQ(date.Day(), c.wantDay);
        EXPECT_EQ(date.Hour(), c.wantHour);
        EXPECT_EQ(date.Minute(), c.wantMinute);
    }
}

TEST_F(DateTest, ThirtyDaysBackOverADaylightSavingChangeKeepsTheWallClock) {
    platform::Date date(2024, 4, 15, 12, 0, 0);
    const platform::Date start = date;
    // Day 15 - 30 = -15 of April is 16 March. The wall clock stays at 12:00 while the offset falls
    // from 2 to 1, so one hour less than 30 days passes.
    date.SetDay(date.Day() - 30);
    EXPECT_EQ(date.Month(), 3);
    EXPECT_EQ(date.Day(), 16);
    EXPECT_EQ(date.Hour(), 12);
    EXPECT_DOUBLE_EQ(date.GMTOffset(), 1.0);
    EXPECT_DOUBLE_EQ(Between(date, start), 30 * kDay - kHour);
}

TEST_F(DateTest, ComparesByMoment) {
    platform::Date earlier(2024, 5, 1, 9, 0, 0);
    platform::Date later(2024, 5, 1, 9, 1, 0);
    platform::Date sameMomentElsewhere(2024, 5, 1, 7, 0, 0, 0.0);
    EXPECT_LT(earlier.Operator_Compare(&later), 0);
    EXPECT_GT(later.Operator_Compare(&earlier), 0);
    EXPECT_EQ(earlier.Operator_Compare(&sameMomentElsewhere), 0);
    // A null date counts as earlier than any date.
    EXPECT_EQ(earlier.Operator_Compare(nullptr), 1);
}

TEST_F(DateTest, AFractionOfASecondSurvivesAFieldChange) {
    platform::Date date;
    date.SetTotalSeconds(3061152000.75);
    // Changing the minute moves the count by 60 seconds and keeps the 0.75 fraction; Second reads
    // only the whole part.
    date.SetMinute(date.Minute() + 1);
    EXPECT_DOUBLE_EQ(date.TotalSeconds(), 3061152060.75);
    EXPECT_EQ(date.Second(), 0);
}

TEST_F(DateTest, CountsFromOutsideStillHaveFields) {
    // NaN, infinity and counts far past any year must still give a month from 1 to 12, and a
    // 30-day step back must keep the day at 1 or more.
    for (double seconds : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        platform::Date date;
        date.SetTotalSeconds(seconds);
        EXPECT_GE(date.Month(), 1);
        EXPECT_LE(date.Month(), 12);
        date.SetDay(date.Day() - 30);
        EXPECT_GE(date.Day(), 1);
    }
}

}  // namespace
