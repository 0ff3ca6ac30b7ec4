#include "player/developer_changes.h"

#include <string>

#include "foundation/game_data.h"
#include "platform/storage/player_prefs.h"

namespace {
const std::string kChangedKey = "developerChangedSave";

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

namespace DeveloperChanges {

void MarkSaveChanged() {
    if (IsSaveChanged()) return;
    engine::PlayerPrefs::SetInt(kChangedKey, 1);
    engine::PlayerPrefs::Save();
}

bool IsSaveChanged() { return engine::PlayerPrefs::GetInt(kChangedKey, 0) != 0; }

void ForgetSaveChanged() {
    if (!IsSaveChanged()) return;
    engine::PlayerPrefs::DeleteKey(kChangedKey);
    engine::PlayerPrefs::Save();
}

bool MaySendToCloud() {
    if (!IsSaveChanged()) return true;
    // A marked save passes only with game data present and a test user id that holds more than
    // white space.
    const GameData* data = GameData::Instance();
    return data && !Blank(data->testUserId);
}

}  // namespace DeveloperChanges
