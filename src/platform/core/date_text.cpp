/*
 * Turns dates and time spans into text and reads dates back. Parsing trims the text, then moves
 * one Scanner over the date part and the time part in turn; the order of day, month and year is
 * settled last, because it can depend on an AM/PM mark found in the time. Formatting walks a
 * custom format run by run, after a one-letter standard format has been replaced by its custom
 * form. The Try functions answer nothing for a format they don't accept, while FormatDateTime logs
 * it and falls back to its default form.
 */
#include "platform/core/date_text.h"

#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// The first tick of the last second a DateTime can hold; ParseDateTime uses it to recognise the
// maximum value written without its fraction.
constexpr int64_t kLastSecondTicks = DateTime::MaxTicks - (TimeSpan::TicksPerSecond - 1);

// Byte length of a white-space character at `i` (ASCII blanks, no-break space U+00A0, thin space U+2009,
// narrow no-break space U+202F that newer culture data puts before AM/PM, ideographic space U+3000).
size_t SpaceAt(std::string_view s, size_t i) {
    if (i >= s.size()) return 0;
    // Bytes past the end read as 0, so a character cut off by the end of the text matches nothing.
    const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (b(0) == ' ' || b(0) == '\t' || b(0) == '\r' || b(0) == '\n') return 1;
    if (b(0) == 0xC2 && b(1) == 0xA0) return 2;
    if (b(0) == 0xE2 && b(1) == 0x80 && (b(2) == 0x89 || b(2) == 0xAF)) return 3;
    if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
    return 0;
}

std::string_view Trim(std::string_view s) {
    size_t n;
    while ((n = SpaceAt(s, 0)) > 0) s.remove_prefix(n);
    // Trailing: step back over the longest space character that ends the text.
    for (bool more = true; more && !s.empty();) {
        more = false;
        // SpaceAt must report exactly `len`, so a whole character is removed and never a part of
        // one.
        for (size_t len : {size_t{3}, size_t{2}, size_t{1}}) {
            if (s.size() >= len && SpaceAt(s, s.size() - len) == len) {
                s.remove_suffix(len);
                more = true;
                break;
            }
        }
    }
    return s;
}

// A cursor over the text. The Eat functions and Designator move it on success only, so they can be
// tried one after another. Number and FixedDigits can leave it inside the digits when they fail,
// so a caller must then give up or Reset.
class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}

    bool AtEnd() const { return i_ >= s_.size(); }
    // The '\0' at the end lets callers compare characters without testing for the end first.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    size_t Pos() const { return i_; }
    void Reset(size_t pos) { i_ = pos; }

    int SkipSpaces() {
        int count = 0;
        for (size_t n; (n = SpaceAt(s_, i_)) > 0; i_ += n) ++count;
        return count;
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    bool EatText(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    // Just the text is folded to upper case, so `w` must be given in upper case.
    bool EatAsciiNoCase(std::string_view w) {
        if (s_.size() - i_ < w.size()) return false;
        for (size_t k = 0; k < w.size(); ++k) {
            char c = s_[i_ + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != w[k]) return false;
        }
        i_ += w.size();
        return true;
    }
    // A run of digits whose length is within [minDigits, maxDigits].
    bool Number(int minDigits, int maxDigits, int64_t& value, int* digits = nullptr) {
        const size_t start = i_;
        value = 0;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            // A longer run is an error and is not split: "123" for a two-digit month refuses the
            // text.
            if (static_cast<int>(i_ - start) >= maxDigits) return false;
            value = value * 10 + (Peek() - '0');
            ++i_;
        }
        const int n = static_cast<int>(i_ - start);
        if (digits) *digits = n;
        return n >= minDigits;
    }
    // Exactly `count` digits, whatever follows.
    bool FixedDigits(int count, int64_t& value) {
        // Unlike Number this stops after `count` digits, which lets "+0900" be read as 09 and then
        // 00.
        value = 0;
        for (int k = 0; k < count; ++k, ++i_) {
            if (AtEnd() || Peek() < '0' || Peek() > '9') return false;
            value = value * 10 + (Peek() - '0');
        }
        return true;
    }
    // AM/PM in the forms of the shipped cultures: true for the afternoon.
    std::optional<bool> Designator() {
        if (EatAsciiNoCase("AM") || EatText("오전") || EatText("午前") || EatText("上午")) return false;
        if (EatAsciiNoCase("PM") || EatText("오후") || EatText("午後") || EatText("下午")) return true;
        return std::nullopt;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// "+09:00", "+0900", "+09": the offset in ticks.
bool ParseOffset(Scanner& sc, int64_t& offsetTicks) {
    const bool negative = sc.Peek() == '-';
    if (!sc.Eat('+') && !sc.Eat('-')) return false;
    int64_t h = 0, m = 0;
    if (!sc.FixedDigits(2, h)) return false;
    if (sc.Eat(':')) {
        if (!sc.FixedDigits(2, m)) return false;
    } else if (!sc.AtEnd()) {
        // Without a colon, anything left after the hours must be two digits of minutes.
        if (!sc.FixedDigits(2, m)) return false;
    }
    if (h > 14 || m > 59) return false;
    // The sign covers hours and minutes together: "-03:30" is -210 minutes, not -180 + 30.
    offsetTicks = (h * 60 + m) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
    return true;
}

void Append2(std::string& out, int v) {
    // Keeps the last two digits only, so `v` must be from 0 to 99 to be written whole.
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

void AppendPadded(std::string& out, int64_t v, int width) {
    char buf[32];
    // `width` is a minimum: 5 at width 2 gives "05", but 2026 at width 1 still gives "2026".
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    out += buf;
}

// Seven fraction digits of the ticks below the second.
std::string FractionDigits(int64_t ticks) {
    char buf[16];
    // The leading zeros carry the place value: 123 ticks must read "0000123".
    std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(ticks % TimeSpan::TicksPerSecond));
    return buf;
}

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kDayAbbrev[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthAbbrev[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Style 1 writes hours unpadded, 2 pads them, 3 adds minutes: 540 gives "+9", "+09" and "+09:00".
// The sign is taken from the whole offset before the division, so -30 keeps it and gives "-00:30".
void AppendOffset(std::string& out, int offsetMinutes, int style) {
    out += offsetMinutes < 0 ? '-' : '+';
    const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    if (style == 1) {
        out += std::to_string(a / 60);
    } else {
        Append2(out, a / 60);
        if (style >= 3) {
            out += ':';
            Append2(out, a % 60);
        }
    }
}

// The invariant culture's standard date formats, as custom formats.
std::optional<std::string_view> StandardDateFormat(char c) {
    switch (c) {
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'r':
        case 'R':
            // GMT is quoted because a bare M would be replaced by the month.
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string FormatDateTime(DateTime value) {
    const DateTime v = DateTime::FromTicks(value.ticks, value.kind);
    std::string out;
    out.reserve(30);
    AppendPadded(out, v.Year(), 4);
    out += '-';
    Append2(out, v.Month());
    out += '-';
    Append2(out, v.Day());
    out += 'T';
    Append2(out, v.Hour());
    out += ':';
    Append2(out, v.Minute());
    out += ':';
    Append2(out, v.Second());
    // The fraction is written in full or left out: half a second gives ".5000000", a whole second
    // nothing.
    if (v.ticks % TimeSpan::TicksPerSecond != 0) out += '.' + FractionDigits(v.ticks);
    if (v.kind == DateTimeKind::Utc) out += 'Z';
    return out;
}

namespace {

// The date part of a text: three numbers with one separator, in the order the separator tells.
struct DatePart {
    // The numbers as they stand from left to right; ParseDateTime gives them their meaning.
    int64_t a = 0, b = 0, c = 0;
    char sep = 0;
    bool yearFirst = false;
    bool iso() const { return yearFirst && sep == '-'; }
};

std::optional<DatePart> ParseDatePart(Scanner& sc) {
    DatePart d;
    int aDigits = 0, cDigits = 0;
    if (!sc.Number(1, 4, d.a, &aDigits)) return std::nullopt;
    d.sep = sc.Peek();
    // A text that ends after the first number is refused here too, as Peek then gives '\0'.
    if (d.sep != '-' && d.sep != '/' && d.sep != '.') return std::nullopt;
    sc.Eat(d.sep);
    if (d.sep == '.') sc.SkipSpaces();
    if (!sc.Number(1, 2, d.b)) return std::nullopt;
    if (!sc.Eat(d.sep)) return std::nullopt;
    if (d.sep == '.') sc.SkipSpaces();
    if (!sc.Number(1, 4, d.c, &cDigits)) return std::nullopt;
    // The four-digit number is the year and must stand at one end. "2026-1-5" and "27/12/2026"
    // pass; "27/12/26" has no such number, and "27-12-2026" is refused because dashes are accepted
    // with the year first only.
    if (aDigits == 4 && cDigits <= 2) {
        d.yearFirst = true;
    } else if (cDigits == 4 && aDigits <= 2 && d.sep != '-') {
        d.yearFirst = false;
    } else {
        return std::nullopt;
    }
    if (d.yearFirst && d.sep == '.') sc.Eat('.');  // "2026. 12. 27."
    if (!d.yearFirst) {                            // "27.12.2026 г."
        const size_t save = sc.Pos();
        sc.SkipSpaces();
        if (sc.EatText("г")) {
            sc.Eat('.');
        } else {
            // Gives the spaces back, because ParseTimePart requires at least one before a time
            // that has no T.
            sc.Reset(save);
        }
    }
    sc.Eat(',');
    return d;
}

// The time of day after the date, if any.
struct TimePart {
    bool isoT = false, hasFraction = false, utc = false, hasOffset = false;
    std::optional<bool> pm;
    int64_t hour = 0, minute = 0, second = 0, fraction = 0, offsetTicks = 0;
};

// The fraction of a second after the seconds ("... :09.5"), as ticks; false when malformed.
bool ParseFraction(Scanner& sc, TimePart& t) {
    if (!sc.Eat('.')) return true;
    int digits = 0;
    if (!sc.Number(1, 7, t.fraction, &digits)) return false;
    // Scales what was read to seven digits: ".5" reads as 5 and becomes 5000000 ticks.
    for (int k = digits; k < 7; ++k) t.fraction *= 10;
    t.hasFraction = true;
    return true;
}

std::optional<TimePart> ParseTimePart(Scanner& sc, bool iso) {
    TimePart t;
    // A date alone is valid and means midnight.
    if (sc.AtEnd()) return t;
    if (iso && (sc.Eat('T') || sc.Eat('t'))) {
        t.isoT = true;
    } else if (sc.SkipSpaces() == 0) {
        return std::nullopt;
    }
    if (!t.isoT) {
        t.pm = sc.Designator();  // "오후 2:05:09"
        if (t.pm) sc.SkipSpaces();
    }
    if (!sc.Number(1, 2, t.hour) || !sc.Eat(':') || !sc.Number(1, 2, t.minute)) return std::nullopt;
    if (sc.Eat(':') && (!sc.Number(1, 2, t.second) || !ParseFraction(sc, t))) return std::nullopt;
    // Looks for a mark after the time if none stood before it. On a miss the cursor goes back, so
    // a Z must follow the time directly.
    if (!t.isoT && !t.pm) {  // "2:05:09 PM"
        const size_t save = sc.Pos();
        sc.SkipSpaces();
        t.pm = sc.Designator();
        if (!t.pm) sc.Reset(save);
    }
    if (iso && !t.pm) {
        if (sc.Eat('Z') || sc.Eat('z')) {
            // A Z is accepted after a blank or a T, a numeric offset after a T only.
            t.utc = true;
        } else if (t.isoT && (sc.Peek() == '+' || sc.Peek() == '-')) {
            if (!ParseOffset(sc, t.offsetTicks)) return std::nullopt;
            t.hasOffset = true;
        }
    }
    sc.SkipSpaces();
    return t;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
    Scanner sc(Trim(text));
    const std::optional<DatePart> date = ParseDatePart(sc);
    if (!date) return std::nullopt;
    std::optional<TimePart> time = ParseTimePart(sc, date->iso());
    // Any text left over refuses the whole, so a valid beginning is not enough.
    if (!time || !sc.AtEnd()) return std::nullopt;
    TimePart& t = *time;

    int64_t year, month, day;
    if (date->yearFirst) {
        year = date->a, month = date->b, day = date->c;
    } else if (date->sep == '/' && t.pm) {
        month = date->a, day = date->b, year = date->c;
    } else {
        day = date->a, month = date->b, year = date->c;
    }
    if (t.pm) {
        if (t.hour < 1 || t.hour > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM is 0, 12 PM is 12, 1
        // PM is 13.
        t.hour = t.hour % 12 + (*t.pm ? 12 : 0);
    }
    const DateTimeKind kind = t.utc || t.hasOffset ? DateTimeKind::Utc : DateTimeKind::Unspecified;
    std::optional<DateTime> result = DateTime::TryFromParts(
        static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(t.hour),
        static_cast<int>(t.minute), static_cast<int>(t.second), 0, kind);
    if (!result) return std::nullopt;
    // Less than one second, so it cannot carry into the fields checked above.
    result->ticks += t.fraction;
    // Formats that stop at the second lose the maximum value's fraction; this restores it, so the
    // maximum survives being written and read. The T form is left out because FormatDateTime
    // writes a fraction there whenever there is one.
    if (!t.hasFraction && !t.isoT && !t.hasOffset && result->ticks == kLastSecondTicks)
        result->ticks = DateTime::MaxTicks;
    // Local time less its offset is UTC: 09:00+09:00 becomes 00:00.
    if (t.hasOffset) *result = *result - TimeSpan{t.offsetTicks};
    return result;
}

namespace {

// Appends what a run of `n` letters `ch` of a custom format stands for: NotAField for a letter that
// is no specifier (the caller writes it as it stands), Bad for a run too long for its specifier.
enum class FieldResult { Written, NotAField, Bad };

FieldResult AppendField(std::string& out, const DateTime& v, char ch, int n) {
    const int year = v.Year(), month = v.Month(), day = v.Day(), hour = v.Hour();
    switch (ch) {
        case 'd':
            if (n <= 2)
                AppendPadded(out, day, n);
            else
                out += (n == 3 ? kDayAbbrev : kDayNames)[v.DayOfWeek()];
            return FieldResult::Written;
        case 'M':
            if (n <= 2)
                AppendPadded(out, month, n);
            else
                out += (n == 3 ? kMonthAbbrev : kMonthNames)[month - 1];
            return FieldResult::Written;
        case 'y':
            // One or two letters give the year within its century, more give it whole: 2026 is
            // "26" for yy, "2026" for yyyy and "02026" for yyyyy.
            AppendPadded(out, n <= 2 ? year % 100 : year, n);
            return FieldResult::Written;
        case 'h':
            // The twelve-hour clock has no 0: hours 0 and 12 both give 12, and 13 gives 1.
            AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, n >= 2 ? 2 : 1);
            return FieldResult::Written;
        case 'H':
            AppendPadded(out, hour, n >= 2 ? 2 : 1);
            return FieldResult::Written;
        case 'm':
            AppendPadded(out, v.Minute(), n >= 2 ? 2 : 1);
            return FieldResult::Written;
        case 's':
            AppendPadded(out, v.Second(), n >= 2 ? 2 : 1);
            return FieldResult::Written;
        case 't':
            out += n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
            return FieldResult::Written;
        case 'f':
        case 'F': {
            if (n > 7) return FieldResult::Bad;
            // Digits are cut, not rounded: .1299999 with "ff" gives "12".
            std::string digits = FractionDigits(v.ticks).substr(0, static_cast<size_t>(n));
            // F drops trailing zeros: half a second with "FFF" gives "5", and on a whole second
            // "ss.FFF" leaves just the seconds.
            if (ch == 'F') {
                while (!digits.empty() && digits.back() == '0') digits.pop_back();
                // Nothing to show: the separator before it goes too.
                if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += digits;
            return FieldResult::Written;
        }
        case 'g':
            out += "A.D.";
            return FieldResult::Written;
        case 'K':
            // An Unspecified value writes nothing here, whereas z below gives it the device's
            // offset.
            if (v.kind == DateTimeKind::Utc)
                out += 'Z';
            else if (v.kind == DateTimeKind::Local)
                AppendOffset(out, DeviceClock::UtcOffsetMinutes(), 3);
            return FieldResult::Written;
        case 'z':
            AppendOffset(out, v.kind == DateTimeKind::Utc ? 0 : DeviceClock::UtcOffsetMinutes(),
                         n >= 3 ? 3 : n);
            return FieldResult::Written;
        default:
            return FieldResult::NotAField;
    }
}

}  // namespace

std::optional<std::string> TryFormatDateTime(DateTime value, std::string_view format) {
    if (format.empty()) return FormatDateTime(value);
    // A single character is always looked up as a standard format: "d" gives the whole date. The
    // day number alone needs "%d", which is two characters long.
    if (format.size() == 1) {
        const auto standard = StandardDateFormat(format[0]);
        if (!standard) return std::nullopt;
        format = *standard;
    }
    const DateTime v = DateTime::FromTicks(value.ticks, value.kind);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char ch = format[i];
        if (ch == '\'' || ch == '"') {  // quoted text, as it stands
            const size_t close = format.find(ch, i + 1);
            // A quote that is never closed makes the format bad.
            if (close == std::string_view::npos) return std::nullopt;
            out += format.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (ch == '\\' || ch == '%') {  // "\x": x as it stands; "%d": d as a custom specifier
            if (i + 1 >= format.size()) return std::nullopt;
            if (ch == '\\') out += format[i + 1];
            // After % the cursor stops on the next character, which the following round treats as
            // a field; after a backslash that character is already written and is passed over.
            i += ch == '\\' ? 2 : 1;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        const FieldResult field = AppendField(out, v, ch, static_cast<int>(run));
        if (field == FieldResult::Bad) return std::nullopt;
        // Separators such as ':' and '/' come through here unchanged, as do the bytes of non-ASCII
        // text.
        if (field == FieldResult::NotAField) out.append(run, ch);
        i += run;
    }
    return out;
}

std::string FormatDateTime(DateTime value, std::string_view format) {
    if (auto text = TryFormatDateTime(value, format)) return *std::move(text);
    Log::Error("bad date format \"" + std::string(format) + "\"");
    // Callers get readable text even for a bad format.
    return FormatDateTime(value);
}

std::optional<std::string> TryFormatTimeSpan(TimeSpan span, std::string_view format) {
    const bool constant = format.empty() || format == "c" || format == "t" || format == "T";
    if (!constant && format != "g" && format != "G") return std::nullopt;
    const bool negative = span.ticks < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart in its own type.
    const uint64_t mag = negative ? 0 - static_cast<uint64_t>(span.ticks) : static_cast<uint64_t>(span.ticks);
    const uint64_t perDay = TimeSpan::TicksPerDay;
    const uint64_t days = mag / perDay;
    const uint64_t rest = mag % perDay;
    const int h = static_cast<int>(rest / TimeSpan::TicksPerHour);
    const int m = static_cast<int>(rest / TimeSpan::TicksPerMinute % 60);
    const int s = static_cast<int>(rest / TimeSpan::TicksPerSecond % 60);
    const int64_t frac = static_cast<int64_t>(rest % TimeSpan::TicksPerSecond);
    std::string out = negative ? "-" : "";
    // One day, 2:03:04 and a half second gives "1.02:03:04.5000000" for c, "1:2:03:04.5" for g and
    // "1:02:03:04.5000000" for G. Zero days are left out except in G.
    if (format == "G" || days != 0) out += std::to_string(days) + (constant ? "." : ":");
    if (format == "g") {
        out += std::to_string(h);
    } else {
        Append2(out, h);
    }
    out += ':';
    Append2(out, m);
    out += ':';
    Append2(out, s);
    // G shows the fraction even when it is zero; the others leave a zero fraction out.
    if (format == "G" || frac != 0) {
        std::string digits = FractionDigits(frac);
        if (format == "g") {
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        out += '.' + digits;
    }
    return out;
}

std::string FormatTimeSpan(TimeSpan span) {
    // "c" is among the accepted formats, so there is a value to dereference.
    return *TryFormatTimeSpan(span, "c");
}

}  // namespace engine
