/*
 * Checks the exact text that Format and FormatNumber produce, and the errors they log for input
 * they cannot use. Whole patterns go straight through Format, while the number formats run as
 * table rows through ExpectTable, one FormatNumber call per row. The error tests open a LogCapture
 * before the first call and count what was logged after it. Because a failing text logs only once,
 * a new failing case needs a text of its own.
 */
#include "platform/core/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// The implicit FormatArg conversion picks the number type from the literal, so 10 takes the
// integer path, 7.0 the double path and 0.1f the float path. Changing a literal's type changes
// what the row tests.
struct NumberCase {
    FormatArg value;
    const char* format;
    const char* text;
};

void ExpectTable(std::initializer_list<NumberCase> cases) {
    for (const NumberCase& c : cases) {
        // The value is printed with G17 on failure, because the default 15 digits would show 0.1 +
        // 0.2 as a plain 0.3.
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text)
            << "format \"" << c.format << "\" of " << FormatNumber(c.value, "G17");
    }
}

TEST(TextFormatComposite, PlaceholdersAlignmentAndBraces) {
    EXPECT_EQ(Format("{0}/{1}", 3, 5), "3/5");
    EXPECT_EQ(Format("{1} before {0}", "a", "b"), "b before a");
    EXPECT_EQ(Format("{0}{0}{0}", 7), "777");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    // In "{{{0}}}" the first two braces make a literal "{", the third opens the placeholder, the
    // next "}" closes it and the last two make a literal "}".
    EXPECT_EQ(Format("{{0}} {{{0}}} }}{{", 7), "{0} {7} }{");
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    // The width is a minimum: "1,000" has five characters against a width of 4, so nothing is
    // padded or cut.
    EXPECT_EQ(Format("[{0 , -4 :N0}]", 1000), "[1,000]");
    // Padding comes after formatting, so separators count too: "1,234.6" is seven characters and
    // gets one space.
    EXPECT_EQ(Format("[{0,8:N1}]", 1234.56), "[ 1,234.6]");
    EXPECT_EQ(Format("[{0,2}]", "abcd"), "[abcd]");
    EXPECT_EQ(Format("[{0,4}]", "가나"), "[  가나]");  // counted in characters, not bytes
    EXPECT_EQ(Format("{0:N0} gold", 1234567), "1,234,567 gold");
    EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 3), "01:02:03");
    // The "%" stands outside the braces and is plain text, so 45.5 is rounded to 46 but not
    // multiplied by 100.
    EXPECT_EQ(Format("{0:0}%", 45.5), "46%");
    EXPECT_EQ(Format("notification.remind.msg{0:00}", 8), "notification.remind.msg08");
    EXPECT_EQ(Format("{0:0.#}시간", 1.5), "1.5시간");
    EXPECT_EQ(Format("{0:###.#}{1}", 12.345, "K"), "12.3K");
}

TEST(TextFormatComposite, ArgumentKinds) {
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}|{1}|{2}", std::string("s"), std::string_view("v"), 'c'), "s|v|c");
    EXPECT_EQ(Format("{0:N0}", "text ignores formats"), "text ignores formats");
    EXPECT_EQ(
        Format("{0} {1} {2}", int64_t{-9'000'000'000}, uint64_t{18'446'744'073'709'551'615u}, short{-3}),
        "-9000000000 18446744073709551615 -3");
    // Only plain char is taken as text; unsigned char meets the UnsignedNumber concept and prints
    // as a number.
    EXPECT_EQ(Format("{0}", static_cast<unsigned char>(200)), "200");
    // Float keeps its own variant alternative with 7 digits. Widened to double, 0.1f would show as
    // 0.100000001490116.
    EXPECT_EQ(Format("{0} {1}", 0.1 + 0.2, 0.1f), "0.3 0.1");
    EXPECT_EQ(Format("{0}", DateTime::FromParts(2026, 12, 27, 14, 5, 9)), "2026-12-27T14:05:09");
    // "hh" is the 12-hour clock, so hour 14 becomes 02, and "MM" is the month while "mm" is the
    // minute.
    EXPECT_EQ(Format("{0}_{1:yyyyMMddhhmmss}.png", "Shot", DateTime::FromParts(2026, 12, 27, 14, 5, 9)),
              "Shot_20261227020509.png");
    EXPECT_EQ(Format("{0}", TimeSpan::FromMinutes(90)), "01:30:00");
    const std::vector<FormatArg> list = {1, "two", 3.5};
    // A vector cannot construct a FormatArg, so the FormatArgument concept rules out the variadic
    // template and the span overload is chosen.
    EXPECT_EQ(Format("{0}-{1}-{2}", list), "1-two-3.5");
    EXPECT_EQ(Format("{0}-{1}", {FormatArg(1), FormatArg("x")}), "1-x");
}

// A bad placeholder does not stop the rest of the pattern: in "open {0{0}" the first "{0" stays as
// written and the following "{0}" still becomes 5.
TEST(TextFormatErrors, BadPlaceholdersStayLiteralAndLogOnce) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* problem;
    };
    // One argument for every pattern: 5.0, which writes as "5" and takes no "D2".
    const Case cases[] = {
        {"missing {1} here", "missing {1} here", "no argument"},
        {"{0} and {2}", "5 and {2}", "no argument"},
        {"bad {x} here", "bad {x} here", "bad placeholder"},
        {"bad { 0} here", "bad { 0} here", "bad placeholder"},
        {"bad {0,} here", "bad {0,} here", "bad placeholder"},
        {"bad {0,99999} here", "bad {0,99999} here", "bad placeholder"},
        {"bad {} here", "bad {} here", "bad placeholder"},
        {"open {0 end", "open {0 end", "unclosed"},
        {"open {0{0}", "open {05", "unclosed"},
        {"stray } brace {0}", "stray } brace 5", "stray"},
        {"{0:D2} of a double", "{0:D2} of a double", "cannot take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        LogCapture logs;
        EXPECT_EQ(Format(c.pattern, 5.0), c.text);
        // The repeated call must give the same text while adding no second error.
        EXPECT_EQ(Format(c.pattern, 5.0), c.text);
        EXPECT_EQ(logs.Count(LogLevel::Error), 1);
        // With a total of one error, these two counts prove that the same message names both the
        // problem and the pattern.
        EXPECT_EQ(logs.Count(LogLevel::Error, c.problem), 1);
        EXPECT_EQ(logs.Count(LogLevel::Error, c.pattern), 1);
    }
}

TEST(TextFormatErrors, GoodPatternsDoNotLogAndEachBadPatternLogsOnce) {
    LogCapture logs;
    Format("fine {0} {{ }}", 1);
    Format("fine {0,3:N0}", 1);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    // Alternating the two patterns shows that more than the last failing text is remembered: six
    // bad calls leave two errors.
    for (int i = 0; i < 3; ++i) {
        Format("first bad {3}", 1);
        Format("second bad {3}", 1);
    }
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    EXPECT_EQ(logs.Count(LogLevel::Error, "first bad"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "second bad"), 1);
}

// Unlike Format, which leaves the placeholder as written, FormatNumber has no pattern to keep and
// returns the value itself.
TEST(TextFormatErrors, FormatNumberFallsBackToTheGeneralForm) {
    LogCapture logs;
    EXPECT_EQ(FormatNumber(1.5, "D2"), "1.5");
    EXPECT_EQ(FormatNumber(1.5, "D2"), "1.5");
    EXPECT_EQ(FormatNumber(7, "Z3"), "7");
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    EXPECT_EQ(logs.Count(LogLevel::Error, "\"D2\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "\"Z3\""), 1);
}

// Rounding comes before grouping, so 999.5 carries to 1000 and gains a separator. The int64_t
// minimum is included because its magnitude does not fit in int64_t, so it cannot simply be
// negated.
TEST(TextFormatStandard, GroupedN) {
    ExpectTable({
        {1234567, "N0", "1,234,567"},
        {-1234567, "N0", "-1,234,567"},
        {0, "N0", "0"},
        {999, "N0", "999"},
        {1000, "N0", "1,000"},
        {1234567, "N", "1,234,567.00"},
        {std::numeric_limits<int64_t>::max(), "N0", "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
        {1234.4, "N0", "1,234"},
        {999.5, "N0", "1,000"},
        {2.5, "N0", "3"},
        {-2.5, "N0", "-3"},
        {-0.4, "N0", "0"},
        {1e20, "N0", "100,000,000,000,000,000,000"},
        {1234.56, "N1", "1,234.6"},
        {0.05, "N1", "0.1"},
        {-0.04, "N1", "0.0"},
        {1234.5, "N2", "1,234.50"},
        {5, "N2", "5.00"},
        {2.675, "N2", "2.68"},
        {0.001, "n2", "0.00"},
    });
}

// 0.35 is stored slightly below its written value, yet gives 0.4 because the 15-digit decimal is
// what gets rounded. F20 of 0.1 + 0.2 likewise ends in zeros, not in binary residue.
TEST(TextFormatStandard, FixedF) {
    ExpectTable({
        {2.5, "F0", "3"},       {3.5, "F0", "4"},
        {0.5, "F0", "1"},       {-0.5, "F0", "-1"},
        {0.49, "F0", "0"},      {1234567.0, "F0", "1234567"},
        {0.05, "F1", "0.1"},    {0.25, "F1", "0.3"},
        {0.35, "F1", "0.4"},    {1.45, "F1", "1.5"},
        {12.34f, "F1", "12.3"}, {2.25f, "F1", "2.3"},
        {7.0, "F1", "7.0"},     {1.005, "F2", "1.01"},
        {8.345, "F2", "8.35"},  {-1.999, "F2", "-2.00"},
        {10, "F2", "10.00"},    {-3, "F1", "-3.0"},
        {1.5, "F", "1.50"},     {0.1 + 0.2, "F20", "0.30000000000000000000"},
    });
}

// The precision counts digits without the sign, so -5 with D2 is "-05", and longer numbers are
// kept whole.
TEST(TextFormatStandard, DecimalD) {
    ExpectTable({
        {5, "D2", "05"},
        {-5, "D2", "-05"},
        {123, "D2", "123"},
        {7, "D3", "007"},
        {0, "D", "0"},
        {0, "D2", "00"},
        {100, "d5", "00100"},
        {uint64_t{18'446'744'073'709'551'615u}, "D", "18446744073709551615"},
        {std::numeric_limits<int64_t>::min(), "D", "-9223372036854775808"},
    });
}

// Scaling comes before rounding: 0.125 becomes 12.5 and then 13.
TEST(TextFormatStandard, PercentP) {
    ExpectTable({
        {0.5, "P0", "50 %"},
        {1.5 - 1, "P0", "50 %"},
        {0.125, "P0", "13 %"},
        {-0.25, "P0", "-25 %"},
        {0.004, "P0", "0 %"},
        {1, "P0", "100 %"},
        {0.15f, "P0", "15 %"},
        {0.04 * 3 + 0.08 * 2, "P0", "28 %"},
        {0.1234, "P1", "12.3 %"},
        {0.0005, "P1", "0.1 %"},
        {0.015f, "P1", "1.5 %"},
        {12.3456, "P1", "1,234.6 %"},
        {0.5, "P", "50.00 %"},
    });
}

// The exponent form starts when the decimal exponent reaches the precision or drops below -4: 1e15
// switches at 15 digits, 123456789012345 does not, and 0.0001 stays plain. An explicit G17
// replaces the 15-digit default.
TEST(TextFormatStandard, GeneralAndExponent) {
    ExpectTable({
        {42, "", "42"},
        {-42, "G", "-42"},
        {1.5, "", "1.5"},
        {0.1 + 0.2, "", "0.3"},
        {1.0 / 3, "", "0.333333333333333"},
        {2.0 / 3, "", "0.666666666666667"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {123456789012345678.0, "", "1.23456789012346E+17"},
        {1e-5, "", "1E-05"},
        {0.0001, "", "0.0001"},
        {-0.0, "", "0"},
        {0.1f, "", "0.1"},
        {16777216.0f, "", "1.677722E+07"},
        {1.0f / 3, "", "0.3333333"},
        {123.456, "G4", "123.5"},
        {0.1 + 0.2, "G17", "0.30000000000000004"},
        {1e-7, "g", "1e-07"},
        {12345.678, "E2", "1.23E+004"},
        {12345.678, "e3", "1.235e+004"},
        {1234.5, "E", "1.234500E+003"},
        {0, "E1", "0.0E+000"},
        {-0.00012, "E0", "-1E-004"},
        {std::nan(""), "", "NaN"},
        {std::numeric_limits<double>::infinity(), "N0", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "0.0", "-Infinity"},
    });
}

// Zeros set the fewest digits shown, never a limit on the integer part. With "#" alone a zero
// vanishes, so 0.5 gives ".5" and 0 gives an empty string.
TEST(TextFormatCustom, DigitPlaceholders) {
    ExpectTable({
        {2.5, "0", "3"},           {3.5, "0", "4"},
        {-2.5, "0", "-3"},         {0.4, "0", "0"},
        {-0.4, "0", "0"},          {157.5, "0", "158"},
        {157.5f, "0", "158"},      {5, "00", "05"},
        {123, "00", "123"},        {7, "000", "007"},
        {1234, "000", "1234"},     {5, "#000", "005"},
        {12345, "#000", "12345"},  {42, "0000", "0042"},
        {-42, "0000", "-0042"},    {0.05, "0.0", "0.1"},
        {0.04, "0.0", "0.0"},      {-0.04, "0.0", "0.0"},
        {2.25, "0.0", "2.3"},      {1.005, "0.00", "1.01"},
        {3, "0.0", "3.0"},         {1.25, "0.#", "1.3"},
        {2.0, "0.#", "2"},         {0.5, "0.#", "0.5"},
        {12.345, "###.#", "12.3"}, {1234.56, "###.#", "1234.6"},
        {12, "###.#", "12"},       {0.5, "###.#", ".5"},
        {0, "###.#", ""},          {12.3, "###.#0", "12.30"},
        {1.5, "###.#0", "1.50"},   {999.99, "###.#", "1000"},
    });
}

// Trailing commas scale without grouping: "0,," turns 1234567890 into 1234.56789 and then "1235".
// In "#,##0," the inner comma groups and the last one divides.
TEST(TextFormatCustom, Grouping) {
    ExpectTable({
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {-1234, "#,##0", "-1,234"},
        {1234567, "#,0", "1,234,567"},
        {0, "#,0", "0"},
        {1234.56, "#,0.#", "1,234.6"},
        {1234, "#,0.#", "1,234"},
        {12345678.9, "#,0.#", "12,345,678.9"},
        {0.04, "#,0.#", "0"},
        {0.05, "#,0.#", "0.1"},
        {999.96, "#,0.#", "1,000"},
        {-1234.56, "#,0.#", "-1,234.6"},
        {1234567, "#,##0,", "1,235"},
        {1234567890, "0,,", "1235"},
        {1234567, "0,0", "1,234,567"},
        {5, "0,000", "0,005"},
    });
}

// A negative section replaces the minus sign, but an empty one falls back to the first section and
// keeps it. The zero section is chosen after rounding, so 0.3 shows "zero". An "E" with no digit
// pattern after it is literal text.
TEST(TextFormatCustom, PercentSectionsLiteralsAndExponents) {
    ExpectTable({
        {0.5, "0%", "50%"},
        {0.1234, "0.0%", "12.3%"},
        {0.5, "0\xE2\x80\xB0", "500\xE2\x80\xB0"},
        {5, "0;(0)", "5"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);zero", "zero"},
        {0.3, "0;(0);zero", "zero"},
        {-5, "0;;zero", "-5"},
        {5, "0 'pts'", "5 pts"},
        {5, "\"x\"0", "x5"},
        {5, "\\#0", "#5"},
        {5, "0 ';' 0", "0 ; 5"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00123, "0.0e0", "1.2e-3"},
        {12345, "0.0E-0", "1.2E4"},
        {5, "0E", "5E"},
    });
}

}  // namespace
}  // namespace engine
