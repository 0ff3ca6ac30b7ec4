#pragma once
// JSON records: the save, the gift box, reward records and the content tables.
//
// A record declares its saved fields once, by name and in order; that one list gives both writing
// and reading. Records are written as objects with the field names as keys in declaration order.
//
//     #include "platform/json/record.h"
//
//     struct RewardData {
//         int amount = 0;
//         static constexpr auto Fields() {
//             using engine::json::Field;
//             return std::tuple{Field("amount", &RewardData::amount)};
//         }
//     };
//
//     struct FacilityData {
//         std::string key;
//         int level = 0;
//         std::vector<int> favoriteSlots;
//         FacilityKind kind = FacilityKind::Shop;               // written as its number
//         RewardData reward;                                    // any type with Fields()
//         engine::SerializableDictionary<std::string, int> stock;
//         engine::json::UnknownMembers unknown;                 // optional, see KeepUnknown
//
//         static constexpr auto Fields() {
//             using engine::json::Field;
//             return std::tuple{Field("key", &FacilityData::key), Field("level", &FacilityData::level),
//                               Field("favoriteSlots", &FacilityData::favoriteSlots),
//                               Field("kind", &FacilityData::kind), Field("reward", &FacilityData::reward),
//                               Field("stock", &FacilityData::stock)};
//         }
//         // Optional: members of the text that are not fields are kept here and written back after
//         // the fields, so a save written by a newer version of the game loses nothing.
//         static constexpr auto KeepUnknown() { return &FacilityData::unknown; }
//     };
//
//     std::string text = engine::json::ToJsonText(facility);   // {"key":"...","level":3,...}
//     FacilityData loaded;
//     engine::json::ReadResult r = engine::json::FromJsonText(text, loaded, "facility");
//     if (!r.ok) { /* r.error says why; `loaded` is as it was */ }
//
// Supported field types: bool, every integer type (int32, int64 ... read back exactly, range
// checked), float and double (shortest digits that read back the same), std::string, enumerations
// (as their numbers), std::vector of any supported type (vectors of records, vectors of vectors),
// records (any type with Fields()), engine::SerializableDictionary<K, V> (K a text, integer or
// enumeration), std::map<std::string, V> (an object keyed by the map's keys), and any type with a
// specialisation of engine::json::Codec (see below). A derived record lists its base's fields with
// std::tuple_cat(Base::Fields(), std::tuple{...}).
//
// Writing never writes null: an empty text is "", an empty list [], a record an object of its
// values. A float or double that is not finite (no JSON form) is written as 0, with a warning.
//
// Reading goes onto the record as it stands, so read into a freshly constructed record:
//   - keys absent from the text keep the constructed defaults; unknown keys are ignored (or kept,
//     see KeepUnknown);
//   - a value of the wrong type (a text where an integer is wanted, 2.5 for an int, null, a number
//     out of the field's range) is logged as an error naming the field (e.g. "facilities[2].level")
//     and that field keeps its default; the rest of the record still reads. ReadResult::fieldErrors
//     counts them. A bad element of a list keeps the element's default so later elements keep their
//     positions;
//   - malformed text, or a top-level value of the wrong kind, gives ok == false with the reason in
//     `error` (also logged), and the record is left as it was.
// No exception leaves these functions for bad input.
//
// Types of your own (a date written as a text, say) get a specialisation:
//     template <> struct engine::json::Codec<MyDate> {
//         static void Write(const MyDate& v, engine::json::Value& out) { out = v.ToText(); }
//         // False with a short reason leaves `v` untouched; the reader logs it with the field name.
//         static bool Read(const engine::json::Value& in, MyDate& v, std::string& error);
//     };
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/serializable_dictionary.h"

namespace engine::json {

// A JSON document whose objects keep their members in order.
using Value = nlohmann::ordered_json;

// One saved field of record C: its key in the text and the member it reads and writes.
template <class C, class T>
struct Field {
    std::string_view name;
    T C::*member;
    constexpr Field(std::string_view fieldName, T C::*fieldMember) : name(fieldName), member(fieldMember) {}
};

// The members of a record's text that are not among its fields, in the order they came.
struct UnknownMembers {
    std::vector<std::pair<std::string, Value>> members;

    bool empty() const { return members.empty(); }
    size_t size() const { return members.size(); }
    void Clear() { members.clear(); }
    const Value* Find(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
    friend bool operator==(const UnknownMembers&, const UnknownMembers&) = default;
};

struct ReadResult {
    // The text was JSON of the right kind and has been read (field errors may still have occurred).
    bool ok = false;
    // Why it could not be read, with the parser's message; empty when ok.
    std::string error;
    // Values of the wrong type that kept their defaults (each one logged).
    int fieldErrors = 0;
    explicit operator bool() const { return ok; }
};

// Customisation point for types of your own; see the top of this file.
template <class T>
struct Codec {};

// Parses text; nullopt (with the parser's message in *error) when it is not valid JSON.
std::optional<Value> ParseJson(std::string_view text, std::string* error = nullptr);
// Reads and parses a file; nullopt with the reason when it cannot be read or parsed.
std::optional<Value> ParseJsonFile(const std::string& path, std::string* error = nullptr);
// Text of a value: compact (indent < 0) or indented. Never throws: invalid UTF-8 in a text
// is written as U+FFFD.
std::string DumpJson(const Value& value, int indent = -1);

namespace detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V>
struct IsDictionary<SerializableDictionary<K, V>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
concept HasCodec = requires(const T& value, Value& out, const Value& in, T& target, std::string& error) {
    Codec<T>::Write(value, out);
    { Codec<T>::Read(in, target, error) } -> std::same_as<bool>;
};

template <class T>
concept Record = requires {
    T::Fields();
};

template <class T>
concept KeepsUnknown = Record<T> && requires {
    { T::KeepUnknown() } -> std::convertible_to<UnknownMembers T::*>;
};

template <class T>
inline constexpr auto kFieldsOf = T::Fields();

template <class Tuple>
constexpr bool UniqueNames(const Tuple& fields) {
    return std::apply(
        [](const auto&... f) {
            if constexpr (sizeof...(f) < 2) {
                return true;
            } else {
                const std::string_view names[] = {f.name...};
                for (size_t i = 0; i < sizeof...(f); ++i)
                    for (size_t j = i + 1; j < sizeof...(f); ++j)
                        if (names[i] == names[j]) return false;
                return true;
            }
        },
        fields);
}

template <class T>
bool IsFieldName(std::string_view key) {
    return std::apply([&](const auto&... f) { return ((f.name == key) || ...); }, kFieldsOf<T>);
}

// Where a value sits in the document, for error messages: a chain of keys and indices kept on the
// stack, turned into text ("facilities[2].level") only when something is wrong.
struct Path {
    const Path* parent = nullptr;
    std::string_view key;  // empty: `index` is used
    size_t index = 0;
};
std::string PathText(const Path* path);

class ReadContext {
public:
    explicit ReadContext(std::string_view label) : label_(label) {}
    // Logs a rejected value and counts it; always answers false so readers can `return Fail(...)`.
    // `outcome` says what happens instead (default: the field keeps its default).
    bool Fail(const Path* path, std::string_view expected, const Value& found, std::string_view outcome = {});
    // Logs and counts a problem described in full.
    bool Report(const Path* path, std::string_view problem);
    int errors() const { return errors_; }
    const std::string& lastError() const { return lastError_; }
    std::string_view label() const { return label_; }

private:
    std::string_view label_;
    int errors_ = 0;
    std::string lastError_;
};

// The double that writes a float with the float's own shortest digits (0.1f as 0.1) yet reads back
// as exactly that float.
double FloatToNumber(float value);
double FiniteOrZero(double value);
void LogReadFailure(std::string_view label, std::string_view error);

template <class T>
void Write(const T& value, Value& out);
template <class T>
bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path);

template <class T>
void WriteRecord(const T& record, Value& out) {
    static_assert(UniqueNames(T::Fields()), "two fields of this record share a name");
    out = Value::object();
    auto& obj = out.get_ref<Value::object_t&>();
    constexpr size_t kCount = std::tuple_size_v<std::decay_t<decltype(kFieldsOf<T>)>>;
    if constexpr (KeepsUnknown<T>) {
        obj.reserve(kCount + (record.*(T::KeepUnknown())).members.size());
    } else {
        obj.reserve(kCount);
    }
    // Names are unique (checked above), so members go straight to the end without a lookup.
    std::apply(
        [&](const auto&... f) {
            ((obj.emplace_back(std::string(f.name), Value()), Write(record.*(f.member), obj.back().second)),
             ...);
        },
        kFieldsOf<T>);
    if constexpr (KeepsUnknown<T>) {
        for (const auto& [key, value] : (record.*(T::KeepUnknown())).members)
            if (!IsFieldName<T>(key)) obj.emplace_back(key, value);
    }
}

// Finds a member, trying first the one after the last found: texts we wrote are in field order.
inline const Value* FindMember(const Value::object_t& obj, std::string_view name, size_t& cursor) {
    const size_t n = obj.size();
    if (cursor < n && obj.begin()[cursor].first == name) return &obj.begin()[cursor++].second;
    for (size_t i = 0; i < n; ++i) {
        if (obj.begin()[i].first == name) {
            cursor = i + 1;
            return &obj.begin()[i].second;
        }
    }
    return nullptr;
}

template <class T>
bool ReadRecord(const Value& in, T& out, ReadContext& ctx, const Path* path) {
    static_assert(UniqueNames(T::Fields()), "two fields of this record share a name");
    if (!in.is_object()) return ctx.Fail(path, "an object", in);
    const auto& obj = in.get_ref<const Value::object_t&>();
    size_t cursor = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (const Value* member = FindMember(obj, f.name, cursor)) {
                        const Path here{path, f.name, 0};
                        Read(*member, out.*(f.member), ctx, &here);
                    }
                }(),
                ...);
        },
        kFieldsOf<T>);
    if constexpr (KeepsUnknown<T>) {
        auto& unknown = out.*(T::KeepUnknown());
        unknown.members.clear();
        for (const auto& [key, value] : obj)
            if (!IsFieldName<T>(key)) unknown.members.emplace_back(key, value);
    }
    return true;
}

template <class T>
void Write(const T& value, Value& out) {
    if constexpr (HasCodec<T>) {
        Codec<T>::Write(value, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        Write(static_cast<std::underlying_type_t<T>>(value), out);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<std::int64_t>(value);
        } else {
            out = static_cast<std::uint64_t>(value);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        out = FloatToNumber(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out = FiniteOrZero(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (IsVector<T>::value) {
        out = Value::array();
        auto& arr = out.get_ref<Value::array_t&>();
        arr.reserve(value.size());
        for (const auto& element : value) {
            arr.emplace_back();
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                Write(static_cast<bool>(element), arr.back());
            } else {
                Write(element, arr.back());
            }
        }
    } else if constexpr (IsDictionary<T>::value) {
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(3);
        obj.emplace_back("_keys", Value::array());
        obj.emplace_back("_values", Value::array());
        obj.emplace_back("_keyValues", Value::array());
        auto& keys = obj.begin()[0].second.template get_ref<Value::array_t&>();
        auto& values = obj.begin()[1].second.template get_ref<Value::array_t&>();
        keys.reserve(value.size());
        values.reserve(value.size());
        for (const auto& [k, v] : value) {
            keys.emplace_back();
            Write(k, keys.back());
            values.emplace_back();
            Write(v, values.back());
        }
    } else if constexpr (IsStringMap<T>::value) {
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(value.size());
        for (const auto& [k, v] : value) {
            obj.emplace_back(k, Value());
            Write(v, obj.back().second);
        }
    } else if constexpr (Record<T>) {
        WriteRecord(value, out);
    } else {
        static_assert(
            kAlwaysFalse<T>,
            "engine::json cannot write this type: give it Fields() or specialise engine::json::Codec");
    }
}

template <class T>
bool ReadInteger(const Value& in, T& out, ReadContext& ctx, const Path* path) {
    if (!in.is_number_integer()) return ctx.Fail(path, "an integer", in);
    if (in.is_number_unsigned()) {
        const auto number = in.get<std::uint64_t>();
        if (!std::in_range<T>(number)) return ctx.Fail(path, "a number in the field's range", in);
        out = static_cast<T>(number);
    } else {
        const auto number = in.get<std::int64_t>();
        if (!std::in_range<T>(number)) return ctx.Fail(path, "a number in the field's range", in);
        out = static_cast<T>(number);
    }
    return true;
}

// A dictionary key: texts, integers and enumerations; a bad one drops its pair.
template <class K>
bool ReadKey(const Value& in, K& out, ReadContext& ctx, const Path* path) {
    static_assert(std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>,
                  "dictionary keys are texts, integers or enumerations");
    if constexpr (std::is_same_v<K, std::string>) {
        if (!in.is_string()) return ctx.Fail(path, "a text", in, "skipping the pair");
        out = in.get_ref<const std::string&>();
        return true;
    } else {
        if (!in.is_number_integer()) return ctx.Fail(path, "an integer", in, "skipping the pair");
        return Read(in, out, ctx, path);
    }
}

template <class T>
bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
    if constexpr (HasCodec<T>) {
        std::string problem;
        if (!Codec<T>::Read(in, out, problem))
            return ctx.Report(path, (problem.empty() ? std::string("unreadable value") : problem) +
                                        "; keeping the default");
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return ctx.Fail(path, "true or false", in);
        out = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!Read(in, number, ctx, path)) return false;
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(in, out, ctx, path);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!in.is_number()) return ctx.Fail(path, "a number", in);
        const auto number = static_cast<float>(in.get<double>());
        if (std::isinf(number)) return ctx.Fail(path, "a number in the range of a float", in);
        out = number;
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!in.is_number()) return ctx.Fail(path, "a number", in);
        out = in.get<double>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) return ctx.Fail(path, "a text", in);
        out = in.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) return ctx.Fail(path, "a list", in);
        const auto& arr = in.get_ref<const Value::array_t&>();
        T list;
        list.reserve(arr.size());
        for (size_t i = 0; i < arr.size(); ++i) {
            const Path here{path, {}, i};
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool element = false;
                Read(arr[i], element, ctx, &here);
                list.push_back(element);
            } else {
                list.emplace_back();
                Read(arr[i], list.back(), ctx, &here);
            }
        }
        out = std::move(list);
        return true;
    } else if constexpr (IsDictionary<T>::value) {
        if (!in.is_object()) return ctx.Fail(path, "an object with _keys and _values", in);
        const auto keysIt = in.find("_keys");
        const auto valuesIt = in.find("_values");
        const bool hasKeys = keysIt != in.end();
        const bool hasValues = valuesIt != in.end();
        if (!hasKeys && !hasValues) return true;  // like an absent field: keep what is there
        static const Value kEmpty = Value::array();
        const Value& keys = hasKeys ? *keysIt : kEmpty;
        const Value& values = hasValues ? *valuesIt : kEmpty;
        const Path keysPath{path, "_keys", 0};
        const Path valuesPath{path, "_values", 0};
        if (!keys.is_array()) return ctx.Fail(&keysPath, "a list", keys);
        if (!values.is_array()) return ctx.Fail(&valuesPath, "a list", values);
        const size_t count = std::min(keys.size(), values.size());
        if (keys.size() != values.size()) {
            ctx.Report(path, std::to_string(keys.size()) + " keys but " + std::to_string(values.size()) +
                                 " values; reading the first " + std::to_string(count) + " pairs");
        }
        T dictionary;
        dictionary.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const Path keyPath{&keysPath, {}, i};
            typename T::key_type key{};
            if (!ReadKey(keys[i], key, ctx, &keyPath)) continue;
            const Path valuePath{&valuesPath, {}, i};
            typename T::mapped_type value{};
            Read(values[i], value, ctx, &valuePath);
            if (!dictionary.Add(key, std::move(value)))
                ctx.Report(&keyPath, "repeats an earlier key; keeping the first");
        }
        out = std::move(dictionary);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!in.is_object()) return ctx.Fail(path, "an object", in);
        T map;
        for (const auto& [key, value] : in.get_ref<const Value::object_t&>()) {
            const Path here{path, key, 0};
            typename T::mapped_type element{};
            Read(value, element, ctx, &here);
            map.emplace(key, std::move(element));
        }
        out = std::move(map);
        return true;
    } else if constexpr (Record<T>) {
        return ReadRecord(in, out, ctx, path);
    } else {
        static_assert(
            kAlwaysFalse<T>,
            "engine::json cannot read this type: give it Fields() or specialise engine::json::Codec");
        return false;
    }
}

}  // namespace detail

// The value of a record (or of any supported type) as a JSON document.
template <class T>
Value ToJson(const T& value) {
    Value out;
    detail::Write(value, out);
    return out;
}

// Compact JSON text of a record (or of any supported type).
template <class T>
std::string ToJsonText(const T& value) {
    return DumpJson(ToJson(value));
}

// Reads a document into `out` (a record, a list of records, any supported type). `label` names the
// document in log messages ("savedata", "FacilityTable").
template <class T>
ReadResult FromJson(const Value& in, T& out, std::string_view label = {}) {
    ReadResult result;
    detail::ReadContext ctx(label);
    if (!detail::Read(in, out, ctx, nullptr)) {
        result.error = ctx.lastError();
        return result;
    }
    result.ok = true;
    result.fieldErrors = ctx.errors();
    return result;
}

// Parses text and reads it into `out`; malformed text leaves `out` as it was.
template <class T>
ReadResult FromJsonText(std::string_view text, T& out, std::string_view label = {}) {
    std::string error;
    std::optional<Value> value = ParseJson(text, &error);
    if (!value) {
        ReadResult result;
        result.error = std::move(error);
        detail::LogReadFailure(label, result.error);
        return result;
    }
    return FromJson(*value, out, label);
}

// Reads a JSON file (a content table, say) into `out`.
template <class T>
ReadResult FromJsonFile(const std::string& path, T& out, std::string_view label = {}) {
    std::string error;
    std::optional<Value> value = ParseJsonFile(path, &error);
    if (!value) {
        ReadResult result;
        result.error = std::move(error);
        detail::LogReadFailure(label.empty() ? std::string_view(path) : label, result.error);
        return result;
    }
    return FromJson(*value, out, label.empty() ? std::string_view(path) : label);
}

// For game code that walks a document by hand: the member `key` of object `obj` read as T;
// `fallback` when absent (silently) or of the wrong type (logged, naming the key).
template <class T>
T ValueOr(const Value& obj, std::string_view key, T fallback, std::string_view label = {}) {
    if (!obj.is_object()) return fallback;
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    detail::ReadContext ctx(label);
    const detail::Path here{nullptr, key, 0};
    T value = fallback;
    if (!detail::Read(*it, value, ctx, &here)) return fallback;
    return value;
}

}  // namespace engine::json
