#pragma once
// Date texts: the one form the game writes, and the lenient reader of that form and of the default
// date-and-time forms of the cultures the game ships in (saves and preferences written by older builds
// hold those).
//
// Writing (FormatDateTime): ISO 8601 with seconds, culture-independent:
//   "2026-12-27T14:05:09"            whole seconds
//   "2026-12-27T14:05:09.1234567"    any sub-second ticks: always 7 fraction digits, so every value
//                                    (MaxValue "9999-12-31T23:59:59.9999999" included) reads back exactly
//   "2026-12-27T14:05:09Z"           a Utc value carries "Z" and reads back as Utc; Local and Unspecified
//                                    values carry no suffix and read back as Unspecified.
//
// Reading (ParseDateTime) accepts, with surrounding white space (also no-break spaces):
//   ISO        yyyy-MM-ddTHH:mm[:ss[.f..fffffff]][Z|+hh:mm|-hh:mm]   (offsets convert to Utc)
//              yyyy-MM-dd HH:mm[:ss[.fffffff]][Z]   and the date alone, yyyy-MM-dd
//   ko-KR      yyyy-MM-dd tt h:mm:ss  with 오전/오후 (also "yyyy. M. d. tt h:mm:ss")
//   ja, zh     yyyy/MM/dd H:mm:ss, yyyy/M/d H:mm:ss
//   en-US      M/d/yyyy h:mm:ss tt  with AM/PM (any case)
//   de, ru     dd.MM.yyyy HH:mm:ss  (ru may put " г." after the year)
//   fr, es, pt dd/MM/yyyy HH:mm:ss
// Rules:
//   - A date with the year first is year-month-day whatever the separator (-, / or .).
//   - A date with the year last: with dots it is day-first; with slashes it is month-first when the
//     text has an AM/PM marker (en-US, the only shipped culture with a 12-hour clock and the year last)
//     and day-first without one. So "3/4/2026 1:00:00 PM" is 4 March, "03/04/2026 13:00:00" is 3 April.
//   - Years have four digits; two-digit years are refused rather than guessed.
//   - With an AM/PM (오전/오후, 午前/午後, 上午/下午) marker the hour is 1..12 (12 AM is midnight, 12 PM
//     noon); without one it is 0..23. Minutes and seconds are 0..59; seconds may be left out.
//   - Largest date-time: culture forms print it without fractions, so any text without fraction digits
//     that names the last second of 9999-12-31 (23:59:59) reads as MaxValue (…59.9999999). Only the
//     ISO "T" form, which is what FormatDateTime writes, is taken at its word.
//   - Anything else (month 13, 31 April, 29 February of a common year, hour 24, garbage, empty text,
//     trailing text) gives no value. The reader never throws and never guesses a date; it does not log
//     either: the caller knows what the text was and logs that.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace engine {

std::string FormatDateTime(DateTime value);
std::optional<DateTime> ParseDateTime(std::string_view text);

// A date-time in a date format as the game's texts and server keys name them, letters standing for
// fields ("yyyy-MM-dd HH:mm:ss", "yyyyMMddhhmmss") or one letter for a whole form ("o", "s", "u",
// ...), in the one culture of text_format.h. The empty format is FormatDateTime's.
// No value for a format that cannot be written (more than seven fraction digits, an unknown
// one-letter standard format, an unterminated quote).
std::optional<std::string> TryFormatDateTime(DateTime value, std::string_view format);
// The same, and for a bad format the error is logged and the fixed form written instead.
std::string FormatDateTime(DateTime value, std::string_view format);

// A time span as "[-][d.]hh:mm:ss[.fffffff]" (the constant "c" form: "1.02:03:04", "00:00:05.5000000").
std::string FormatTimeSpan(TimeSpan span);
// "" / "c" / "t" / "T" as above; "g" "[-][d:]h:mm:ss[.FFFFFFF]"; "G" "[-]d:hh:mm:ss.fffffff".
std::optional<std::string> TryFormatTimeSpan(TimeSpan span, std::string_view format);

}  // namespace engine
