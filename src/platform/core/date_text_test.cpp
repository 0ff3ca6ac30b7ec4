/*
 * Checks the readers and writers of date texts by tables: a row pairs an input with the expected
 * text or value, a loop runs the rows, and a failure shows the text or format concerned. Expected
 * date-times are built by At; read results are compared by ticks, mostly through ExpectParses, and
 * the kind is checked separately where it matters. The format tests share a fixture that pins the
 * device's UTC offset, because some formats print it for Local values.
 */
#include "platform/core/date_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// FromParts goes no finer than milliseconds, so smaller fractions are added as raw 100 ns ticks:
// 1'234'567 gives .1234567. FromParts also clamps parts instead of refusing them, so a mistyped 31
// April would quietly become 30 April as the expected value.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int64_t extraTicks = 0,
            DateTimeKind kind = DateTimeKind::Unspecified) {
    DateTime t = DateTime::FromParts(y, mo, d, h, mi, s, 0, kind);
    t.ticks += extraTicks;
    return t;
}

// Lies 9'999'999 ticks below MaxValue. It tells a text taken at its word from one that was widened
// to MaxValue.
const DateTime kLastSecond = At(9999, 12, 31, 23, 59, 59);

TEST(DateTextWrite, FixedIsoForm) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // A single tick has to keep its six leading zeros, and year 999 is padded because the reader
    // demands four digits.
    const Case cases[] = {
        {At(2026, 12, 27, 14, 5, 9), "2026-12-27T14:05:09"},
        {At(2026, 12, 27, 14, 5, 9, 1'234'567), "2026-12-27T14:05:09.1234567"},
        {At(2026, 12, 27, 14, 5, 9, 5'000'000), "2026-12-27T14:05:09.5000000"},
        {At(2026, 12, 27, 14, 5, 9, 1), "2026-12-27T14:05:09.0000001"},
        {At(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc), "2026-01-02T03:04:05Z"},
        {At(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Local), "2026-01-02T03:04:05"},
        {DateTime::MinValue(), "0001-01-01T00:00:00"},
        {DateTime::MaxValue(), "9999-12-31T23:59:59.9999999"},
        {At(999, 3, 4), "0999-03-04T00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.value), c.text);
}

TEST(DateTextWrite, EverythingWrittenReadsBackExactly) {
    // The values include both ends of the range and the edge of the widening rule: kLastSecond is
    // written with "T", so it must come back as itself and not as MaxValue.
    const DateTime values[] = {
        DateTime::MinValue(),
        DateTime::MaxValue(),
        kLastSecond,
        kLastSecond.WithKind(DateTimeKind::Utc),
        DateTime::MaxValue().WithKind(DateTimeKind::Utc),
        At(2026, 12, 27, 14, 5, 9),
        At(2026, 12, 27, 14, 5, 9, 1),
        At(2024, 2, 29, 23, 59, 59, 9'999'999),
        At(2026, 6, 1, 0, 0, 0, 0, DateTimeKind::Utc),
        DateTime::MinValue().WithKind(DateTimeKind::Utc),
    };
    for (const DateTime& v : values) {
        const std::string text = FormatDateTime(v);
        const auto back = ParseDateTime(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->ticks, v.ticks) << text;
        EXPECT_EQ(back->kind, v.kind == DateTimeKind::Utc ? DateTimeKind::Utc : DateTimeKind::Unspecified)
            << text;
    }
}

struct ParseCase {
    const char* text;
    DateTime expected;
};

// A fatal assertion needs a void function and leaves only that function, so a text that fails to
// parse ends this call while the caller's loop goes on. The kind is not compared here.
void ExpectParses(const ParseCase& c) {
    const auto parsed = ParseDateTime(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->ticks, c.expected.ticks)
        << c.text << " read as " << FormatDateTime(*parsed) << ", expected " << FormatDateTime(c.expected);
}

TEST(DateTextRead, CultureForms) {
    // With day and month swapped, t would be refused, since 27 is no month. The morning value, 4
    // March, exposes a silent swap, because 3 April is just as valid a date.
    const DateTime t = At(2026, 12, 27, 14, 5, 9);
    const DateTime morning = At(2026, 3, 4, 9, 5, 9);
    const ParseCase cases[] = {
        // ISO and the fixed form
        {"2026-12-27T14:05:09", t},
        {"2026-12-27T14:05:09.1234567", At(2026, 12, 27, 14, 5, 9, 1'234'567)},
        {"2026-12-27T14:05:09.5", At(2026, 12, 27, 14, 5, 9, 5'000'000)},
        {"2026-12-27T14:05", At(2026, 12, 27, 14, 5)},
        {"2026-12-27 14:05:09", t},
        {"2026-12-27 14:05:09.250", At(2026, 12, 27, 14, 5, 9, 2'500'000)},
        {"2026-12-27", At(2026, 12, 27)},
        // en-US
        {"12/27/2026 2:05:09 PM", t},
        {"3/4/2026 9:05:09 AM", morning},
        {"3/4/2026 9:05:09 am", morning},
        {"12/27/2026 2:05:09\u202FPM", t},  // newer culture data: narrow no-break space
        {"12/27/2026 2:05:09\u00A0pm", t},
        {"12/27/2026, 2:05:09 PM", t},
        // ko-KR
        {"2026-12-27 오후 2:05:09", t},
        {"2026-03-04 오전 9:05:09", morning},
        {"2026. 12. 27. 오후 2:05:09", t},
        // ja and zh
        {"2026/12/27 14:05:09", t},
        {"2026/3/4 9:05:09", morning},
        {"2026/03/04 9:05:09", morning},
        {"2026/12/27 午後2:05:09", t},
        {"2026/12/27 下午 2:05:09", t},
        // de and ru
        {"27.12.2026 14:05:09", t},
        {"04.03.2026 09:05:09", morning},
        {"27.12.2026 г. 14:05:09", t},
        {"27.12.2026г. 14:05:09", t},
        {"27.12.2026", At(2026, 12, 27)},
        // fr, es, pt
        {"27/12/2026 14:05:09", t},
        {"04/03/2026 09:05:09", morning},
        {"4/3/2026 9:05:09", morning},
        // surrounding white space
        {"  2026-12-27T14:05:09 \t", t},
        {"\u00A027/12/2026 14:05:09\u00A0", t},
    };
    for (const ParseCase& c : cases) ExpectParses(c);
}

TEST(DateTextRead, TwelveHourClockEdges) {
    // PM adds 12 hours except at 12 itself, and 12 AM drops to 0: 12:30:15 AM is 00:30:15,
    // 12:59:59 PM stays 12:59:59, and 11:59:59 PM becomes 23:59:59.
    const ParseCase cases[] = {
        {"1/1/2026 12:00:00 AM", At(2026, 1, 1, 0, 0, 0)},
        {"1/1/2026 12:30:15 AM", At(2026, 1, 1, 0, 30, 15)},
        {"1/1/2026 12:00:00 PM", At(2026, 1, 1, 12, 0, 0)},
        {"1/1/2026 12:59:59 PM", At(2026, 1, 1, 12, 59, 59)},
        {"1/1/2026 1:00:00 AM", At(2026, 1, 1, 1, 0, 0)},
        {"1/1/2026 1:00:00 PM", At(2026, 1, 1, 13, 0, 0)},
        {"1/1/2026 11:59:59 PM", At(2026, 1, 1, 23, 59, 59)},
        {"2026-01-01 오전 12:00:00", At(2026, 1, 1, 0, 0, 0)},
        {"2026-01-01 오전 12:30:00", At(2026, 1, 1, 0, 30, 0)},
        {"2026-01-01 오후 12:00:00", At(2026, 1, 1, 12, 0, 0)},
        {"2026-01-01 오후 11:59:59", At(2026, 1, 1, 23, 59, 59)},
        {"2026/01/01 午前12:00:00", At(2026, 1, 1, 0, 0, 0)},
    };
    for (const ParseCase& c : cases) ExpectParses(c);
    // With a marker the hour is 1..12: "0" or "13" is no time of a 12-hour clock.
    EXPECT_FALSE(ParseDateTime("1/1/2026 0:30:00 AM"));
    EXPECT_FALSE(ParseDateTime("1/1/2026 13:00:00 PM"));
    EXPECT_FALSE(ParseDateTime("2026-01-01 오후 13:00:00"));
    EXPECT_FALSE(ParseDateTime("2026/01/01 午前0:00:00"));
}

TEST(DateTextRead, SlashOrderFollowsTheAmPmMarker) {
    // With AM/PM: month first (en-US). Without: day first (fr, es, pt).
    ExpectParses({"3/4/2026 1:00:00 PM", At(2026, 3, 4, 13)});
    ExpectParses({"03/04/2026 13:00:00", At(2026, 4, 3, 13)});
    ExpectParses({"03/04/2026", At(2026, 4, 3)});
    // A month-first text without its marker would have month 27: no value rather than a wrong date.
    EXPECT_FALSE(ParseDateTime("12/27/2026 14:05:09"));
    // A day-first text with a marker would have month 27 as well.
    EXPECT_FALSE(ParseDateTime("27/12/2026 2:05:09 PM"));
}

TEST(DateTextRead, SmallestAndLargestInEveryForm) {
    // Midnight is written as hour 12 where the form has a marker and as 0 or 00 elsewhere; each
    // text must land on tick 0.
    const char* smallest[] = {
        "0001-01-01T00:00:00",      "0001-01-01 00:00:00",    "1/1/0001 12:00:00 AM",
        "0001-01-01 오전 12:00:00", "0001/01/01 0:00:00",     "0001/1/1 0:00:00",
        "01.01.0001 00:00:00",      "01.01.0001 г. 00:00:00", "01/01/0001 00:00:00",
    };
    for (const char* text : smallest) ExpectParses({text, DateTime::MinValue()});

    // Culture forms print the largest date-time without its fractions: they stand for MaxValue.
    const char* largest[] = {
        "9999-12-31T23:59:59.9999999", "9999-12-31 23:59:59", "12/31/9999 11:59:59 PM",
        "9999-12-31 오후 11:59:59",    "9999/12/31 23:59:59", "31.12.9999 23:59:59",
        "31.12.9999 г. 23:59:59",      "31/12/9999 23:59:59", "9999-12-31 23:59:59Z",
    };
    // The first text carries its own fraction; the others reach MaxValue by the widening rule.
    // That includes the one with "Z", which has a space instead of the "T".
    for (const char* text : largest) ExpectParses({text, DateTime::MaxValue()});

    // The ISO "T" form and explicit fractions are taken at their word.
    ExpectParses({"9999-12-31T23:59:59", kLastSecond});
    ExpectParses({"9999-12-31 23:59:59.0000000", kLastSecond});
    ExpectParses({"9999-12-31 23:59:58", kLastSecond.AddSeconds(-1)});
}

TEST(DateTextRead, UtcMarkerAndOffsets) {
    const auto z = ParseDateTime("2026-12-27T14:05:09Z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->kind, DateTimeKind::Utc);
    EXPECT_EQ(z->ticks, At(2026, 12, 27, 14, 5, 9).ticks);
    EXPECT_EQ(ParseDateTime("2026-12-27T14:05:09")->kind, DateTimeKind::Unspecified);
    EXPECT_EQ(ParseDateTime("12/27/2026 2:05:09 PM")->kind, DateTimeKind::Unspecified);

    // The offset is subtracted to reach Utc: 23:05:09 at +09:00 is 14:05:09, and +10 moves 28
    // December back to the 27th. The colon and the minutes may be left out. The last two rows
    // would fall an hour outside the range and stop at its ends.
    const ParseCase offsets[] = {
        {"2026-12-27T23:05:09+09:00", At(2026, 12, 27, 14, 5, 9)},
        {"2026-12-27T09:05:09-05:00", At(2026, 12, 27, 14, 5, 9)},
        {"2026-12-27T19:35:09+0530", At(2026, 12, 27, 14, 5, 9)},
        {"2026-12-28T00:05:09+10", At(2026, 12, 27, 14, 5, 9)},
        {"0001-01-01T00:00:00+01:00", DateTime::MinValue()},
        {"9999-12-31T23:59:59.9999999-01:00", DateTime::MaxValue()},
    };
    for (const ParseCase& c : offsets) {
        ExpectParses(c);
        EXPECT_EQ(ParseDateTime(c.text)->kind, DateTimeKind::Utc) << c.text;
    }
}

TEST(DateTextRead, InvalidTextsGiveNoValue) {
    // The rows cover blank and non-date texts, impossible dates, times out of range, cut-off
    // texts, years of the wrong length, mixed separators and repeated markers. Eight fraction
    // digits are refused because a tick is the seventh decimal place.
    const char* bad[] = {
        "",
        "   ",
        "garbage",
        "never",
        "2026-13-01",
        "2026-00-10",
        "2026-04-31",
        "2025-02-29",
        "0000-01-01",
        "2026-12-32T00:00:00",
        "31/04/2026 10:00:00",
        "31.04.2026 10:00:00",
        "13/27/2026 1:00:00 PM",
        "2026-12-27T24:00:00",
        "2026-12-27T14:60:00",
        "2026-12-27 14:05:60",
        "2026-12-27T14:05:09.12345678",
        "2026-12-27T14:05:09.",
        "2026-12-27T",
        "2026-12-27T14",
        "2026-12-27 14",
        "26-12-27",
        "27/12/26 14:05:09",
        "2026/12-27",
        "27-12-2026 14:05:09",
        "2026-12-27x",
        "2026-12-27 14:05:09 extra",
        "2026-12-27 14:05:09 PM AM",
        "1/1/2026 AM 1:00:00 PM",
        "2026-12-27T14:05:09+25:00",
        "2026-12-27T14:05:09+09:",
        "12345-01-01",
        "2026-12-27T14:05:09ZZ",
        "2026--12-27",
        "-2026-12-27",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseDateTime(text)) << '"' << text << '"';
}

class DateTextFormats : public ::testing::Test {
protected:
    // Local values print +09:00 in the "o" and "zzz" rows, whatever zone the test machine is in.
    // The offset is set on DeviceClock, not on the fixture, so TearDown hands the clock back for
    // later tests.
    void SetUp() override { DeviceClock::SetUtcOffsetMinutes(9 * 60); }
    void TearDown() override { DeviceClock::UseSystemClock(); }
};

TEST_F(DateTextFormats, CustomAndStandardDateFormats) {
    const DateTime t = At(2026, 12, 27, 14, 5, 9, 1'230'000);
    const DateTime morning = At(2026, 3, 4, 9, 5, 9);
    struct Case {
        DateTime value;
        const char* format;
        const char* text;
    };
    // "hh" is the 12-hour clock, so 14 prints as 02 and 00:30 as 12:30. "F" drops trailing zeros,
    // and the dot too when no digit is left. "%d" is the day alone, where a bare letter would name
    // a whole form. "u" and "R" append their zone text without shifting the hour. MaxValue is cut
    // to 23:59:59, not rounded up.
    const Case cases[] = {
        {t, "yyyyMMddhhmmss", "20261227020509"},
        {morning, "yyyyMMddhhmmss", "20260304090509"},
        {At(2026, 1, 1, 0, 30), "hh:mm tt", "12:30 AM"},
        {At(2026, 1, 1, 12, 30), "h:mm t", "12:30 P"},
        {t, "yyyy-MM-dd HH:mm:ss", "2026-12-27 14:05:09"},
        {morning, "M/d/yy H:m:s", "3/4/26 9:5:9"},
        {t, "ddd, dd MMM yyyy", "Sun, 27 Dec 2026"},
        {t, "dddd d MMMM", "Sunday 27 December"},
        {t, "HH:mm:ss.fff", "14:05:09.123"},
        {t, "HH:mm:ss.FFFFFFF", "14:05:09.123"},
        {morning, "HH:mm:ss.FFF", "09:05:09"},
        {t, "'at' HH\\h", "at 14h"},
        {t, "%d", "27"},
        {t, "o", "2026-12-27T14:05:09.1230000"},
        {t.WithKind(DateTimeKind::Utc), "o", "2026-12-27T14:05:09.1230000Z"},
        {t.WithKind(DateTimeKind::Local), "o", "2026-12-27T14:05:09.1230000+09:00"},
        {t, "s", "2026-12-27T14:05:09"},
        {t, "u", "2026-12-27 14:05:09Z"},
        {t, "R", "Sun, 27 Dec 2026 14:05:09 GMT"},
        {t.WithKind(DateTimeKind::Local), "zzz", "+09:00"},
        {t, "", "2026-12-27T14:05:09.1230000"},
        {DateTime::MaxValue(), "yyyy-MM-dd HH:mm:ss", "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        const auto text = TryFormatDateTime(c.value, c.format);
        ASSERT_TRUE(text) << c.format;
        EXPECT_EQ(*text, c.text) << c.format;
    }
}

TEST_F(DateTextFormats, BadDateFormatsAreRefusedAndLogged) {
    const DateTime t = At(2026, 12, 27, 14, 5, 9);
    EXPECT_FALSE(TryFormatDateTime(t, "ffffffff"));
    EXPECT_FALSE(TryFormatDateTime(t, "yyyy 'open"));
    EXPECT_FALSE(TryFormatDateTime(t, "Q"));
    EXPECT_FALSE(TryFormatDateTime(t, "HH\\"));
    // Capture starts after the Try calls, so the single error counted below comes from
    // FormatDateTime, which then falls back to the fixed form.
    LogCapture logs;
    EXPECT_EQ(FormatDateTime(t, "Q"), "2026-12-27T14:05:09");
    EXPECT_EQ(logs.Count(LogLevel::Error, "Q"), 1);
}

TEST(DateTextTimeSpan, Forms) {
    const TimeSpan span =
        TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4);
    EXPECT_EQ(FormatTimeSpan(span), "1.02:03:04");
    EXPECT_EQ(FormatTimeSpan(TimeSpan::FromSeconds(5.5)), "00:00:05.5000000");
    EXPECT_EQ(FormatTimeSpan(-TimeSpan::FromSeconds(90)), "-00:01:30");
    EXPECT_EQ(FormatTimeSpan(TimeSpan::Zero()), "00:00:00");
    EXPECT_EQ(FormatTimeSpan(TimeSpan::MaxValue()), "10675199.02:48:05.4775807");
    // MinValue is one tick larger in size than MaxValue and has no positive counterpart in 64
    // bits, so a formatter that simply negated the span first would overflow here.
    EXPECT_EQ(FormatTimeSpan(TimeSpan::MinValue()), "-10675199.02:48:05.4775808");
    // "g" puts a colon after the days, leaves hours unpadded and trims the fraction to .5; "G"
    // prints the day and seven fraction digits even when they are zero.
    EXPECT_EQ(*TryFormatTimeSpan(span + TimeSpan::FromSeconds(0.5), "g"), "1:2:03:04.5");
    EXPECT_EQ(*TryFormatTimeSpan(TimeSpan::FromMinutes(3), "g"), "0:03:00");
    EXPECT_EQ(*TryFormatTimeSpan(TimeSpan::FromMinutes(3), "G"), "0:00:03:00.0000000");
    EXPECT_FALSE(TryFormatTimeSpan(span, "hh:mm"));
}

}  // namespace
}  // namespace engine
