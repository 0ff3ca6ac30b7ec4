#pragma once
// The machinery behind platform/json/record.h; include that header, not this one.
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <system_error>

#include "platform/json/record_types.h"

namespace engine::json {

namespace detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// A record held by a shared pointer (lists of records that the game keeps handles on): written
// as the record itself, an empty pointer as the record's defaults, and read into a fresh record.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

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
// The whole file as text; nullopt with the reason when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path, std::string* error);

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
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value)
            Write(*value, out);
        else
            Write(typename T::element_type{}, out);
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
    } else if constexpr (IsSharedPtr<T>::value) {
        // Never leaves an empty pointer behind: a bad value gives a record of defaults.
        auto fresh = std::make_shared<typename T::element_type>();
        const bool ok = Read(in, *fresh, ctx, path);
        out = std::move(fresh);
        return ok;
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

namespace detail {

// ---- Text without the document tree ------------------------------------------------------------
// ToJsonText and FromJsonText go straight between records and text: building and walking an
// ordered_json tree costs several times more than the work itself for a save of 100 KB. The text
// written is byte for byte what DumpJson(ToJson(x)) writes, and reading gives what
// FromJson(ParseJson(text)) gives: anything unusual (a value of the wrong type, a Codec type, unknown
// members) is parsed into a document for just that value and handed to the tree reader above.

void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
// As the document writer writes a double (shortest digits, "1.0" for whole numbers).
void AppendDouble(std::string& out, double value);
// A quoted, escaped text; invalid UTF-8 becomes U+FFFD as in DumpJson.
void AppendString(std::string& out, std::string_view text);

template <class T>
void WriteText(const T& value, std::string& out);

template <class T>
void WriteRecordText(const T& record, std::string& out) {
    static_assert(UniqueNames(T::Fields()), "two fields of this record share a name");
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (!first) out += ',';
                    first = false;
                    AppendString(out, f.name);
                    out += ':';
                    WriteText(record.*(f.member), out);
                }(),
                ...);
        },
        kFieldsOf<T>);
    if constexpr (KeepsUnknown<T>) {
        for (const auto& [key, value] : (record.*(T::KeepUnknown())).members) {
            if (IsFieldName<T>(key)) continue;
            if (!first) out += ',';
            first = false;
            AppendString(out, key);
            out += ':';
            out += DumpJson(value);
        }
    }
    out += '}';
}

template <class T>
void WriteText(const T& value, std::string& out) {
    if constexpr (HasCodec<T>) {
        Value tree;
        Codec<T>::Write(value, tree);
        out += DumpJson(tree);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value)
            WriteText(*value, out);
        else
            WriteText(typename T::element_type{}, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        WriteText(static_cast<std::underlying_type_t<T>>(value), out);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            AppendInteger(out, value);
        } else {
            AppendUnsigned(out, value);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        AppendDouble(out, FloatToNumber(value));
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, FiniteOrZero(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                WriteText(static_cast<bool>(element), out);
            } else {
                WriteText(element, out);
            }
        }
        out += ']';
    } else if constexpr (IsDictionary<T>::value) {
        out += "{\"_keys\":[";
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            WriteText(k, out);
        }
        out += "],\"_values\":[";
        first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            WriteText(v, out);
        }
        out += "],\"_keyValues\":[]}";
    } else if constexpr (IsStringMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            AppendString(out, k);
            out += ':';
            WriteText(v, out);
        }
        out += '}';
    } else if constexpr (Record<T>) {
        WriteRecordText(value, out);
    } else {
        static_assert(
            kAlwaysFalse<T>,
            "engine::json cannot write this type: give it Fields() or specialise engine::json::Codec");
    }
}

// How a whole text scans before anything is read from it.
enum class Scan {
    Valid,     // strict JSON, read it directly
    Invalid,   // not JSON: the document parser gives the message
    NeedTree,  // JSON, but with numbers beyond a double's range: leave them to the document parser
    TooDeep,   // nested deeper than kMaxDepth: refused
};
Scan ScanText(std::string_view text);

// Reads a text that ScanText found Valid. Positions only move forward; every read starts at a
// value (whitespace skipped).
class TextReader {
public:
    explicit TextReader(std::string_view text);

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    char Peek() {
        SkipSpace();
        return p_ < end_ ? *p_ : '\0';
    }
    // Consumes `c` if it is next.
    bool Take(char c) {
        if (Peek() != c) return false;
        ++p_;
        return true;
    }
    const char* position() const { return p_; }
    void Rewind(const char* position) { p_ = position; }

    // Skips one value; answers where it began.
    const char* SkipValue();
    // Parses the value at the cursor into a document (for the tree reader) and moves past it.
    Value TakeTree();
    // Reads a quoted text (cursor on the quote).
    void ReadString(std::string& out);
    // A member key: a view of the text itself when there are no escapes, else decoded into `scratch`.
    std::string_view ReadKey(std::string& scratch);

    struct Number {
        bool integer = false;  // no fraction or exponent
        bool negative = false;
        const char* begin = nullptr;
        const char* end = nullptr;
    };
    // Scans the number at the cursor; false when the next value is not a number (cursor unmoved).
    bool TakeNumber(Number& number);

private:
    const char* p_;
    const char* end_;
};

template <class T>
bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path);

// The value is not what the fast reader expects: the tree reader decides, with its messages.
template <class T>
bool ReadViaTree(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    const Value tree = in.TakeTree();
    return Read(tree, out, ctx, path);
}

template <class T>
bool ReadIntegerText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    const char* start = in.position();
    TextReader::Number number;
    if (in.TakeNumber(number) && number.integer) {
        const char* digits = number.begin + (number.negative ? 1 : 0);
        if (number.end - digits <= 18) {
            // Up to 18 digits cannot overflow 64 bits: add them up directly, it is most of the work.
            std::int64_t value = 0;
            for (const char* d = digits; d < number.end; ++d) value = value * 10 + (*d - '0');
            if (number.negative) value = -value;
            if (std::in_range<T>(value)) {
                out = static_cast<T>(value);
                return true;
            }
        } else if (number.negative) {
            std::int64_t value = 0;
            const auto r = std::from_chars(number.begin, number.end, value);
            if (r.ec == std::errc() && std::in_range<T>(value)) {
                out = static_cast<T>(value);
                return true;
            }
        } else {
            std::uint64_t value = 0;
            const auto r = std::from_chars(number.begin, number.end, value);
            if (r.ec == std::errc() && std::in_range<T>(value)) {
                out = static_cast<T>(value);
                return true;
            }
        }
    }
    in.Rewind(start);
    return ReadViaTree(in, out, ctx, path);
}

template <class T>
bool ReadFloatingText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    const char* start = in.position();
    TextReader::Number number;
    if (in.TakeNumber(number)) {
        // Whole numbers go through the integer the parser would make of them ("-0" is 0, not -0.0).
        double value = 0;
        bool converted = false;
        if (number.integer) {
            if (number.negative) {
                std::int64_t whole = 0;
                converted = std::from_chars(number.begin, number.end, whole).ec == std::errc();
                value = static_cast<double>(whole);
            } else {
                std::uint64_t whole = 0;
                converted = std::from_chars(number.begin, number.end, whole).ec == std::errc();
                value = static_cast<double>(whole);
            }
        }
        if (!converted) converted = std::from_chars(number.begin, number.end, value).ec == std::errc();
        if (converted) {
            if constexpr (std::is_same_v<T, float>) {
                const auto narrow = static_cast<float>(value);
                if (!std::isinf(narrow)) {
                    out = narrow;
                    return true;
                }
            } else {
                out = value;
                return true;
            }
        }
    }
    in.Rewind(start);
    return ReadViaTree(in, out, ctx, path);
}

template <class T>
constexpr auto kNamesOf = std::apply(
    [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, kFieldsOf<T>);

template <class T, class F, size_t... I>
void VisitField(size_t index, F&& visit, std::index_sequence<I...>) {
    ((index == I ? (visit(std::get<I>(kFieldsOf<T>)), 0) : 0), ...);
}

template <class T>
bool ReadRecordText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    static_assert(UniqueNames(T::Fields()), "two fields of this record share a name");
    if (in.Peek() != '{') return ReadViaTree(in, out, ctx, path);
    in.Take('{');
    if constexpr (KeepsUnknown<T>) (out.*(T::KeepUnknown())).members.clear();
    constexpr auto& names = kNamesOf<T>;
    constexpr size_t kCount = names.size();
    size_t cursor = 0;
    std::string scratch;
    if (in.Take('}')) return true;
    do {
        in.Peek();
        const std::string_view key = in.ReadKey(scratch);
        in.Take(':');
        // Texts we wrote list the fields in order: try the next one first.
        size_t index = kCount;
        if (cursor < kCount && names[cursor] == key) {
            index = cursor;
        } else {
            for (size_t i = 0; i < kCount; ++i) {
                if (names[i] == key) {
                    index = i;
                    break;
                }
            }
        }
        if (index < kCount) {
            cursor = index + 1;
            VisitField<T>(
                index,
                [&](const auto& f) {
                    const Path here{path, f.name, 0};
                    ReadText(in, out.*(f.member), ctx, &here);
                },
                std::make_index_sequence<kCount>{});
        } else if constexpr (KeepsUnknown<T>) {
            auto& members = (out.*(T::KeepUnknown())).members;
            std::string name(key);
            Value value = in.TakeTree();
            // A repeated member keeps its first place and its last value, as the document parser does.
            auto it =
                std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
            if (it != members.end()) {
                it->second = std::move(value);
            } else {
                members.emplace_back(std::move(name), std::move(value));
            }
        } else {
            in.SkipValue();
        }
    } while (in.Take(','));
    in.Take('}');
    return true;
}

template <class T>
bool ReadDictionaryText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    const char* start = in.position();
    if (in.Peek() != '{') return ReadViaTree(in, out, ctx, path);
    // First find where each key and value lies, then pair them as the tree reader does.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    bool hasKeys = false;
    bool hasValues = false;
    bool plain = true;  // both arrays (when present) are lists and neither repeats
    std::string scratch;
    in.Take('{');
    if (!in.Take('}')) {
        do {
            in.Peek();
            const std::string_view key = in.ReadKey(scratch);
            in.Take(':');
            std::vector<const char*>* spans = nullptr;
            if (key == "_keys") {
                plain = plain && !hasKeys;
                hasKeys = true;
                spans = &keys;
            } else if (key == "_values") {
                plain = plain && !hasValues;
                hasValues = true;
                spans = &values;
            }
            if (spans && in.Peek() == '[') {
                in.Take('[');
                if (!in.Take(']')) {
                    do {
                        spans->push_back(in.SkipValue());
                    } while (in.Take(','));
                    in.Take(']');
                }
            } else {
                if (spans) plain = false;
                in.SkipValue();
            }
        } while (in.Take(','));
        in.Take('}');
    }
    if (!plain) {
        in.Rewind(start);
        return ReadViaTree(in, out, ctx, path);
    }
    if (!hasKeys && !hasValues) return true;  // like an absent field: keep what is there
    const char* after = in.position();
    const size_t count = std::min(keys.size(), values.size());
    if (keys.size() != values.size()) {
        ctx.Report(path, std::to_string(keys.size()) + " keys but " + std::to_string(values.size()) +
                             " values; reading the first " + std::to_string(count) + " pairs");
    }
    const Path keysPath{path, "_keys", 0};
    const Path valuesPath{path, "_values", 0};
    T dictionary;
    dictionary.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Path keyPath{&keysPath, {}, i};
        typename T::key_type key{};
        in.Rewind(keys[i]);
        using K = typename T::key_type;
        bool keyRead = false;
        if constexpr (std::is_same_v<K, std::string>) {
            if (in.Peek() == '"') {
                in.ReadString(key);
                keyRead = true;
            }
        } else {
            TextReader::Number number;
            const char* at = in.position();
            if (in.TakeNumber(number) && number.integer) {
                in.Rewind(at);
                keyRead = ReadText(in, key, ctx, &keyPath);
                if (!keyRead) continue;
            } else {
                in.Rewind(at);
            }
        }
        if (!keyRead) {
            const Value tree = in.TakeTree();
            if (!ReadKey(tree, key, ctx, &keyPath)) continue;
        }
        const Path valuePath{&valuesPath, {}, i};
        typename T::mapped_type value{};
        in.Rewind(values[i]);
        ReadText(in, value, ctx, &valuePath);
        if (!dictionary.Add(key, std::move(value)))
            ctx.Report(&keyPath, "repeats an earlier key; keeping the first");
    }
    in.Rewind(after);
    out = std::move(dictionary);
    return true;
}

template <class T>
bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    if constexpr (HasCodec<T> || IsStringMap<T>::value) {
        return ReadViaTree(in, out, ctx, path);
    } else if constexpr (IsSharedPtr<T>::value) {
        auto fresh = std::make_shared<typename T::element_type>();
        const bool ok = ReadText(in, *fresh, ctx, path);
        out = std::move(fresh);
        return ok;
    } else if constexpr (std::is_same_v<T, bool>) {
        const char c = in.Peek();
        if (c == 't' || c == 'f') {
            in.SkipValue();
            out = c == 't';
            return true;
        }
        return ReadViaTree(in, out, ctx, path);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadText(in, number, ctx, path)) return false;
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadIntegerText(in, out, ctx, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadFloatingText(in, out, ctx, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.Peek() != '"') return ReadViaTree(in, out, ctx, path);
        in.ReadString(out);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (in.Peek() != '[') return ReadViaTree(in, out, ctx, path);
        in.Take('[');
        T list;
        if (!in.Take(']')) {
            size_t i = 0;
            do {
                const Path here{path, {}, i++};
                if constexpr (std::is_same_v<typename T::value_type, bool>) {
                    bool element = false;
                    ReadText(in, element, ctx, &here);
                    list.push_back(element);
                } else {
                    list.emplace_back();
                    ReadText(in, list.back(), ctx, &here);
                }
            } while (in.Take(','));
            in.Take(']');
        }
        out = std::move(list);
        return true;
    } else if constexpr (IsDictionary<T>::value) {
        return ReadDictionaryText(in, out, ctx, path);
    } else if constexpr (Record<T>) {
        return ReadRecordText(in, out, ctx, path);
    } else {
        static_assert(
            kAlwaysFalse<T>,
            "engine::json cannot read this type: give it Fields() or specialise engine::json::Codec");
        return false;
    }
}

}  // namespace detail

}  // namespace engine::json
