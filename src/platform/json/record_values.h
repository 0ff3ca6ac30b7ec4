/*
 * Picks one ValueType specialisation per C++ type at compile time and runs all conversion through
 * it. The free functions Write, Read, WriteText and ReadText forward to ValueType<T>, and the
 * list, dictionary, map, record and pointer types call those functions again for what they hold,
 * so nesting is plain recursion. ReadText is the quick route for input of the expected shape;
 * anything else goes through ReadViaTree to Read, which decides and words the message. The
 * TextReader position is shared by the whole recursion: a ReadText starts at its value and must
 * end just past it, even when the value is refused, because the enclosing loop looks for a comma
 * next.
 */
#pragma once
// The value types of the JSON records, one definition each: how a value of the type is written to
// and read from a document (the tree path: ToJson, FromJson) and to and from text directly (the
// text path: ToJsonText, FromJsonText). Both paths of a type sit side by side in its ValueType, so
// they cannot drift apart, and a new field type is one more ValueType.
//
// Include platform/json/record.h, not this header.
#include "platform/json/record_detail.h"

namespace engine::json::detail {

// ---- The four operations every value type has; each dispatches to the type's ValueType ----------
template <class T>
void Write(const T& value, Value& out);
// False means the value was refused. The built-in scalar types then leave `out` untouched, which
// is how a field keeps its default. Lists, dictionaries, maps and records return true once their
// outer shape fits, even if something inside was reported, so true does not mean that every nested
// value was read.
template <class T>
bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path);
template <class T>
void WriteText(const T& value, std::string& out);
// These declarations have to precede the ValueTypes: the bodies below call detail::Read and its
// siblings by qualified name, and such a name is looked up where the template is written, not
// where it is instantiated.
template <class T>
bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path);

// The value is not what the text reader expects: the tree reader decides, with its messages.
template <class T>
bool ReadViaTree(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    // The reader must still stand at the first character of the value, so callers that have
    // already consumed part of it rewind first. Taking the whole value as a tree moves the reader
    // past it whatever Read then decides. The tree dies on return, so Read must copy what it wants
    // to keep.
    const Value tree = in.TakeTree();
    return Read(tree, out, ctx, path);
}

// ---- Which ValueType a C++ type takes, in order of precedence (a Codec wins over everything) -----
enum class Category {
    Codec,
    Shared,
    Bool,
    Enum,
    Integer,
    Floating,
    Text,
    List,
    Dictionary,
    TextMap,
    Record,
    None
};

// The first test that holds wins, so the order carries meaning. bool is also an integral type and
// has to be caught before Integer, or true would be written as 1. A std::uint8_t lands in Integer,
// while a long double without a Codec matches nothing and ends in None.
template <class T>
constexpr Category CategoryOf() {
    if constexpr (HasCodec<T>)
        return Category::Codec;
    else if constexpr (IsSharedPtr<T>::value)
        return Category::Shared;
    else if constexpr (std::is_same_v<T, bool>)
        return Category::Bool;
    else if constexpr (std::is_enum_v<T>)
        return Category::Enum;
    else if constexpr (std::is_integral_v<T>)
        return Category::Integer;
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return Category::Floating;
    else if constexpr (std::is_same_v<T, std::string>)
        return Category::Text;
    else if constexpr (IsVector<T>::value)
        return Category::List;
    else if constexpr (IsDictionary<T>::value)
        return Category::Dictionary;
    else if constexpr (IsStringMap<T>::value)
        return Category::TextMap;
    else if constexpr (Record<T>)
        return Category::Record;
    else
        return Category::None;
}

// The second parameter is computed from T, so users name only ValueType<T> and the matching
// specialisation is chosen for them. This primary template is reached for None alone; its
// assertion depends on T, so it fires when such a type is used and not when the header is
// included.
template <class T, Category = CategoryOf<T>()>
struct ValueType {
    static_assert(kAlwaysFalse<T>,
                  "engine::json cannot read or write this type: give it Fields() or specialise "
                  "engine::json::Codec");
};

// ---- Types of the game's own, through their Codec ---------------------------------------------
template <class T>
struct ValueType<T, Category::Codec> {
    static void Write(const T& value, Value& out) { Codec<T>::Write(value, out); }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        // The message promises that the default is kept, yet nothing here saves `out` beforehand.
        // A Codec that returns false must therefore leave `out` as it found it, and may fill
        // `problem` to say why.
        std::string problem;
        if (!Codec<T>::Read(in, out, problem))
            return ctx.Report(path, (problem.empty() ? std::string("unreadable value") : problem) +
                                        "; keeping the default");
        return true;
    }
    // A Codec knows only the tree form, so the text is made by building a small document and
    // dumping it compactly. Both paths thus share the Codec's single Write.
    static void WriteText(const T& value, std::string& out) {
        Value tree;
        Codec<T>::Write(value, tree);
        out += DumpJson(tree);
    }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        return ReadViaTree(in, out, ctx, path);
    }
};

// ---- A record held by a shared pointer: written as the record (an empty pointer as the record's
// defaults), read into a fresh record, so a bad value never leaves an empty pointer behind ---------
template <class T>
struct ValueType<T, Category::Shared> {
    using Element = typename T::element_type;
    static void Write(const T& value, Value& out) {
        // The call is qualified with detail:: because the member function named Write hides the
        // free one inside this struct. The same holds for the other three operations throughout
        // the ValueTypes.
        if (value)
            detail::Write(*value, out);
        else
            detail::Write(Element{}, out);
    }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        // The fresh record starts from Element's own defaults, not from the record `out` points to
        // now, so fields absent from the input do not keep their current values as they would in a
        // plain record member. Other holders of the old pointer keep seeing the old record
        // unchanged.
        auto fresh = std::make_shared<Element>();
        const bool ok = detail::Read(in, *fresh, ctx, path);
        out = std::move(fresh);
        return ok;
    }
    static void WriteText(const T& value, std::string& out) {
        if (value)
            detail::WriteText(*value, out);
        else
            detail::WriteText(Element{}, out);
    }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        auto fresh = std::make_shared<Element>();
        const bool ok = detail::ReadText(in, *fresh, ctx, path);
        // The pointer is replaced even when the read failed, so `out` then holds a default record
        // and the false result is the only sign of the failure.
        out = std::move(fresh);
        return ok;
    }
};

// ---- true and false -------------------------------------------------------------------------
template <class T>
struct ValueType<T, Category::Bool> {
    static void Write(bool value, Value& out) { out = value; }
    static bool Read(const Value& in, bool& out, ReadContext& ctx, const Path* path) {
        if (!in.is_boolean()) return ctx.Fail(path, "true or false", in);
        out = in.get<bool>();
        return true;
    }
    static void WriteText(bool value, std::string& out) { out += value ? "true" : "false"; }
    static bool ReadText(TextReader& in, bool& out, ReadContext& ctx, const Path* path) {
        const char c = in.Peek();
        // In valid JSON a value that starts with t or f can only be true or false, so the first
        // letter settles it. It is kept in `c` because SkipValue moves the reader on.
        if (c == 't' || c == 'f') {
            in.SkipValue();
            out = c == 't';
            return true;
        }
        return ReadViaTree(in, out, ctx, path);
    }
};

// ---- Enumerations, as their numbers ----------------------------------------------------------
template <class T>
struct ValueType<T, Category::Enum> {
    using Number = std::underlying_type_t<T>;
    static void Write(T value, Value& out) { detail::Write(static_cast<Number>(value), out); }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        // The number is read into a local first so that a refused value leaves `out` alone. The
        // only check is the range of the underlying type: an enumeration over std::uint8_t refuses
        // 300 but accepts 200 whether or not an enumerator has that number.
        Number number{};
        if (!detail::Read(in, number, ctx, path)) return false;
        out = static_cast<T>(number);
        return true;
    }
    static void WriteText(T value, std::string& out) { detail::WriteText(static_cast<Number>(value), out); }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        Number number{};
        if (!detail::ReadText(in, number, ctx, path)) return false;
        out = static_cast<T>(number);
        return true;
    }
};

// ---- Integers of every width, range checked --------------------------------------------------
template <class T>
struct ValueType<T, Category::Integer> {
    static void Write(T value, Value& out) {
        // Widening keeps the signedness, so a large unsigned value is not turned negative. A
        // signed 5 is stored as a signed number here, whereas the parser stores 5 as unsigned,
        // which is why Read has to handle both kinds for any T.
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<std::int64_t>(value);
        } else {
            out = static_cast<std::uint64_t>(value);
        }
    }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        // Floating numbers are refused even when whole, so 1.0 is not an integer here. An unsigned
        // number also passes this test and is told apart on the next step, because fetching one
        // above the signed maximum as std::int64_t would change its value.
        if (!in.is_number_integer()) return ctx.Fail(path, "an integer", in);
        if (in.is_number_unsigned()) {
            const auto number = in.get<std::uint64_t>();
            // std::in_range compares the true values across signedness, so -1 is refused for an
            // unsigned field and 300 for a std::uint8_t, where a cast alone would wrap them to
            // some other number.
            if (!std::in_range<T>(number)) return ctx.Fail(path, "a number in the field's range", in);
            out = static_cast<T>(number);
        } else {
            const auto number = in.get<std::int64_t>();
            if (!std::in_range<T>(number)) return ctx.Fail(path, "a number in the field's range", in);
            out = static_cast<T>(number);
        }
        return true;
    }
    static void WriteText(T value, std::string& out) {
        if constexpr (std::is_signed_v<T>) {
            AppendInteger(out, value);
        } else {
            AppendUnsigned(out, value);
        }
    }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        // Three attempts, cheapest first: a small integer, then any number token, then the tree.
        // The start is kept because each later attempt must see the value from its first
        // character. When TakeSmallInteger returns false no Rewind follows, so it must not have
        // moved the reader.
        const char* start = in.position();
        std::int64_t small = 0;
        if (in.TakeSmallInteger(small)) {
            if (Narrow(small, out)) return true;
            in.Rewind(start);
        }
        TextReader::Number number;
        if (in.TakeNumber(number) && number.integer && Convert(number, out)) return true;
        // Reached for a fraction, an exponent, a number out of range or something that is no
        // number at all. Going back to the start lets the tree reader judge the same value and
        // report it.
        in.Rewind(start);
        return ReadViaTree(in, out, ctx, path);
    }

private:
    // An integer text in range of T; false leaves the decision to the tree reader.
    static bool Convert(const TextReader::Number& number, T& out) {
        const char* digits = number.begin + (number.negative ? 1 : 0);
        if (number.end - digits <= 18) {
            // Up to 18 digits cannot overflow 64 bits: add them up directly, it is most of the work.
            std::int64_t value = 0;
            // For "-42" the digits start after the sign: value becomes 4, then 42, and is negated
            // to -42 before the range check. The largest 18-digit number, 999999999999999999, is
            // well below the signed 64-bit maximum of 9223372036854775807.
            for (const char* d = digits; d < number.end; ++d) value = value * 10 + (*d - '0');
            if (number.negative) value = -value;
            return Narrow(value, out);
        }
        // Longer numbers are split by sign because neither 64-bit type covers both ends:
        // 18446744073709551615 fits only the unsigned one, and a negative number only the signed
        // one. std::from_chars reads the minus sign itself, so it gets the whole token, and it
        // reports overflow instead of wrapping.
        if (number.negative) {
            std::int64_t value = 0;
            return std::from_chars(number.begin, number.end, value).ec == std::errc() && Narrow(value, out);
        }
        std::uint64_t value = 0;
        return std::from_chars(number.begin, number.end, value).ec == std::errc() && Narrow(value, out);
    }
    // Writes `out` only after the range check has passed, so a failed attempt in ReadText leaves
    // the field as it was for the next attempt or as its default.
    template <class W>
    static bool Narrow(W value, T& out) {
        if (!std::in_range<T>(value)) return false;
        out = static_cast<T>(value);
        return true;
    }
};

// ---- float and double: shortest digits that read back the same; not finite is written as 0 -----
template <class T>
struct ValueType<T, Category::Floating> {
    static constexpr bool kFloat = std::is_same_v<T, float>;
    // Both writers take their number from here, so tree and text agree on the value. A float needs
    // its own conversion: 0.1f merely widened to double would come out as 0.10000000149011612.
    static double Number(T value) {
        if constexpr (kFloat) {
            return FloatToNumber(value);
        } else {
            return FiniteOrZero(value);
        }
    }
    static void Write(T value, Value& out) { out = Number(value); }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        if (!in.is_number()) return ctx.Fail(path, "a number", in);
        if constexpr (kFloat) {
            // Integers are accepted too and converted, so 3 reads as 3.0. A number such as 1e39 is
            // a valid double but becomes infinity as a float, and that is refused so that no
            // infinity enters the record.
            const auto number = static_cast<float>(in.get<double>());
            if (std::isinf(number)) return ctx.Fail(path, "a number in the range of a float", in);
            out = number;
        } else {
            out = in.get<double>();
        }
        return true;
    }
    static void WriteText(T value, std::string& out) { AppendDouble(out, Number(value)); }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        const char* start = in.position();
        TextReader::Number number;
        if (in.TakeNumber(number) && Convert(number, out)) return true;
        in.Rewind(start);
        return ReadViaTree(in, out, ctx, path);
    }

private:
    static bool Convert(const TextReader::Number& number, T& out) {
        // Whole numbers go through the integer the parser would make of them ("-0" is 0, not -0.0).
        double value = 0;
        bool converted = false;
        // A whole number goes through a 64-bit integer first. If it does not fit, as with
        // 18446744073709551616, std::from_chars reports an error, `converted` stays false, and the
        // token is parsed again as a double below, which overwrites the zero left in `value`.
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
        if (!converted) return false;
        if constexpr (kFloat) {
            const auto narrow = static_cast<float>(value);
            // Failing here, instead of storing infinity, sends the value back to the tree reader,
            // which makes the same check and reports it.
            if (std::isinf(narrow)) return false;
            out = narrow;
        } else {
            out = value;
        }
        return true;
    }
};

// ---- Texts ----------------------------------------------------------------------------------
template <class T>
struct ValueType<T, Category::Text> {
    static void Write(const std::string& value, Value& out) { out = value; }
    static bool Read(const Value& in, std::string& out, ReadContext& ctx, const Path* path) {
        if (!in.is_string()) return ctx.Fail(path, "a text", in);
        out = in.get_ref<const std::string&>();
        return true;
    }
    static void WriteText(const std::string& value, std::string& out) { AppendString(out, value); }
    static bool ReadText(TextReader& in, std::string& out, ReadContext& ctx, const Path* path) {
        // There is no conversion from other kinds: a number in a text field goes to the tree
        // reader, is reported there, and the field keeps its default.
        if (in.Peek() != '"') return ReadViaTree(in, out, ctx, path);
        in.ReadString(out);
        return true;
    }
};

// ---- Lists of any value type; a bad element keeps the element's default so later ones keep their
// positions ---------------------------------------------------------------------------------------
template <class T>
struct ValueType<T, Category::List> {
    using Element = typename T::value_type;
    // std::vector<bool> hands out proxies: elements go through a plain bool.
    static constexpr bool kBits = std::is_same_v<Element, bool>;

    static void Write(const T& value, Value& out) {
        out = Value::array();
        auto& arr = out.get_ref<Value::array_t&>();
        arr.reserve(value.size());
        for (const auto& element : value) {
            // Each element is created as null in its final place and then filled, which saves
            // building it apart and moving it in. The nested Write touches only that element, so
            // the reference from back() stays valid during the call.
            arr.emplace_back();
            if constexpr (kBits) {
                detail::Write(static_cast<bool>(element), arr.back());
            } else {
                detail::Write(element, arr.back());
            }
        }
    }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        if (!in.is_array()) return ctx.Fail(path, "a list", in);
        const auto& arr = in.get_ref<const Value::array_t&>();
        // The list is built apart and replaces `out` as a whole, so old elements do not survive or
        // supply defaults. Reading [1,"x",3] into a list of int gives 1, 0, 3 and one report for
        // index 1.
        T list;
        list.reserve(arr.size());
        for (size_t i = 0; i < arr.size(); ++i) {
            // Each Path points to its parent on the caller's stack, so it is valid only during the
            // nested call. An empty name with an index stands for a list element.
            const Path here{path, {}, i};
            // The elements of std::vector<bool> are not bool objects, so back() cannot be bound to
            // the bool& that Read needs; the value is read into a local and then pushed.
            if constexpr (kBits) {
                bool element = false;
                detail::Read(arr[i], element, ctx, &here);
                list.push_back(element);
            } else {
                list.emplace_back();
                detail::Read(arr[i], list.back(), ctx, &here);
            }
        }
        out = std::move(list);
        return true;
    }
    static void WriteText(const T& value, std::string& out) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if constexpr (CategoryOf<Element>() == Category::Integer) {
                // Long lists of numbers (slots, ids): the separator and the digits in one append.
                char buffer[24];
                // The longest case is a comma plus 20 characters, either a sign and 19 digits or
                // 20 unsigned digits, so 24 bytes are enough and std::to_chars cannot run out of
                // room. It adds no terminating zero, hence the append by length.
                char* end = buffer;
                if (!first) *end++ = ',';
                end = std::to_chars(end, buffer + sizeof buffer, element).ptr;
                out.append(buffer, static_cast<size_t>(end - buffer));
            } else {
                if (!first) out += ',';
                if constexpr (kBits) {
                    detail::WriteText(static_cast<bool>(element), out);
                } else {
                    detail::WriteText(element, out);
                }
            }
            first = false;
        }
        out += ']';
    }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        if (in.Peek() != '[') return ReadViaTree(in, out, ctx, path);
        in.Take('[');
        T list;
        // The empty list is handled first because the loop below expects at least one element. The
        // result of each element's ReadText is ignored on purpose: a refused element has still
        // been consumed, so the reader stands at the comma or the closing bracket and the index
        // stays in step.
        if (!in.Take(']')) {
            size_t i = 0;
            do {
                const Path here{path, {}, i++};
                if constexpr (kBits) {
                    bool element = false;
                    detail::ReadText(in, element, ctx, &here);
                    list.push_back(element);
                } else {
                    list.emplace_back();
                    detail::ReadText(in, list.back(), ctx, &here);
                }
            } while (in.Take(','));
            in.Take(']');
        }
        out = std::move(list);
        return true;
    }
};

// ---- SerializableDictionary: {"_keys":[...],"_values":[...],"_keyValues":[]}, pairs by index ------
template <class T>
struct ValueType<T, Category::Dictionary> {
    using Key = typename T::key_type;
    using Mapped = typename T::mapped_type;
    static_assert(std::is_same_v<Key, std::string> || std::is_integral_v<Key> || std::is_enum_v<Key>,
                  "dictionary keys are texts, integers or enumerations");

    static void Write(const T& value, Value& out) {
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(3);
        obj.emplace_back("_keys", Value::array());
        obj.emplace_back("_values", Value::array());
        obj.emplace_back("_keyValues", Value::array());
        // The references into the object are taken only after all three members exist, since the
        // object stores its members in a vector and a later growth could move them. Positions 0
        // and 1 are the two lists just appended.
        auto& keys = obj.begin()[0].second.template get_ref<Value::array_t&>();
        auto& values = obj.begin()[1].second.template get_ref<Value::array_t&>();
        keys.reserve(value.size());
        values.reserve(value.size());
        for (const auto& [k, v] : value) {
            keys.emplace_back();
            detail::Write(k, keys.back());
            values.emplace_back();
            detail::Write(v, values.back());
        }
    }

    // With only one of the two lists present the other counts as empty: {"_keys":[1,2]} reports 2
    // keys but 0 values and leaves an empty dictionary. That differs from both being absent, where
    // `out` is not touched. "_keyValues" is written but not looked at when reading.
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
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
        const size_t count = ReportUneven(keys.size(), values.size(), ctx, path);
        T dictionary;
        dictionary.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const Path keyPath{&keysPath, {}, i};
            Key key{};
            // A bad key drops the pair, while a bad value keeps it with a default. For text keys
            // and int values, keys ["a",5,"c"] with values [1,2,"x"] give a=1 and c=0. Both lists
            // are indexed by the same i, so a dropped pair does not shift the later ones.
            if (!ReadKey(keys[i], key, ctx, &keyPath)) continue;
            const Path valuePath{&valuesPath, {}, i};
            Mapped value{};
            detail::Read(values[i], value, ctx, &valuePath);
            AddPair(dictionary, key, std::move(value), ctx, &keyPath);
        }
        out = std::move(dictionary);
        return true;
    }

    // Keys and values are written in two passes over the same dictionary. Pairs are matched by
    // index when read, so both passes must visit the entries in the same order.
    static void WriteText(const T& value, std::string& out) {
        out += "{\"_keys\":[";
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            detail::WriteText(k, out);
        }
        out += "],\"_values\":[";
        first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            detail::WriteText(v, out);
        }
        out += "],\"_keyValues\":[]}";
    }

    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        const char* start = in.position();
        if (in.Peek() != '{') return ReadViaTree(in, out, ctx, path);
        // First find where each key and value lies, then pair them as the tree reader does.
        Spans spans;
        if (!FindSpans(in, spans)) {
            // FindSpans has moved the reader through the object by now, so it goes back to the
            // opening brace before the tree reader takes over.
            in.Rewind(start);
            return ReadViaTree(in, out, ctx, path);
        }
        if (!spans.hasKeys && !spans.hasValues) return true;  // like an absent field: keep what is there
        // The loop jumps back to each key and value, so the position after the closing brace is
        // saved here and restored at the end; otherwise the caller would carry on from inside the
        // object. The jumps also let "_values" come before "_keys" in the text.
        const char* after = in.position();
        const size_t count = ReportUneven(spans.keys.size(), spans.values.size(), ctx, path);
        const Path keysPath{path, "_keys", 0};
        const Path valuesPath{path, "_values", 0};
        T dictionary;
        dictionary.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const Path keyPath{&keysPath, {}, i};
            Key key{};
            in.Rewind(spans.keys[i]);
            if (!ReadKeyText(in, key, ctx, &keyPath)) continue;
            const Path valuePath{&valuesPath, {}, i};
            Mapped value{};
            in.Rewind(spans.values[i]);
            detail::ReadText(in, value, ctx, &valuePath);
            AddPair(dictionary, key, std::move(value), ctx, &keyPath);
        }
        in.Rewind(after);
        out = std::move(dictionary);
        return true;
    }

private:
    // Reading pairs up to the shorter array, saying so when they differ.
    static size_t ReportUneven(size_t keys, size_t values, ReadContext& ctx, const Path* path) {
        const size_t count = std::min(keys, values);
        if (keys != values)
            ctx.Report(path, std::to_string(keys) + " keys but " + std::to_string(values) +
                                 " values; reading the first " + std::to_string(count) + " pairs");
        return count;
    }
    static void AddPair(T& dictionary, const Key& key, Mapped value, ReadContext& ctx, const Path* keyPath) {
        if (!dictionary.Add(key, std::move(value)))
            ctx.Report(keyPath, "repeats an earlier key; keeping the first");
    }

    // A key: texts, integers and enumerations; a bad one drops its pair.
    static bool ReadKey(const Value& in, Key& out, ReadContext& ctx, const Path* path) {
        // The kind is checked here, ahead of the general Read, so that the message can say the
        // pair is skipped. An integer that is out of range for the key type passes this check and
        // is refused by Read, which drops the pair as well.
        if constexpr (std::is_same_v<Key, std::string>) {
            if (!in.is_string()) return ctx.Fail(path, "a text", in, "skipping the pair");
            out = in.get_ref<const std::string&>();
            return true;
        } else {
            if (!in.is_number_integer()) return ctx.Fail(path, "an integer", in, "skipping the pair");
            return detail::Read(in, out, ctx, path);
        }
    }
    static bool ReadKeyText(TextReader& in, Key& key, ReadContext& ctx, const Path* keyPath) {
        if constexpr (std::is_same_v<Key, std::string>) {
            if (in.Peek() == '"') {
                in.ReadString(key);
                return true;
            }
        } else {
            // The number is taken only to see what kind it is, then the reader is put back so that
            // ReadText can read it in full. A key such as 1.5, or a text, goes to ReadKey as a
            // tree to be refused with the message for pairs.
            TextReader::Number number;
            const char* at = in.position();
            const bool integer = in.TakeNumber(number) && number.integer;
            in.Rewind(at);
            if (integer) return detail::ReadText(in, key, ctx, keyPath);
        }
        const Value tree = in.TakeTree();
        return ReadKey(tree, key, ctx, keyPath);
    }

    // The pointers lead into the text being read and are usable only while it exists. Entry i of
    // both lists forms pair i. The flags are needed besides the lists because "_keys":[] is
    // present but leaves its list empty.
    struct Spans {
        std::vector<const char*> keys;
        std::vector<const char*> values;
        bool hasKeys = false;
        bool hasValues = false;
    };
    // Where the elements of "_keys" and "_values" start; false when the object is not plain (an
    // array that is no list, or one given twice): then the tree reader decides.
    static bool FindSpans(TextReader& in, Spans& spans) {
        // For {"_keys":[1,2],"_values":["a","b"]} this collects the starts of 1 and 2, then of "a"
        // and "b", without converting anything. Once `plain` is false the walk still goes on to
        // the closing brace, but the collected spans must not be used, as a repeated list would
        // have been appended to the first.
        bool plain = true;
        std::string scratch;
        in.Take('{');
        if (in.Take('}')) return true;
        do {
            in.Peek();
            const std::string_view key = in.ReadKey(scratch);
            in.Take(':');
            std::vector<const char*>* found = nullptr;
            if (key == "_keys") {
                plain = plain && !spans.hasKeys;
                spans.hasKeys = true;
                found = &spans.keys;
            } else if (key == "_values") {
                plain = plain && !spans.hasValues;
                spans.hasValues = true;
                found = &spans.values;
            }
            if (found && in.Peek() == '[') {
                in.Take('[');
                if (!in.Take(']')) {
                    do {
                        found->push_back(in.SkipValue());
                    } while (in.Take(','));
                    in.Take(']');
                }
            } else {
                if (found) plain = false;
                in.SkipValue();
            }
        } while (in.Take(','));
        in.Take('}');
        return plain;
    }
};

// ---- std::map<std::string, V>: an object keyed by the map's keys -------------------------------
template <class T>
struct ValueType<T, Category::TextMap> {
    // The keys of a std::map are unique and sorted, so members can be appended without a lookup
    // and come out in key order, not in the order in which they were inserted or read.
    static void Write(const T& value, Value& out) {
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(value.size());
        for (const auto& [k, v] : value) {
            obj.emplace_back(k, Value());
            detail::Write(v, obj.back().second);
        }
    }
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        if (!in.is_object()) return ctx.Fail(path, "an object", in);
        // The result replaces `out` as a whole, so keys missing from the input disappear. A value
        // of the wrong kind is reported but its key stays, with a default element: {"b":1,"a":"x"}
        // read into int values gives a=0 and b=1.
        T map;
        for (const auto& [key, value] : in.get_ref<const Value::object_t&>()) {
            const Path here{path, key, 0};
            typename T::mapped_type element{};
            detail::Read(value, element, ctx, &here);
            map.emplace(key, std::move(element));
        }
        out = std::move(map);
        return true;
    }
    static void WriteText(const T& value, std::string& out) {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            AppendString(out, k);
            out += ':';
            detail::WriteText(v, out);
        }
        out += '}';
    }
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        return ReadViaTree(in, out, ctx, path);
    }
};

// ---- Records: an object of their fields in declaration order; unknown members ignored or kept ----
template <class T>
struct ValueType<T, Category::Record> {
    static_assert(UniqueNames(T::Fields()), "two fields of this record share a name");
    static constexpr size_t kCount = std::tuple_size_v<std::decay_t<decltype(kFieldsOf<T>)>>;

    static void Write(const T& record, Value& out) {
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        if constexpr (KeepsUnknown<T>) {
            obj.reserve(kCount + (record.*(T::KeepUnknown())).members.size());
        } else {
            obj.reserve(kCount);
        }
        // Names are unique (checked above), so members go straight to the end without a lookup.
        std::apply(
            [&](const auto&... f) {
                ((obj.emplace_back(std::string(f.name), Value()),
                  detail::Write(record.*(f.member), obj.back().second)),
                 ...);
            },
            kFieldsOf<T>);
        // A kept member whose name is also a field's is left out, so the field's own value wins
        // and the object does not hold the same name twice.
        if constexpr (KeepsUnknown<T>) {
            for (const auto& [key, value] : (record.*(T::KeepUnknown())).members)
                if (!IsFieldName<T>(key)) obj.emplace_back(key, value);
        }
    }

    // Fields are read onto the existing record, not into a fresh one: a field that is absent or
    // refused keeps what `out` already holds. The caller therefore decides the defaults by what it
    // passes in.
    static bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
        if (!in.is_object()) return ctx.Fail(path, "an object", in);
        const auto& obj = in.get_ref<const Value::object_t&>();
        size_t cursor = 0;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        if (const Value* member = FindMember(obj, f.name, cursor)) {
                            const Path here{path, f.name, 0};
                            detail::Read(*member, out.*(f.member), ctx, &here);
                        }
                    }(),
                    ...);
            },
            kFieldsOf<T>);
        if constexpr (KeepsUnknown<T>) {
            auto& unknown = out.*(T::KeepUnknown());
            // Cleared first so that reading into a record that was used before does not mix the
            // old unknown members with the new ones.
            unknown.members.clear();
            for (const auto& [key, value] : obj)
                if (!IsFieldName<T>(key)) unknown.members.emplace_back(key, value);
        }
        return true;
    }

    static void WriteText(const T& record, std::string& out) {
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
                        detail::WriteText(record.*(f.member), out);
                    }(),
                    ...);
            },
            kFieldsOf<T>);
        if constexpr (KeepsUnknown<T>) {
            // Unknown members follow the fields under the same rule as in Write, so both paths
            // produce the same members in the same order. `first` carries over from the fields,
            // which keeps the comma right even for a record whose Fields() is empty.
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

    // The scan has sent texts with a repeated key to the tree reader, so every member here is read
    // once, straight onto its field.
    static bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
        if (in.Peek() != '{') return ReadViaTree(in, out, ctx, path);
        in.Take('{');
        // Done before the test for an empty object, so that reading {} also drops the unknown
        // members of an earlier read.
        if constexpr (KeepsUnknown<T>) (out.*(T::KeepUnknown())).members.clear();
        constexpr auto& names = kNamesOf<T>;
        size_t cursor = 0;
        std::string scratch;
        if (in.Take('}')) return true;
        do {
            in.Peek();
            const std::string_view key = in.ReadKey(scratch);
            in.Take(':');
            // With fields a, b, c and a text holding only a and c, a is found at cursor 0 and
            // moves it to 1. There c does not match b, so the full search finds it at 2 and the
            // cursor becomes 3, the end. Members in another order cost a search but are still
            // found.
            const size_t index = FieldIndex(names, key, cursor);
            if (index < kCount) {
                cursor = index + 1;
                // The index is known only at run time while every field has its own member type,
                // so VisitField runs the generic lambda with the field at that index. The nested
                // result is ignored: a refused field keeps its value and the record goes on.
                VisitField<T>(
                    index,
                    [&](const auto& f) {
                        const Path here{path, f.name, 0};
                        detail::ReadText(in, out.*(f.member), ctx, &here);
                    },
                    std::make_index_sequence<kCount>{});
            } else if constexpr (KeepsUnknown<T>) {
                (out.*(T::KeepUnknown())).members.emplace_back(std::string(key), in.TakeTree());
            } else {
                // The value has to be stepped over although nobody wants it, or the test for the
                // next comma would look at the value itself.
                in.SkipValue();
            }
        } while (in.Take(','));
        in.Take('}');
        return true;
    }

private:
    // Texts we wrote list the fields in order: the one after the last found is tried first.
    static size_t FieldIndex(const std::array<std::string_view, kCount>& names, std::string_view key,
                             size_t cursor) {
        // The bound is checked first because the cursor equals kCount once the last field has been
        // found. The result kCount means that the key is not a field.
        if (cursor < kCount && names[cursor] == key) return cursor;
        for (size_t i = 0; i < kCount; ++i)
            if (names[i] == key) return i;
        return kCount;
    }
};

// ---- The dispatch ---------------------------------------------------------------------------
template <class T>
void Write(const T& value, Value& out) {
    // The forwarding functions are defined after all specialisations, and a new ValueType belongs
    // above them: a specialisation must be declared before the first use that would instantiate
    // the template for its type.
    ValueType<T>::Write(value, out);
}
template <class T>
bool Read(const Value& in, T& out, ReadContext& ctx, const Path* path) {
    return ValueType<T>::Read(in, out, ctx, path);
}
template <class T>
void WriteText(const T& value, std::string& out) {
    ValueType<T>::WriteText(value, out);
}
template <class T>
bool ReadText(TextReader& in, T& out, ReadContext& ctx, const Path* path) {
    return ValueType<T>::ReadText(in, out, ctx, path);
}

}  // namespace engine::json::detail
