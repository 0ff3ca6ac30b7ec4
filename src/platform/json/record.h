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
// No exception leaves these functions for bad input. Documents nested deeper than 256 levels are
// refused (ParseJson too), so hostile input cannot exhaust the stack.
//
// Fields() must be constexpr; two fields with one name are a compile error. The `label` argument
// of the readers names the document in log messages ("savedata", "FacilityTable").
//
// A SerializableDictionary is written as {"_keys":[...],"_values":[...],"_keyValues":[]}: keys and
// values paired by index, "_keyValues" always empty and ignored on reading. Reading pairs up to the
// shorter array (logging the difference), skips a key of the wrong type, keeps the first of a
// repeated key, and leaves the map as it is when neither array is present.
//
// Content tables and other documents:
//     std::vector<FacilityRow> rows;
//     FromJsonFile(contentDir + "/data/FacilityTable.json", rows, "FacilityTable");  // a list of records
//     std::optional<Value> doc = ParseJson(text, &error);                           // any document
//     int version = ValueOr(*doc, "version", 0);                                    // one member by hand
//
// ToJsonText/FromJsonText work on the text directly (several times faster than through a Value);
// they give exactly what DumpJson(ToJson(x)) and FromJson(*ParseJson(text), x) give.
//
// Types of your own (a date written as a text, say) get a specialisation:
//     template <> struct engine::json::Codec<MyDate> {
//         static void Write(const MyDate& v, engine::json::Value& out) { out = v.ToText(); }
//         // False with a short reason leaves `v` untouched; the reader logs it with the field name.
//         static bool Read(const engine::json::Value& in, MyDate& v, std::string& error);
//     };
#include "platform/json/record_values.h"

namespace engine::json {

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
    std::string text;
    detail::WriteText(value, text);
    return text;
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
    const detail::Scan scan = detail::ScanText(text);
    if (scan == detail::Scan::Valid) {
        ReadResult result;
        detail::ReadContext ctx(label);
        detail::TextReader in(text);
        if (!detail::ReadText(in, out, ctx, nullptr)) {
            result.error = ctx.lastError();
            return result;
        }
        result.ok = true;
        result.fieldErrors = ctx.errors();
        return result;
    }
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
    const std::string_view name = label.empty() ? std::string_view(path) : label;
    std::string error;
    std::optional<std::string> text = detail::ReadFile(path, &error);
    if (!text) {
        ReadResult result;
        result.error = std::move(error);
        detail::LogReadFailure(name, result.error);
        return result;
    }
    return FromJsonText(*text, out, name);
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

// For Codec writers: the number a float is written as, with the float's own shortest digits
// (0.1f as 0.1, where static_cast<double>(0.1f) writes 0.10000000149011612); it reads back as
// exactly that float. Not-finite floats become 0.
inline Value FloatValue(float value) {
    return Value(detail::FloatToNumber(value));
}

// A text fallback given as a literal: ValueOr(doc, "name", "none") answers a std::string.
inline std::string ValueOr(const Value& obj, std::string_view key, const char* fallback,
                           std::string_view label = {}) {
    return ValueOr<std::string>(obj, key, std::string(fallback), label);
}

}  // namespace engine::json
