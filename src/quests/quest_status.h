#pragma once
// The saved record of one quest (main, daily, daily all-clear or season) bound to its quest row.
// The goal listening and the claim belong to the quest system; the record keeps its state.
#include <cstdint>
#include <string>
#include <tuple>

#include "foundation/data_rows.h"
#include "platform/json/record.h"

enum class QuestType : int { main = 0, daily = 10, season = 20 };

enum class QuestPhase : int { None = -1, NotReady = 0, Ready = 1, Started = 2, WaitForReward = 3, Completed = 4 };

enum class GoalType : int {
    none = -1,
    facilityUnlock = 0,
    facilityLevelMet = 1,
    catInvite = 2,
    catLevelMet = 3,
    getScore = 4,
    giveCostume = 5,
    transferIsland = 6,
    finishDailyQuest = 7,
    startPose = 8,
    catBonusUpgrade_cat = 9,
    catBonusUpgrade_level = 10,
    catBonusUpgrade_costume = 11,
    facilityLevelUp = 12,
    favoriteCatUpgrade = 13,
    catHouseSpecialUpgrade = 14,
    tradeAny = 15,
    make_decoItem_recipe = 16,
    make_decoItem = 17,
    search_decoItem = 18,
    install_decoItem = 19,
    hairBall = 100,
    catInteraction = 101,
    watchAd = 102,
    playGame = 103,
    giveChuru = 104,
    shareScreenshot = 105,
    catVisit = 106,
    giveCatMeal = 107,
    getLuckyBox = 108,
    getGoldBuff = 109,
    getFreeChuruBox = 110,
};

class QuestStatus {
public:
    std::string questId;
    int32_t questProgress = 0;
    QuestPhase questPhase = QuestPhase::None;
    bool logOnComplete = false;
    // The quest row; not saved, bound at construction and again by every start.
    const QuestData* questData = nullptr;

    QuestStatus() = default;
    explicit QuestStatus(std::string id);

    // Binds `questData` to the first row of every quest whose id is `questId` (nothing when absent).
    void BindQuestData();
    // Back to a new record: no progress, phase None.
    void ResetQuest();
    // In the main chain / the daily pool.
    bool IsMainQuest() const;
    bool IsDailyQuest() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("questId", &QuestStatus::questId), Field("questProgress", &QuestStatus::questProgress),
                          Field("questPhase", &QuestStatus::questPhase),
                          Field("logOnComplete", &QuestStatus::logOnComplete)};
    }
};
