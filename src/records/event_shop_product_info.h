#pragma once
// A time-limited shop offer read from the realtime database.
#include <string>

struct EventShopProductInfo {
    enum class Type : int { package = 0, costume = 1 };
    std::string id;
    std::string start;
    std::string end;
    std::string p;
    Type type = Type::package;
    std::string ToString() const {
        return "id: " + id + ", start: " + start + ", end: " + end + ", p: " + p +
               ", type: " + std::to_string(static_cast<int>(type));
    }
};
