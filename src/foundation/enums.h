#pragma once
// Enumeration values by name: the tables of the game name enumeration values in text, and tab and
// category lists walk every value of an enumeration. Each enumeration that is read by name
// specialises EnumInfo<E> with its values and names:
//
//   template <> struct EnumInfo<Grade> {
//       static constexpr std::pair<Grade, const char*> values[] = {{Grade::None, "None"}, ...};
//   };
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

template <class E>
struct EnumInfo;

class Enums {
public:
    // The value whose name equals `value`, case ignored; nothing for a name that is no member.
    template <class E>
    static std::optional<E> Parse(std::string_view value) {
        for (const auto& [v, name] : EnumInfo<E>::values)
            if (EqualsIgnoreCase(name, value)) return v;
        return std::nullopt;
    }

    // Every value, in ascending order of the values taken as unsigned numbers (so None -1 comes last).
    template <class E>
    static std::vector<E> Get() {
        std::vector<E> out;
        for (const auto& entry : EnumInfo<E>::values) out.push_back(entry.first);
        using U = std::make_unsigned_t<std::underlying_type_t<E>>;
        std::stable_sort(out.begin(), out.end(),
                         [](E a, E b) { return static_cast<U>(a) < static_cast<U>(b); });
        return out;
    }

    // The value's name; its number as text when it has none.
    template <class E>
    static std::string Name(E value) {
        for (const auto& [v, name] : EnumInfo<E>::values)
            if (v == value) return name;
        return std::to_string(static_cast<int64_t>(value));
    }

    template <class E>
    static bool IsDefined(E value) {
        for (const auto& entry : EnumInfo<E>::values)
            if (entry.first == value) return true;
        return false;
    }

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};
