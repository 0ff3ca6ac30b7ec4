#pragma once
// Reading the rows of the content tables (content/data/*.json) into plain records.
//
// A row type lists its fields once:
//     template <class V> void VisitFields(V& v) { v("key", key); v("maxLv", maxLv); ... }
// and RowReader walks that list over one JSON object. A field the object lacks keeps the record's
// constructor default; a field of the wrong type or an enumeration name that does not parse is
// logged as an error naming the table and row, and the row is skipped by the table reader.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "foundation/enums.h"
#include "platform/json/record.h"
#include "platform/json/number.h"
#include "platform/core/log.h"

using ContentJson = nlohmann::ordered_json;

template <class T>
concept HasVisitFields = requires(T& t, int& v) { t.VisitFields(v); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumInfo<E>::values; };

// Ordered maps of the content (string or enumeration keys to counts and texts).
template <class M>
concept ContentMap = requires(M m) {
    typename M::key_type;
    typename M::mapped_type;
    m.Add(std::declval<typename M::key_type>(), std::declval<typename M::mapped_type>());
    m.ContainsKey(std::declval<typename M::key_type>());
};

class RowReader {
public:
    RowReader(const ContentJson& object, std::string where) : object_(object), where_(std::move(where)) {}

    template <class T>
    void operator()(const char* name, T& field) {
        if (!object_.is_object()) {
            Fail("is not an object");
            return;
        }
        auto it = object_.find(name);
        if (it == object_.end() || it->is_null()) return;
        Read(*it, field, name);
    }

    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }

    // Reads one value of any supported type; false (logged) when it does not fit.
    template <class T>
    bool Read(const ContentJson& j, T& out, const std::string& name) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return Mismatch(name, "a boolean");
            out = j.get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Mismatch(name, "a text");
            out = j.get<std::string>();
        } else if constexpr (NamedEnum<T>) {
            return ReadEnum(j, out, name);
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return Mismatch(name, "an integer");
            const std::optional<T> number = engine::json::NumberAs<T>(j);
            if (!number) return OutOfRange(name, j);
            out = *number;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Mismatch(name, "a number");
            const std::optional<T> number = engine::json::NumberAs<T>(j);
            if (!number) return OutOfRange(name, j);
            out = *number;
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            if (!j.is_object()) return Mismatch(name, "an object with x, y, z");
            RowReader sub(j, where_ + "." + name);
            sub("x", out.x);
            sub("y", out.y);
            sub("z", out.z);
            if (!sub.ok()) ok_ = false;
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            if (!j.is_object()) return Mismatch(name, "an object with w, x, y, z");
            RowReader sub(j, where_ + "." + name);
            sub("w", out.w);
            sub("x", out.x);
            sub("y", out.y);
            sub("z", out.z);
            if (!sub.ok()) ok_ = false;
        } else if constexpr (HasVisitFields<T>) {
            if (!j.is_object()) return Mismatch(name, "an object");
            RowReader sub(j, where_ + "." + name);
            out.VisitFields(sub);
            if (!sub.ok()) ok_ = false;
        } else if constexpr (requires { T::Fields(); }) {
            // Records declared for the save's JSON form read in that form.
            engine::json::ReadResult r = engine::json::FromJson(j, out, where_ + "." + name);
            if (!r.ok || r.fieldErrors > 0) {
                Fail("field '" + name + "' does not read: " + (r.error.empty() ? "bad values" : r.error));
                return false;
            }
        } else if constexpr (ContentMap<T>) {
            return ReadMap(j, out, name);
        } else if constexpr (requires {
                                 typename T::value_type;
                                 out.push_back(std::declval<typename T::value_type>());
                             }) {
            return ReadList(j, out, name);
        } else {
            static_assert(sizeof(T) == 0, "RowReader: unsupported field type");
        }
        return true;
    }

private:
    template <class T>
    bool ReadEnum(const ContentJson& j, T& out, const std::string& name) {
        if (j.is_string()) {
            auto parsed = Enums::Parse<T>(j.get<std::string>());
            if (!parsed) {
                Fail("field '" + name + "': \"" + j.get<std::string>() + "\" names no value");
                return false;
            }
            out = *parsed;
            return true;
        }
        if (!j.is_number_integer()) return Mismatch(name, "an enumeration name");
        const auto number = engine::json::NumberAs<std::underlying_type_t<T>>(j);
        if (!number) return OutOfRange(name, j);
        out = static_cast<T>(*number);
        if (!Enums::IsDefined(out)) {
            Fail("field '" + name + "': " + std::to_string(j.get<int64_t>()) + " is no value");
            return false;
        }
        return true;
    }

    // A dictionary: an object of keys (names of enumeration values, or texts), or its saved form.
    template <class T>
    bool ReadMap(const ContentJson& j, T& out, const std::string& name) {
        if (j.is_object() && j.contains("_keys")) {
            // The saved form of a dictionary: parallel key and value lists.
            engine::json::ReadResult r = engine::json::FromJson(j, out, where_ + "." + name);
            if (!r.ok || r.fieldErrors > 0) {
                Fail("field '" + name + "' does not read: " + (r.error.empty() ? "bad values" : r.error));
                return false;
            }
            return true;
        }
        if (!j.is_object()) return Mismatch(name, "an object of keys");
        T map;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::key_type key{};
            if constexpr (std::is_same_v<typename T::key_type, std::string>) {
                key = it.key();
            } else {
                auto parsed = Enums::Parse<typename T::key_type>(it.key());
                if (!parsed) {
                    Fail("field '" + name + "': key \"" + it.key() + "\" names no value");
                    return false;
                }
                key = *parsed;
            }
            typename T::mapped_type value{};
            if (!Read(it.value(), value, name + "." + it.key())) return false;
            if (!map.Add(key, std::move(value))) {
                Fail("field '" + name + "': duplicate key \"" + it.key() + "\"");
                return false;
            }
        }
        out = std::move(map);
        return true;
    }

    template <class T>
    bool ReadList(const ContentJson& j, T& out, const std::string& name) {
        if (!j.is_array()) return Mismatch(name, "a list");
        T list;
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type value{};
            if (!Read(j[i], value, name + "[" + std::to_string(i) + "]")) return false;
            list.push_back(std::move(value));
        }
        out = std::move(list);
        return true;
    }

    bool OutOfRange(const std::string& name, const ContentJson& j) {
        Fail("field '" + name + "': " + j.dump() + " is out of the field's range");
        return false;
    }
    bool Mismatch(const std::string& name, const char* expected) {
        Fail("field '" + name + "' is not " + std::string(expected));
        return false;
    }
    void Fail(const std::string& what) {
        ok_ = false;
        engine::Log::Error("[GameData] " + where_ + ": " + what);
    }

    const ContentJson& object_;
    std::string where_;
    bool ok_ = true;
};

// Parses a content text; nothing (logged) when it is not JSON.
std::optional<ContentJson> ParseContentJson(const std::string& text, const std::string& source);

// Reads a list of rows from a JSON array; rows that do not read are logged and skipped.
template <class Row>
std::vector<Row> ReadRows(const ContentJson& array, const std::string& source) {
    std::vector<Row> rows;
    if (!array.is_array()) {
        engine::Log::Error("[GameData] " + source + ": expected a list of rows");
        return rows;
    }
    for (size_t i = 0; i < array.size(); ++i) {
        Row row{};
        RowReader reader(array[i], source + " row " + std::to_string(i));
        if constexpr (HasVisitFields<Row>)
            row.VisitFields(reader);
        else
            reader.Read(array[i], row, "row");
        if (reader.ok())
            rows.push_back(std::move(row));
        else
            engine::Log::Error("[GameData] " + source + " row " + std::to_string(i) + " skipped");
    }
    return rows;
}

// Reads a whole record (an object of fields).
template <class Record>
bool ReadRecord(const ContentJson& object, Record& out, const std::string& source) {
    RowReader reader(object, source);
    Record record = out;
    record.VisitFields(reader);
    if (!reader.ok()) return false;
    out = std::move(record);
    return true;
}
