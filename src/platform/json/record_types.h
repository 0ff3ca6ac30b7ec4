#pragma once
// The value types of the JSON records; see platform/json/record.h for how to declare a record.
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

// Customisation point for types of your own; see platform/json/record.h.
template <class T>
struct Codec {};

// Documents nested deeper than this are refused before parsing: walking one that deep (writing it
// out, copying or destroying a subtree) would exhaust the stack.
inline constexpr int kMaxDepth = 256;

// Why `text` may not be parsed (nested deeper than kMaxDepth); empty when it may. Every read of
// data from outside the program (files in the data folder, content, answers) goes through this,
// by way of ParseJsonAs.
std::string DepthProblem(std::string_view text);

// The one way to parse JSON from outside into a document of any kind (`Value`, or a plain
// `nlohmann::json` where key order does not matter): nullopt, with the reason in *error, when the
// text is not valid JSON or is nested too deeply.
template <class Document>
std::optional<Document> ParseJsonAs(std::string_view text, std::string* error = nullptr) {
    if (std::string problem = DepthProblem(text); !problem.empty()) {
        if (error) *error = std::move(problem);
        return std::nullopt;
    }
    try {
        return Document::parse(text.begin(), text.end());
    } catch (const typename Document::exception& e) {
        if (error) *error = std::string("not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not parse JSON: ") + e.what();
    }
    return std::nullopt;
}

// Parses text; nullopt (with the parser's message in *error) when it is not valid JSON.
std::optional<Value> ParseJson(std::string_view text, std::string* error = nullptr);
// Reads and parses a file; nullopt with the reason when it cannot be read or parsed.
std::optional<Value> ParseJsonFile(const std::string& path, std::string* error = nullptr);
// Text of a value: compact (indent < 0) or indented. Never throws: invalid UTF-8 in a text
// is written as U+FFFD.
std::string DumpJson(const Value& value, int indent = -1);

}  // namespace engine::json
