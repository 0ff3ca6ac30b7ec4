#pragma once
// What the rules' tests share: a loaded save over the shipped tables, the counts they set and read,
// and the copy the last write left in the store.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/game_data.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "testing/saved_records_test_support.h"
#include "testing/test_support.h"

namespace rule_test {

inline int Held(const std::string& item) {
    const auto entry = Wallet::FindInvenItem(item);
    return entry ? entry->value : 0;
}

inline void SetHeld(const std::string& item, int count) {
    Wallet::AddInvenItem(item, count - Held(item), "default");
}

// The save as the store holds it now (what a run killed at this moment would read back).
inline std::optional<SaveData> Stored() {
    return SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
}

inline int StoredHeld(const SaveData& save, const std::string& item) {
    for (const auto& entry : save.invenItems)
        if (entry && entry->key == item) return entry->value;
    return 0;
}

// Counts the writes of one action: commits made, and commits the wallet asked for inside the
// action that waited for its one write.
struct WriteCount {
    uint64_t commits = SaveService::CommitCount();
    uint64_t held = SaveHold::HeldCount();
    uint64_t Commits() const { return SaveService::CommitCount() - commits; }
    uint64_t Held() const { return SaveHold::HeldCount() - held; }
};

class RuleTest : public engine::testing::ShippedContentTest {
protected:
    RuleTest() {
        // The records the rules change reach the save as in the game.
        engine::testing::InstallSavedRecords();
        GameData::Instance()->Initialize();
    }
    // A loaded save with everything written, so a case starts unmarked.
    static void Settle() { ASSERT_TRUE(SaveService::Commit(SaveReason::localSave)); }
};

}  // namespace rule_test
