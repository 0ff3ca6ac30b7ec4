/*
 * Pins down the calendar, arithmetic and clock conversions of DateTime and TimeSpan against
 * literal values and an independent day count. Calendar tests combine a few known dates with a
 * walk over the whole range, which catches errors that sampled dates would miss. DateTime equality
 * ignores the kind, so tests that care about the kind check it in a separate expectation. The zone
 * tests change the device clock's offset, which is shared state, and their fixture puts the system
 * clock back after each one.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/clock.h"

namespace engine {
namespace {

constexpr int64_t kSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kDay = TimeSpan::TicksPerDay;

TEST(DateTimeCivil, KnownDatesHaveKnownTicks) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        int64_t ticks;
        int dayOfWeek;  // 0 = Sunday
    };
    // Expected ticks do not come from the conversion under test. For 1 January 1970, 719,162 days
    // have passed, which times 864,000,000,000 ticks is 621,355,968,000,000,000, and (719,162 + 1)
    // % 7 gives 4, a Thursday. The last row stops 9,999 ticks short of MaxTicks because
    // milliseconds are the finest part FromParts takes.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0, 1},
        {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks, 4},
        {2000, 1, 1, 0, 0, 0, 0, 630'822'816'000'000'000LL, 6},
        {2000, 2, 29, 12, 0, 0, 0, 630'874'224'000'000'000LL, 2},
        {2026, 12, 27, 14, 5, 9, 0, 639'339'771'090'000'000LL, 0},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y * 10000 + c.mo * 100 + c.d);
        const DateTime t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.ticks, c.ticks);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
    }
}

// Walks every day of the calendar with a plain day counter and checks both conversions.
TEST(DateTimeCivil, EveryDayOfTheCalendarRoundTrips) {
    // Counts days since 1 January 0001 and is advanced only by the inner loop, so it runs on
    // across month and year ends without relying on the tick arithmetic being checked.
    int64_t dayNumber = 0;
    for (int y = 1; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int days = DateTime::DaysInMonth(y, m);
            for (int d = 1; d <= days; ++d, ++dayNumber) {
                const DateTime t = DateTime::FromParts(y, m, d);
                // FAIL returns from the test at once, so one wrong calendar rule reports its first
                // bad day instead of a flood of them.
                if (t.ticks != dayNumber * kDay) FAIL() << y << "-" << m << "-" << d << " ticks " << t.ticks;
                // Noon instead of midnight makes the readers drop a time of day as well.
                const DateTime noon{dayNumber * kDay + kDay / 2};
                if (noon.Year() != y || noon.Month() != m || noon.Day() != d)
                    FAIL() << "day " << dayNumber << " read as " << noon.Year() << "-" << noon.Month() << "-"
                           << noon.Day() << ", expected " << y << "-" << m << "-" << d;
            }
        }
    }
    // The loop leaves dayNumber at 3,652,059, one past the last day, so the tick before that
    // midnight must be the end of the range.
    EXPECT_EQ(dayNumber * kDay - 1, DateTime::MaxTicks);
}

TEST(DateTimeCivil, LeapYearsAndMonthLengths) {
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(2025));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_TRUE(DateTime::IsLeapYear(2400));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 12), 31);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 0), 0);
    EXPECT_EQ(DateTime::FromParts(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime::FromParts(2025, 12, 31).DayOfYear(), 365);
    // Days count from 1, so 1 March 2025 is 31 + 28 + 1 = 60.
    EXPECT_EQ(DateTime::FromParts(2025, 3, 1).DayOfYear(), 60);
}

TEST(DateTimeCivil, TryFromPartsRefusesImpossibleDates) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
    };
    // Each row but the last breaks a single part, so a missing check on that part can't hide
    // behind another. Month lengths count too: 29 February is refused in 2025 and in 1900.
    const Case bad[] = {
        {2026, 13, 1, 0, 0, 0, 0}, {2026, 0, 1, 0, 0, 0, 0},  {2026, 4, 31, 0, 0, 0, 0},
        {2025, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2026, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2026, 1, 1, 24, 0, 0, 0},
        {2026, 1, 1, 0, 60, 0, 0}, {2026, 1, 1, 0, 0, 60, 0}, {2026, 1, 1, 0, 0, 0, 1000},
        {2026, 1, 1, -1, 0, 0, 0}, {-5, -5, -5, 0, 0, 0, 0},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(DateTime::TryFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms))
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s << "." << c.ms;
    }
    // ASSERT stops here on an empty result, since the next line dereferences the optional.
    ASSERT_TRUE(DateTime::TryFromParts(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::TryFromParts(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Utc)->kind,
              DateTimeKind::Utc);
}

TEST(DateTimeCivil, FromPartsClampsOutOfRangeParts) {
    EXPECT_EQ(DateTime::FromParts(2025, 2, 31), DateTime::FromParts(2025, 2, 28));
    EXPECT_EQ(DateTime::FromParts(0, 0, 0), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromParts(10000, 13, 40, 25, 61, 61, 1000),
              DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999));
}

TEST(DateTimeParts, DateAndTimeOfDay) {
    const DateTime t = DateTime::FromParts(2026, 12, 27, 14, 5, 9, 250, DateTimeKind::Local);
    // The kinds differ here, Local against Unspecified, and only the ticks are compared; the next
    // line checks that the kind was kept.
    EXPECT_EQ(t.Date(), DateTime::FromParts(2026, 12, 27));
    EXPECT_EQ(t.Date().kind, DateTimeKind::Local);
    EXPECT_EQ(t.TimeOfDay().ticks, (14 * 3600 + 5 * 60 + 9) * kSecond + 250 * TimeSpan::TicksPerMillisecond);
}

TEST(DateTimeArithmetic, SaturatesAtTheEnds) {
    const DateTime max = DateTime::MaxValue();
    const DateTime min = DateTime::MinValue();
    EXPECT_EQ((max + TimeSpan{1}).ticks, DateTime::MaxTicks);
    EXPECT_EQ(max.AddDays(1).ticks, DateTime::MaxTicks);
    // Two limits act in turn: FromDays first saturates to the largest TimeSpan, then the addition
    // stops at MaxTicks.
    EXPECT_EQ(max.AddDays(1e300).ticks, DateTime::MaxTicks);
    EXPECT_EQ((max + TimeSpan::MaxValue()).ticks, DateTime::MaxTicks);
    EXPECT_EQ((min - TimeSpan{1}).ticks, DateTime::MinTicks);
    EXPECT_EQ(min.AddDays(-1).ticks, DateTime::MinTicks);
    EXPECT_EQ(min.AddDays(-1e300).ticks, DateTime::MinTicks);
    EXPECT_EQ((min + TimeSpan::MinValue()).ticks, DateTime::MinTicks);
    // Negating the smallest TimeSpan gives the largest, so this subtraction runs to the upper end.
    EXPECT_EQ((min - TimeSpan::MinValue()).ticks, DateTime::MaxTicks);
    EXPECT_EQ(max.AddSeconds(-1).ticks, DateTime::MaxTicks - kSecond);
    EXPECT_EQ(min.AddHours(1.5).ticks, 90 * TimeSpan::TicksPerMinute);
    const DateTime t = DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(t.AddDays(std::nan("")), t);
    EXPECT_EQ(t.AddDays(1).kind, DateTimeKind::Utc);
    EXPECT_EQ(t.AddMinutes(90), DateTime::FromParts(2026, 1, 1, 1, 30));
    EXPECT_EQ(t.AddMilliseconds(1.5).ticks - t.ticks, 15'000);
    EXPECT_EQ(t.AddTicks(7).ticks - t.ticks, 7);
    EXPECT_EQ((t.AddDays(2) - t).TotalDays(), 2.0);
}

TEST(DateTimeArithmetic, TimeSpanSaturatesAndSplits) {
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromDays(-1e300), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::FromHours(std::numeric_limits<double>::infinity()), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromMinutes(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).ticks, 15'000'000);
    EXPECT_EQ(TimeSpan::FromSeconds(-1.5).ticks, -15'000'000);
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan{1}, TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan{1}, TimeSpan::MinValue());

    const TimeSpan span = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) +
                          TimeSpan::FromSeconds(4) + TimeSpan::FromMilliseconds(5);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 5);
    // Division and remainder both round towards zero, so -90 seconds splits into -1 minute and -30
    // seconds, not -2 and +30.
    const TimeSpan back = -TimeSpan::FromSeconds(90);
    EXPECT_EQ(back.Minutes(), -1);
    EXPECT_EQ(back.Seconds(), -30);
    EXPECT_DOUBLE_EQ(back.TotalMinutes(), -1.5);
}

TEST(DateTimeConversions, TicksAndUnixSeconds) {
    EXPECT_EQ(DateTime::FromTicks(-5).ticks, DateTime::MinTicks);
    EXPECT_EQ(DateTime::FromTicks(std::numeric_limits<int64_t>::max()).ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromTicks(123, DateTimeKind::Utc).kind, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ticks, DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).kind, DateTimeKind::Utc);
    // 1,798,380,309 times 10,000,000 plus UnixEpochTicks is 639,339,771,090,000,000, the value in
    // the table of known dates.
    EXPECT_EQ(DateTime::FromUnixSeconds(1'798'380'309), DateTime::FromParts(2026, 12, 27, 14, 5, 9));
    EXPECT_EQ(DateTime::FromUnixSeconds(1'798'380'309).ToUnixSeconds(), 1'798'380'309);
    // Such counts must be caught before the multiplication by ticks per second, which would
    // overflow int64_t.
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<int64_t>::max()).ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<int64_t>::min()).ticks, DateTime::MinTicks);
    EXPECT_EQ(DateTime::MinValue().ToUnixSeconds(), -62'135'596'800LL);
}

class DateTimeZones : public ::testing::Test {
protected:
    // Runs after every test of this fixture, even one that stopped at a fatal assertion, so an
    // offset set there can't leak into later tests.
    void TearDown() override { DeviceClock::UseSystemClock(); }
};

TEST_F(DateTimeZones, LocalAndUniversalFollowTheKind) {
    DeviceClock::SetUtcOffsetMinutes(9 * 60);
    const int64_t nine = 9 * TimeSpan::TicksPerHour;
    const int64_t base = DateTime::FromParts(2026, 12, 27, 14, 5, 9).ticks;
    struct Case {
        DateTimeKind kind;
        int64_t localTicks;      // ToLocalTime
        int64_t universalTicks;  // ToUniversalTime
    };
    // With an offset of +9 hours, 14:05:09 becomes 23:05:09 local or 05:05:09 universal. An
    // Unspecified value shifts both ways, because each conversion takes it for the opposite kind
    // of its result.
    const Case cases[] = {
        {DateTimeKind::Utc, base + nine, base},
        {DateTimeKind::Local, base, base - nine},
        {DateTimeKind::Unspecified, base + nine, base - nine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const DateTime t{base, c.kind};
        EXPECT_EQ(t.ToLocalTime().ticks, c.localTicks);
        EXPECT_EQ(t.ToLocalTime().kind, DateTimeKind::Local);
        EXPECT_EQ(t.ToUniversalTime().ticks, c.universalTicks);
        EXPECT_EQ(t.ToUniversalTime().kind, DateTimeKind::Utc);
        EXPECT_EQ(ToLocalTime(t), t.ToLocalTime());
        EXPECT_EQ(ToUniversalTime(t), t.ToUniversalTime());
    }
    // A round trip through local time is the identity.
    const DateTime utc{base, DateTimeKind::Utc};
    // Works because ToLocalTime marks its result Local, so the way back subtracts the nine hours.
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime().ticks, base);
}

TEST_F(DateTimeZones, ConversionsSaturate) {
    DeviceClock::SetUtcOffsetMinutes(9 * 60);
    EXPECT_EQ(DateTime::MaxValue().ToLocalTime().ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MinValue().ToUniversalTime().ticks, DateTime::MinTicks);
    // A negative offset swaps the ends: now MinValue is held on the way to local time and MaxValue
    // on the way to UTC.
    DeviceClock::SetUtcOffsetMinutes(-5 * 60);
    EXPECT_EQ(DateTime::MinValue().ToLocalTime().ticks, DateTime::MinTicks);
    EXPECT_EQ(DateTime::MaxValue().ToUniversalTime().ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MaxValue().ToLocalTime().ticks, DateTime::MaxTicks - 5 * TimeSpan::TicksPerHour);
}

}  // namespace
}  // namespace engine
