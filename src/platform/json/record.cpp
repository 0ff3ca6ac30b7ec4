#include "platform/json/record.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace engine::json {

std::optional<Value> ParseJson(std::string_view text, std::string* error) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const Value::exception& e) {
        if (error) *error = std::string("not valid JSON: ") + e.what();
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not parse JSON: ") + e.what();
    }
    return std::nullopt;
}

std::optional<Value> ParseJsonFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string parseError;
    std::optional<Value> value = ParseJson(text.str(), &parseError);
    if (!value && error) *error = path + ": " + parseError;
    return value;
}

std::string DumpJson(const Value& value, int indent) {
    try {
        return value.dump(indent, ' ', false, Value::error_handler_t::replace);
    } catch (const std::exception& e) {
        // Only reachable through memory exhaustion; the caller gets an empty text and a log line.
        Log::Error(std::string("json: cannot write a document: ") + e.what());
        return {};
    }
}

namespace detail {

std::string PathText(const Path* path) {
    std::vector<const Path*> chain;
    for (const Path* p = path; p; p = p->parent) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path* p = *it;
        if (p->key.empty()) {
            text += '[';
            text += std::to_string(p->index);
            text += ']';
        } else {
            if (!text.empty()) text += '.';
            text += p->key;
        }
    }
    return text.empty() ? std::string("(document)") : text;
}

namespace {

std::string Describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Value::value_t::string:
            return "a text";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            return "the number " + v.dump();
        case Value::value_t::array:
            return "a list";
        case Value::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

std::string Prefix(std::string_view label) {
    if (label.empty()) return "json: ";
    return "json (" + std::string(label) + "): ";
}

}  // namespace

bool ReadContext::Fail(const Path* path, std::string_view expected, const Value& found,
                       std::string_view outcome) {
    std::string problem = "expected " + std::string(expected) + ", found " + Describe(found);
    if (!outcome.empty()) {
        problem += "; ";
        problem += outcome;
    } else if (path) {
        problem += "; keeping the default";
    }
    return Report(path, problem);
}

bool ReadContext::Report(const Path* path, std::string_view problem) {
    ++errors_;
    lastError_ = "'" + PathText(path) + "': " + std::string(problem);
    Log::Error(Prefix(label_) + lastError_);
    return false;
}

void LogReadFailure(std::string_view label, std::string_view error) {
    Log::Error(Prefix(label) + "cannot read: " + std::string(error));
}

double FloatToNumber(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("json: a float that is not a finite number is written as 0");
        return 0.0;
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0.0;
    const auto parsed = std::from_chars(buffer, written.ptr, shortest);
    // Should the shortest float digits ever round differently through a double, write the exact value.
    if (written.ec != std::errc() || parsed.ec != std::errc() || static_cast<float>(shortest) != value)
        return static_cast<double>(value);
    return shortest;
}

double FiniteOrZero(double value) {
    if (std::isfinite(value)) return value;
    Log::Warning("json: a number that is not finite is written as 0");
    return 0.0;
}

}  // namespace detail
}  // namespace engine::json
