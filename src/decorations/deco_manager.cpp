/*
 * Changes and queries the player's decorations in the save: recipes are a list of names, copies go
 * into the decoration inventory. Both changing methods alter the save first, then log the event
 * and raise the quest event, so quest handlers already see the new state. Neither takes payment,
 * and without a save each query answers false or zero.
 */
#include "decorations/deco_manager.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "platform/core/log.h"
#include "player/db_manager.h"
#include "player/play_data.h"

bool DecoManager::CanMakeDeco(const std::string& decoItemName) const {
    const SaveData* data = PlayData::Data();
    if (!data) return false;
    return std::find(data->decoRecipes.begin(), data->decoRecipes.end(), decoItemName) !=
           data->decoRecipes.end();
}

// A recipe name enters the list once; a repeat is logged and returns false with no event raised.
bool DecoManager::UnlockDeco(const std::string& decoItemName) {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    if (CanMakeDeco(decoItemName)) {
        engine::Log::Error("already unlocked " + decoItemName + "!");
        return false;
    }
    data->decoRecipes.push_back(decoItemName);
    if (DBManager* db = DBManager::Instance()) db->LogEvent(DBLogEventType::DecoUnlock, {decoItemName});
    QuestEvents::Raise(&QuestEvents::onGetDecoRecipe, decoItemName);
    return true;
}

// When the limit refuses the copies, neither the log entry nor the quest event follows. Making 5
// copies in one call raises one quest event, while the log entry carries the 5.
bool DecoManager::MakeDeco(const std::string& decoItemName, int count) {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    const DecoItem* row = GameData::FindDecoItem(decoItemName);
    if (!row) {
        engine::Log::Error("decoItem [" + decoItemName + "] not exists!");
        return false;
    }
    if (!data->decoData.AddDecoToInven(*row, count, true)) {
        engine::Log::Error("MakeDeco: " + decoItemName + " is held " + std::to_string(row->maxCount) +
                           " times, its limit");
        return false;
    }
    if (DBManager* db = DBManager::Instance())
        db->LogEvent(DBLogEventType::DecoMake, {decoItemName, static_cast<int64_t>(count)});
    QuestEvents::Raise(&QuestEvents::onMakeDecoItem, decoItemName);
    return true;
}

int DecoManager::GetCompletedSetCount() const {
    const SaveData* data = PlayData::Data();
    return data ? DecoData::GetCompletedSetCount(data->decoRecipes) : 0;
}

float DecoManager::GoldBonus() const {
    const SaveData* data = PlayData::Data();
    return data ? DecoData::GoldBonusOf(data->decoRecipes) : 0.0f;
}

// Works on the save passed in, so it can rate one that is not the loaded save.
float DecoManager::GoldBonusForCloud(const SaveData& data) {
    return DecoData::GoldBonusOf(data.decoRecipes);
}
