#pragma once
// Shared set-up of the quest tests: the player fixture with quest rows, reward boxes and a new save.
#include <string>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "player/player_test_support.h"
#include "records/quest_links.h"

class QuestTest : public PlayerTest {
protected:
    QuestTest() {
        GameData* data = GameData::Instance();
        data->mainQuests = {Row(QuestType::main, "main_build", GoalType::facilityUnlock, "cafe", 1, "gems5"),
                            Row(QuestType::main, "main_invite", GoalType::catInvite, "any", 2, "gems5"),
                            Row(QuestType::main, "main_last", GoalType::catLevelMet, "any", 5, "gems5")};
        data->dailyQuests = {
            Row(QuestType::daily, "daily_ad", GoalType::watchAd, "", 2, "gems5"),
            Row(QuestType::daily, "daily_pet", GoalType::catInteraction, "", 3, "gems5"),
            Row(QuestType::daily, "daily_share", GoalType::shareScreenshot, "", 1, "gems5"),
            Row(QuestType::daily, GameData::DailyAllQuestId, GoalType::finishDailyQuest, "", 1, "gems5")};
        data->seasonEventQuests = {Row(QuestType::season, "season_ad", GoalType::watchAd, "", 3, "gems5")};
        data->allQuests = data->mainQuests;
        data->allQuests.insert(data->allQuests.end(), data->dailyQuests.begin(), data->dailyQuests.end());
        data->allQuests.insert(data->allQuests.end(), data->seasonEventQuests.begin(),
                               data->seasonEventQuests.end());
        data->roomLimitPerSpecialLv = {3, 5, 8};

        RewardBoxData gems;
        gems.ID = "gems5";
        gems.gem = 5;
        RewardBoxData free1;
        free1.ID = "free1";
        free1.gem = 1;
        RewardBoxData pass1;
        pass1.ID = "pass1";
        pass1.gem = 2;
        RewardBoxData repeatFree;
        repeatFree.ID = "repeatFree";
        repeatFree.gem = 3;
        RewardBoxData::InitTable({gems, free1, pass1, repeatFree});
        LoadNew();
    }

    // Adds a quest row to every list (for rows made by a single test).
    static void AddRow(const QuestData& row) {
        GameData* data = GameData::Instance();
        data->allQuests.push_back(row);
        if (row.questType == QuestType::main) data->mainQuests.push_back(row);
        if (row.questType == QuestType::daily) data->dailyQuests.push_back(row);
        if (row.questType == QuestType::season) data->seasonEventQuests.push_back(row);
    }

    static QuestData Row(QuestType type, const std::string& id, GoalType goal, const std::string& params,
                         int count, const std::string& reward, const std::string& openAction = "") {
        QuestData q;
        q.questType = type;
        q.id = id;
        q.goalType = goal;
        q.goalParams = params;
        q.goalCount = count;
        q.rewardKey = reward;
        q.openAction = openAction;
        return q;
    }

    static QuestEvents& events() { return QuestEvents::Get(); }
    static QuestLinks& links() { return QuestLinks::Get(); }
};
