#pragma once
// The stored preferences as the foundation reaches them.
// TEMPORARY: until platform/storage lands, an in-memory stand-in keeps the build green; it is removed
// as soon as the real store exists.
#if __has_include("platform/storage/player_prefs.h")
#include "platform/storage/player_prefs.h"
#else
#include <map>
#include <string>

#include "platform/core/static_state.h"

namespace engine {
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key) { return Store().count(key) > 0; }
    static int GetInt(const std::string& key, int def = 0) {
        auto it = Store().find(key);
        return it == Store().end() ? def : std::stoi(it->second);
    }
    static std::string GetString(const std::string& key, const std::string& def = {}) {
        auto it = Store().find(key);
        return it == Store().end() ? def : it->second;
    }
    static void SetInt(const std::string& key, int value) { Store()[key] = std::to_string(value); }
    static void SetString(const std::string& key, const std::string& value) { Store()[key] = value; }
    static void DeleteKey(const std::string& key) { Store().erase(key); }
    static void Save() {}

private:
    static std::map<std::string, std::string>& Store() {
        static EngineStatic<std::map<std::string, std::string>> store;
        return *store;
    }
};
}  // namespace engine
#endif
