/*
 * Looks a quest id up in the game data's row lists, both to bind a record to its row and to tell
 * which list the quest belongs to.
 */
#include "quests/quest_status.h"

#include "foundation/game_data.h"

namespace {

// The result points into `rows`, so it holds only until that vector is changed or filled anew.
const QuestData* FirstWithId(const std::vector<QuestData>& rows, const std::string& id) {
    for (const auto& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

QuestStatus::QuestStatus(std::string id) : questId(std::move(id)) { BindQuestData(); }

void QuestStatus::BindQuestData() {
    GameData* data = GameData::Instance();
    questData = data ? FirstWithId(data->allQuests, questId) : nullptr;
}

void QuestStatus::ResetQuest() {
    questProgress = 0;
    questPhase = QuestPhase::None;
}

bool QuestStatus::IsMainQuest() const {
    GameData* data = GameData::Instance();
    return data && FirstWithId(data->mainQuests, questId) != nullptr;
}

bool QuestStatus::IsDailyQuest() const {
    GameData* data = GameData::Instance();
    return data && FirstWithId(data->dailyQuests, questId) != nullptr;
}
