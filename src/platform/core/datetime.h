#pragma once
// Date-times as ticks: 100 ns intervals since 0001-01-01 00:00:00 of the proleptic Gregorian calendar.
//
// Every operation keeps a date-time inside [MinValue, MaxValue]: sums saturate at the ends instead of
// wrapping, so the "never" (MinValue) and "far future" (MaxValue) markers survive any arithmetic.
// Texts of date-times are in platform/core/date_text.h.
#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    static constexpr TimeSpan Zero() { return {0}; }
    static constexpr TimeSpan MinValue() { return {std::numeric_limits<int64_t>::min()}; }
    static constexpr TimeSpan MaxValue() { return {std::numeric_limits<int64_t>::max()}; }
    static constexpr TimeSpan FromTicks(int64_t t) { return {t}; }

    // Fractions below one tick are cut off (towards zero); values beyond the range saturate, NaN is zero.
    static constexpr TimeSpan FromMilliseconds(double ms) {
        return {SaturatingTicks(ms * TicksPerMillisecond)};
    }
    static constexpr TimeSpan FromSeconds(double s) { return {SaturatingTicks(s * TicksPerSecond)}; }
    static constexpr TimeSpan FromMinutes(double m) { return {SaturatingTicks(m * TicksPerMinute)}; }
    static constexpr TimeSpan FromHours(double h) { return {SaturatingTicks(h * TicksPerHour)}; }
    static constexpr TimeSpan FromDays(double d) { return {SaturatingTicks(d * TicksPerDay)}; }

    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }

    // Components, each carrying the span's sign (as a countdown shows them: days, then the rest).
    constexpr int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks / TicksPerMillisecond) % 1000); }

    // Saturating, like the date-time arithmetic.
    constexpr TimeSpan operator-() const {
        return {ticks == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -ticks};
    }
    constexpr TimeSpan operator+(TimeSpan o) const { return {SaturatingAdd(ticks, o.ticks)}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return *this + -o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    static constexpr int64_t SaturatingTicks(double t) {
        if (!(t == t)) return 0;  // NaN
        if (t >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (t <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(t);
    }
    static constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
        if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
        if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
        return a + b;
    }
};

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

    static constexpr DateTime MinValue() { return {MinTicks, DateTimeKind::Unspecified}; }
    static constexpr DateTime MaxValue() { return {MaxTicks, DateTimeKind::Unspecified}; }
    // Ticks outside the range (a corrupt stored cooldown, say) are clamped to it.
    static constexpr DateTime FromTicks(int64_t t, DateTimeKind kind = DateTimeKind::Unspecified) {
        return {t < MinTicks ? MinTicks : t > MaxTicks ? MaxTicks : t, kind};
    }
    static constexpr DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind = DateTimeKind::Utc) {
        constexpr int64_t lo = -UnixEpochTicks / TimeSpan::TicksPerSecond;
        constexpr int64_t hi = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
        if (seconds < lo) return {MinTicks, kind};
        if (seconds > hi) return {MaxTicks, kind};
        return {UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, kind};
    }
    constexpr int64_t ToUnixSeconds() const { return (ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond; }

    static constexpr bool IsLeapYear(int year) {
        return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    }
    // 0 for a month outside 1..12.
    static constexpr int DaysInMonth(int year, int month) {
        constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12) return 0;
        return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
    }

    // Civil-calendar construction; out-of-range parts are the caller's fault (clamped to the range:
    // year 1..9999, month 1..12, day 1..days of that month, hour 0..23, and so on).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    // The checked form: no value when any part is out of range (month 13, 31 April, 29 February 2025).
    static std::optional<DateTime> TryFromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0, int millisecond = 0,
                                                DateTimeKind kind = DateTimeKind::Unspecified);
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;  // 1..366
    int Hour() const { return static_cast<int>((ticks / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks / TimeSpan::TicksPerMillisecond) % 1000); }
    // 0 = Sunday (1 January 0001 was a Monday).
    int DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7); }
    DateTime Date() const { return {ticks - ticks % TimeSpan::TicksPerDay, kind}; }
    TimeSpan TimeOfDay() const { return {ticks % TimeSpan::TicksPerDay}; }

    // Saturating arithmetic: never leaves [MinValue, MaxValue]. The kind is kept.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(DateTime other) const { return {ticks - other.ticks}; }
    DateTime AddTicks(int64_t t) const { return *this + TimeSpan{t}; }
    DateTime AddMilliseconds(double ms) const { return *this + TimeSpan::FromMilliseconds(ms); }
    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return *this + TimeSpan::FromMinutes(m); }
    DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
    DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }

    // Local and UTC through the device clock's offset (DeviceClock::UtcOffsetMinutes, the offset of
    // now; there are no historical zone rules). A value's kind says what it already is:
    // ToLocalTime of a Local value is the value itself, of Utc or Unspecified treats it as UTC;
    // ToUniversalTime of a Utc value is the value itself, of Local or Unspecified treats it as local.
    // Both saturate at MinValue/MaxValue.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // Same ticks, another kind.
    DateTime WithKind(DateTimeKind k) const { return {ticks, k}; }

    // Equality and order look at the ticks only (the kind is not compared).
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

inline DateTime ToLocalTime(DateTime value) {
    return value.ToLocalTime();
}
inline DateTime ToUniversalTime(DateTime value) {
    return value.ToUniversalTime();
}

}  // namespace engine
