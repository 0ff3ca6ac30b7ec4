#pragma once
// The machinery behind platform/json/record.h (the value types themselves are in record_values.h);
// include record.h, not this header.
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

// ---- Text without the document tree ------------------------------------------------------------
// ToJsonText and FromJsonText go straight between records and text: building and walking an
// ordered_json tree costs several times more than the work itself for a save of 100 KB. The text
// written is byte for byte what DumpJson(ToJson(x)) writes, and reading gives what
// FromJson(ParseJson(text)) gives: anything unusual (a value of the wrong type, a Codec type, unknown
// members) is parsed into a document for just that value and handed to the tree reader.

void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
// As the document writer writes a double (shortest digits, "1.0" for whole numbers).
void AppendDouble(std::string& out, double value);
// A quoted, escaped text; invalid UTF-8 becomes U+FFFD as in DumpJson.
void AppendString(std::string& out, std::string_view text);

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
    // The commonest number of a save: a whole number of at most 18 digits (which cannot overflow),
    // read in the same pass that scans it. False, with the cursor unmoved, for anything else.
    bool TakeSmallInteger(std::int64_t& value) {
        SkipSpace();
        const char* p = p_;
        const bool negative = p < end_ && *p == '-';
        if (negative) ++p;
        const char* digits = p;
        std::int64_t sum = 0;
        while (p < end_ && *p >= '0' && *p <= '9' && p - digits < 18) sum = sum * 10 + (*p++ - '0');
        if (p == digits || (p < end_ && (*p == '.' || *p == 'e' || *p == 'E' || (*p >= '0' && *p <= '9'))))
            return false;
        value = negative ? -sum : sum;
        p_ = p;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

template <class T>
constexpr auto kNamesOf = std::apply(
    [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, kFieldsOf<T>);

template <class T, class F, size_t... I>
void VisitField(size_t index, F&& visit, std::index_sequence<I...>) {
    ((index == I ? (visit(std::get<I>(kFieldsOf<T>)), 0) : 0), ...);
}

}  // namespace detail

}  // namespace engine::json
