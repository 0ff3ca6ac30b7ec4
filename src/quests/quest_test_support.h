#pragma once
// Shared set-up of the quest tests: the player fixture with quest rows, reward boxes and a new save,
// and the quest records' services behind a recorder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "game/quest_installation.h"
#include "player/player_test_support.h"
#include "records/quest_links.h"

// The quest records' services as a test sets them: a slot the test fills answers, an empty one
// answers as the game does.
struct QuestServicesRecorder final : QuestServices {
    // Each override checks that its slot is filled before calling it, because calling an empty
    // std::function throws.
    std::function<std::vector<std::shared_ptr<CatData>>()> catsInScene;
    std::function<std::vector<std::shared_ptr<FacilityData>>()> islandFacilities;
    std::function<std::optional<int>(const std::string& scoreType)> islandScore;
    std::function<bool()> isEveryFacilityFullLevel;
    std::function<void(GoalType)> onGoalReached;
    std::function<void(const std::string& action)> runOpenAction;
    std::function<void()> updateNextMainQuest;
    std::function<void(const RewardBoxData&)> showRewards;
    std::function<void(const std::string& reason)> saveToServer;
    std::function<bool()> takeDailyAllClearEvent;
    std::shared_ptr<QuestServices> game = MakeGameQuestServices();

    std::vector<std::shared_ptr<CatData>> CatsInScene() override {
        return catsInScene ? catsInScene() : game->CatsInScene();
    }
    std::optional<std::vector<std::shared_ptr<FacilityData>>> IslandFacilities() override {
        // A filled slot answers with a list, even an empty one; the "no value" answer can come
        // only from the game's services.
        if (islandFacilities) return islandFacilities();
        return game->IslandFacilities();
    }
    std::optional<int> IslandScore(const std::string& scoreType) override {
        return islandScore ? islandScore(scoreType) : game->IslandScore(scoreType);
    }
    bool IsEveryFacilityFullLevel() override {
        return isEveryFacilityFullLevel ? isEveryFacilityFullLevel() : game->IsEveryFacilityFullLevel();
    }
    void OnGoalReached(GoalType goal) override {
        if (onGoalReached)
            onGoalReached(goal);
        else
            game->OnGoalReached(goal);
    }
    bool RunOpenAction(const std::string& action) override {
        if (!runOpenAction) return game->RunOpenAction(action);
        // The slot returns nothing, so a filled one counts as an action that was run: the answer
        // is true whatever the action's text.
        runOpenAction(action);
        return true;
    }
    void UpdateNextMainQuest() override {
        if (updateNextMainQuest)
            updateNextMainQuest();
        else
            game->UpdateNextMainQuest();
    }
    void ShowRewards(const RewardBoxData& reward) override {
        if (showRewards)
            showRewards(reward);
        else
            game->ShowRewards(reward);
    }
    bool SaveToServer(const std::string& reason) override {
        // With the slot filled the answer is true, so it serves to record the reasons and cannot
        // play a refused save.
        if (!saveToServer) return game->SaveToServer(reason);
        saveToServer(reason);
        return true;
    }
    bool TakeDailyAllClearEvent() override {
        return takeDailyAllClearEvent ? takeDailyAllClearEvent() : game->TakeDailyAllClearEvent();
    }
};

class QuestTest : public PlayerTest {
protected:
    QuestTest() {
        QuestServicesPort::Install(services);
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

        RewardBoxData::InitTable(GemBoxes());
        LoadNew();
    }

    // The reward boxes of the quests' rows and of the season's levels: gems only.
    static std::vector<RewardBoxData> GemBoxes() {
        std::vector<RewardBoxData> boxes;
        const std::pair<const char*, int> rows[] = {{"gems5", 5}, {"free1", 1}, {"pass1", 2}, {"repeatFree", 3}};
        for (const auto& [id, gems] : rows) {
            RewardBoxData box;
            box.ID = id;
            box.gem = gems;
            boxes.push_back(box);
        }
        return boxes;
    }

    // Adds a quest row to every list (for rows made by a single test).
    static void AddRow(const QuestData& row) {
        GameData* data = GameData::Instance();
        // Growing a vector can move its rows, which leaves earlier pointers to them invalid, such
        // as the `questData` of an existing record. Add rows before making records, or call
        // BindQuestData on them again.
        data->allQuests.push_back(row);
        if (row.questType == QuestType::main) data->mainQuests.push_back(row);
        if (row.questType == QuestType::daily) data->dailyQuests.push_back(row);
        if (row.questType == QuestType::season) data->seasonEventQuests.push_back(row);
    }

    // `level` is not set here and keeps QuestData's own default. The season draw picks rows by
    // `level`, so a test that draws a set must put the grade on its rows itself.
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
    QuestServicesRecorder& links() { return *services; }

    std::shared_ptr<QuestServicesRecorder> services = std::make_shared<QuestServicesRecorder>();
};
