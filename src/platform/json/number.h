#pragma once
// A number of a document from outside the program as T, through CheckedNumber (see
// platform/core/checked_number.h): nothing when the value is no number, not whole where T is an
// integer, not finite, or outside [lo, hi]. Works on any document type (Value, nlohmann::json).
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/checked_number.h"

namespace engine::json {

template <class T, class Document>
std::optional<T> NumberAs(const Document& value, T lo = std::numeric_limits<T>::lowest(),
                          T hi = std::numeric_limits<T>::max()) {
    if (value.is_number_unsigned()) return CheckedNumber<T>(value.template get<std::uint64_t>(), lo, hi);
    if (value.is_number_integer()) return CheckedNumber<T>(value.template get<std::int64_t>(), lo, hi);
    if (value.is_number_float()) return CheckedNumber<T>(value.template get<double>(), lo, hi);
    return std::nullopt;
}

}  // namespace engine::json
