#pragma once
// The game's text formatting: patterns with numbered placeholders for the texts of the string table
// and the interface, in one culture for every language (group separator ",", decimal mark ".",
// percent "n %" as in "50 %", negatives "-n"), so an amount reads the same in every language.
//
//   Format("{0}/{1}", 3, 5)          -> "3/5"
//   Format("{0:N0} gold", 1234567)   -> "1,234,567 gold"
//   Format("{0,5}|{1,-4}|", 42, "a") -> "   42|a   |"
//   Format("{{literal}}")            -> "{literal}"
//
// Placeholders: "{index[,alignment][:format]}" (spaces allowed after the index and around the
// alignment). Positive alignment pads on the left, negative on the right, counted in characters
// (code points), at most 10000.
//
// Number formats (ints, int64, unsigned, double, float):
//   standard  D[n] (integers only, zero-padded), F[n], N[n] (grouped), P[n] (x100, " %"), E[n], G[n];
//             n is 0..99, the default 2 for F/N/P, 6 for E. Lower case works the same (e: "1.5e+003").
//   custom    "0" digit or zero, "#" digit if any, "." decimal mark, "," grouping (or, right before the
//             decimal mark or at the end, division by 1000), "%" x100, "E0"/"E+0" exponent,
//             'quoted' and \escaped literals, up to three ";" sections (positive;negative;zero).
//   ""        the general form: G15 for doubles, G7 for floats, all digits of integers.
// Rounding: halves go away from zero on the decimal digits. Doubles are first written with 15
// significant digits (floats 7), then rounded, so 1.005 with "F2" is "1.01" and 2.5 with "0" is "3":
// the digits a player reads, not the binary value's. A value that rounds to zero shows no minus sign.
// NaN, infinities: "NaN", "Infinity", "-Infinity".
//
// Other arguments: bool "True"/"False"; texts as they are (a format is ignored); DateTime in the date formats of date_text.h (no format: FormatDateTime's fixed form);
// TimeSpan "c"/"g"/"G" (no format: "[-][d.]hh:mm:ss[.fffffff]").
//
// Never throws. A placeholder without an argument, an unparsable placeholder, a format the value
// cannot take ("D2" of a double) and stray braces stay in the output as they were written, and an
// error is logged once per pattern text.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/datetime.h"

namespace engine {

namespace format_detail {
template <class T>
concept SignedNumber = std::signed_integral<T> && !std::same_as<T, char>;
template <class T>
concept UnsignedNumber = std::unsigned_integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;
}  // namespace format_detail

class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, double, float, bool, std::string, DateTime, TimeSpan>;

    template <format_detail::SignedNumber T>
    FormatArg(T v) : value_(static_cast<int64_t>(v)) {}
    template <format_detail::UnsignedNumber T>
    FormatArg(T v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(char c) : value_(std::string(1, c)) {}
    FormatArg(const char* s) : value_(std::string(s ? s : "")) {}
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(std::string&& s) : value_(std::move(s)) {}
    FormatArg(DateTime v) : value_(v) {}
    FormatArg(TimeSpan v) : value_(v) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};

std::string Format(std::string_view pattern, std::span<const FormatArg> args);
inline std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    return Format(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}
template <class T>
concept FormatArgument = std::is_constructible_v<FormatArg, const T&>;

template <FormatArgument... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(pattern, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return Format(pattern, std::span<const FormatArg>(list));
    }
}

// One value in one format ("N0", "P1", "#,0.#", "D2"), as a placeholder with that format shows it. A format the
// value cannot take logs an error (once per format text) and gives the value's general form.
std::string FormatNumber(const FormatArg& value, std::string_view format = {});

}  // namespace engine
