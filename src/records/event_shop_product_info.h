#pragma once
// A time-limited shop offer: read from the realtime database, or one of the player's suggestion
// offers. An empty start has already started; an empty end never ends.
#include <string>

struct EventShopProductInfo {
    enum class Type : int { package = 0, costume = 1 };
    std::string id;
    std::string start;
    std::string end;
    std::string p;
    Type type = Type::package;
    // "{id: <id>, p: <p>, start: <start>, end: <end>, type: <package or costume>}"
    std::string ToString() const {
        return "{id: " + id + ", p: " + p + ", start: " + start + ", end: " + end +
               ", type: " + (type == Type::costume ? "costume" : "package") + "}";
    }
};
