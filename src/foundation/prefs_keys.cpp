/*
 * Typed reads and writes over the preference store, with booleans kept as the integers 1 and 0.
 */
#include "foundation/prefs_keys.h"

#include "platform/storage/player_prefs.h"

bool PrefsHelper::Is(const std::string& key, int value) { return engine::PlayerPrefs::GetInt(key, 0) == value; }

bool PrefsHelper::Is(const std::string& key, bool value) {
    // Without this check an absent key would read as the default 0 and so match false.
    if (!engine::PlayerPrefs::HasKey(key)) return false;
    return (engine::PlayerPrefs::GetInt(key, 0) == 1) == value;
}

void PrefsHelper::Set(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }
void PrefsHelper::Set(const std::string& key, const std::string& value) { engine::PlayerPrefs::SetString(key, value); }
void PrefsHelper::Set(const std::string& key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }
void PrefsHelper::Delete(const std::string& key) { engine::PlayerPrefs::DeleteKey(key); }
