#pragma once
// The one conversion of a number read from outside the program (a save, a file of the data folder,
// a content table, an answer) into the type the game holds it in. A plain cast of 1e300 to an int,
// or of a double beyond a float's range to a float, has no defined result; this answers nothing
// instead, and the caller logs and keeps its default.
//
//     if (auto rows = engine::CheckedNumber<int>(value, 1, 64)) song.rowsPerBeat = *rows;
//     else Log::Error("rowsPerBeat is not a whole number from 1 to 64");
//
// An integer type takes whole finite numbers within [lo, hi] only; a float or double takes finite
// numbers within [lo, hi] (both default to the whole range of the type).
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

template <class T, class N>
std::optional<T> CheckedNumber(N value, T lo = std::numeric_limits<T>::lowest(),
                               T hi = std::numeric_limits<T>::max()) {
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<N> && !std::is_same_v<T, bool>,
                  "CheckedNumber converts numbers to numbers");
    if constexpr (std::is_integral_v<N>) {
        if constexpr (std::is_integral_v<T>) {
            if (!std::in_range<T>(value)) return std::nullopt;
            const T converted = static_cast<T>(value);
            if (converted < lo || converted > hi) return std::nullopt;
            return converted;
        } else {
            return CheckedNumber<T>(static_cast<long double>(value), lo, hi);
        }
    } else {
        if (!std::isfinite(value)) return std::nullopt;
        if constexpr (std::is_integral_v<T>) {
            if (std::trunc(value) != value) return std::nullopt;
            // 2^63 and 2^64 are exact in every floating type; the value is whole, so below them it
            // converts exactly.
            constexpr long double kTwo63 = 9223372036854775808.0L;
            const long double whole = static_cast<long double>(value);
            if constexpr (std::is_signed_v<T>) {
                if (whole < -kTwo63 || whole >= kTwo63) return std::nullopt;
                return CheckedNumber<T>(static_cast<std::int64_t>(whole), lo, hi);
            } else {
                if (whole < 0 || whole >= kTwo63 * 2) return std::nullopt;
                return CheckedNumber<T>(static_cast<std::uint64_t>(whole), lo, hi);
            }
        } else {
            const long double wide = static_cast<long double>(value);
            if (wide < static_cast<long double>(lo) || wide > static_cast<long double>(hi)) return std::nullopt;
            return static_cast<T>(value);
        }
    }
}

}  // namespace engine
