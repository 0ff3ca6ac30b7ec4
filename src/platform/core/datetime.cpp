/*
 * Turns calendar dates into ticks and back, and shifts date-times by spans and by the device's UTC
 * offset. DaysFromCivil and CivilFromTicks are inverse conversions beneath the part-based
 * constructors and the field getters, while additions and zone changes go through Shift. A shift
 * past either end of the range stops at that end instead of failing.
 */
#include "platform/core/datetime.h"

#include <algorithm>

#include "platform/core/clock.h"

namespace engine {
namespace {

// Days since 0001-01-01 of a valid civil date (the era arithmetic counts years from 1 March so that
// the leap day falls at the end of the counted year).
int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    // Five months from March on make 153 days, so the division yields the month's first day: March
    // 0, April 155 / 5 = 31, May 308 / 5 = 61.
    const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 0001-01-01 has doe 306, so subtracting 306 makes it day 0.
    return static_cast<int64_t>(era) * 146097 + doe - 306;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromTicks(int64_t ticks) {
    const int64_t days = std::clamp(ticks, DateTime::MinTicks, DateTime::MaxTicks) / TimeSpan::TicksPerDay;
    const int64_t z = days + 306;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. The last term keeps the
    // era's final day, 146096, in year 399: 145999 / 365 instead of 146000 / 365.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400) + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

int64_t ClampTicks(int64_t t) {
    return std::clamp(t, DateTime::MinTicks, DateTime::MaxTicks);
}

// The sum saturates before the outer clamp, so a huge span ends at a limit and does not wrap
// round.
DateTime Shift(DateTime value, int64_t ticks, DateTimeKind kind) {
    return {ClampTicks(TimeSpan::SaturatingAdd(ClampTicks(value.ticks), ticks)), kind};
}

int64_t OffsetTicks() {
    return static_cast<int64_t>(DeviceClock::UtcOffsetMinutes()) * TimeSpan::TicksPerMinute;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Needs the clamped year and month first: 31 April becomes 30 April. With each part now in
    // range, TryFromParts has a value to dereference.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    return *TryFromParts(year, month, day, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59),
                         std::clamp(second, 0, 59), std::clamp(millisecond, 0, 999), kind);
}

std::optional<DateTime> DateTime::TryFromParts(int year, int month, int day, int hour, int minute, int second,
                                               int millisecond, DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const int64_t t = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay +
                      hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                      second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime{t, kind};
}

int DateTime::Year() const {
    return CivilFromTicks(ticks).year;
}
int DateTime::Month() const {
    return CivilFromTicks(ticks).month;
}
int DateTime::Day() const {
    return CivilFromTicks(ticks).day;
}

int DateTime::DayOfYear() const {
    const Civil c = CivilFromTicks(ticks);
    return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::operator+(TimeSpan span) const {
    return Shift(*this, span.ticks, kind);
}

DateTime DateTime::ToLocalTime() const {
    // An Unspecified value counts as Utc here but as local time in ToUniversalTime: at +09:00,
    // 12:00 becomes 21:00 here and 03:00 there.
    if (kind == DateTimeKind::Local) return *this;
    return Shift(*this, OffsetTicks(), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    return Shift(*this, -OffsetTicks(), DateTimeKind::Utc);
}

}  // namespace engine
