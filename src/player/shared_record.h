#pragma once
// Records the save shares by reference. Scene objects and managers keep a handle on the record of
// their facility, cat, slot or quest while the save's lists grow; lists of shared records keep every
// handle valid across additions. In the text a shared record is written as the record itself (never
// null: an empty handle writes the record's defaults) and read into a fresh record.
#include <memory>
#include <string>
#include <vector>

#include "platform/json/record.h"

template <class T>
using SharedList = std::vector<std::shared_ptr<T>>;

template <class T>
    requires engine::json::detail::Record<T>
struct engine::json::Codec<std::shared_ptr<T>> {
    static void Write(const std::shared_ptr<T>& value, engine::json::Value& out) {
        if (value)
            engine::json::detail::WriteRecord(*value, out);
        else
            engine::json::detail::WriteRecord(T{}, out);
    }
    static bool Read(const engine::json::Value& in, std::shared_ptr<T>& value, std::string& error) {
        auto fresh = std::make_shared<T>();
        engine::json::detail::ReadContext ctx("record");
        if (!engine::json::detail::ReadRecord(in, *fresh, ctx, nullptr)) {
            error = ctx.lastError().empty() ? "an object" : ctx.lastError();
            return false;
        }
        value = std::move(fresh);
        return true;
    }
};
