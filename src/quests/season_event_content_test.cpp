// The season's shipped content: a real ladder with its reward boxes, a quest pool of every grade on
// goals the game raises, the products and boxes of the pass and the point packs, the sand glass box,
// every window text in the ten languages, and the season record the stand-in can be given.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "testing/test_support.h"

namespace {

using SeasonContentTest = engine::testing::ShippedContentTest;

// The manager binds saved levels to rows by position, so the rows must be numbered 1, 2, 3 and so
// on without a gap: the row at index 0 is level 1.
TEST_F(SeasonContentTest, TheLadderHasItsRewardsAndTheRepeatLevelStandsOneAboveIt) {
    GameData* data = GameData::Instance();
    data->Initialize();
    ASSERT_GE(data->seasonEventLevelDatas.size(), 15u);
    for (size_t i = 0; i < data->seasonEventLevelDatas.size(); ++i) {
        const SeasonEventLevelData& row = data->seasonEventLevelDatas[i];
        EXPECT_EQ(row.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(RewardBoxData::IsExist(row.freeReward)) << row.freeReward;
        EXPECT_TRUE(RewardBoxData::IsExist(row.passReward)) << row.passReward;
    }
    // With 15 ladder rows the repeat level must be 16.
    EXPECT_EQ(data->RepeatSeasonEventLevelData.level, static_cast<int>(data->seasonEventLevelDatas.size()) + 1);
    EXPECT_TRUE(RewardBoxData::IsExist(data->RepeatSeasonEventLevelData.freeReward));
}

// The minimums follow the manager's draw: the first set takes five quests of grade 1, later sets
// take four of grade 2 or 3. A smaller pool would give the player a short set, as the draw takes
// only what is there.
TEST_F(SeasonContentTest, ThePoolHasFiveFourAndFourQuestsOfTheGradesOnGoalsTheGameRaises) {
    GameData* data = GameData::Instance();
    data->Initialize();
    std::map<int, int> perGrade;
    // Goals some act of the game raises today (the gold buff, the trade and the box draws wait for
    // their features).
    const std::set<GoalType> raised = {GoalType::catInteraction, GoalType::hairBall, GoalType::giveChuru,
                                       GoalType::giveCatMeal, GoalType::facilityLevelUp, GoalType::catVisit,
                                       GoalType::shareScreenshot};
    for (const QuestData& q : data->seasonEventQuests) {
        ++perGrade[q.level];
        EXPECT_EQ(q.questType, QuestType::season) << q.id;
        EXPECT_TRUE(raised.count(q.goalType)) << q.id;
        auto reward = RewardBoxData::Find(q.rewardKey);
        // An ASSERT, since the next line reads through `reward`; a missing box ends the test here.
        ASSERT_TRUE(reward) << q.id;
        EXPECT_GT(reward->seasonEventPoint, 0) << q.id << " gives season points";
    }
    // Indexing the map adds a missing grade with a count of 0, so a grade without rows fails the
    // check like a short one.
    EXPECT_GE(perGrade[1], 5);
    EXPECT_GE(perGrade[2], 4);
    EXPECT_GE(perGrade[3], 4);
}

TEST_F(SeasonContentTest, TheSeasonProductsHaveTheirRowsAndBoxes) {
    GameData* data = GameData::Instance();
    data->Initialize();
    std::map<std::string, int> limits;
    for (const auto& p : data->shopProducts) limits[p.ID] = p.limit;
    // Asserted before the lookup below, which would add a missing product with a limit of 0 and so
    // hide that its row is absent.
    ASSERT_TRUE(limits.count(SeasonEventManager::seasonEventPass));
    EXPECT_EQ(limits[SeasonEventManager::seasonEventPass], 1);
    EXPECT_TRUE(limits.count(SeasonEventManager::seasonEventPointSmall));
    EXPECT_TRUE(limits.count(SeasonEventManager::seasonEventPointLarge));
    // The same id names the shop row and the reward box, so both tables must agree on it.
    EXPECT_EQ(RewardBoxData::Find(SeasonEventManager::seasonEventPass)->seasonEventPass, 1);
    EXPECT_EQ(RewardBoxData::Find(SeasonEventManager::seasonEventPointSmall)->seasonEventPoint, 20);
    EXPECT_EQ(RewardBoxData::Find(SeasonEventManager::seasonEventPointLarge)->seasonEventPoint, 100);
    EXPECT_EQ(RewardBoxData::Find("sandGlass_01")->sandGlass, 1);
}

TEST_F(SeasonContentTest, EveryWindowTextIsThereInTheTenLanguages) {
    GameData::Instance()->Initialize();
    // The window texts come from LocaleData, so they need a loading step of their own beside the
    // game data's.
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key :
         {"month_day", "ui.seasonEventName", "seasonEventPoint.name", "ui.seasonEventpopup.buyPass",
          "ui.seasonEventpopup.passTitle", "ui.seasonEventpopup.questTitle", "ui.seasonEventpopup.ready",
          "ui.seasonEventpopup.refresh", "ui.seasonEventpopup.needEventPass", "ui.seasonEventpopup.repeatRewardDesc",
          "ui.RefreshSeasonQuestPopup.title", "ui.RefreshSeasonQuestPopup.message", "ui.BuySandGlassPopup.title",
          "ui.BuySandGlassPopup.message", "ui.buyEventPointTitle", "ui.popup.seasonEventInfoPopup.message",
          "ui.offlineReward.required_connection"}) {
        ASSERT_TRUE(Locale::IsExist(key)) << key;
        for (SystemLanguage language : Locale::availableLanguage()) {
            // The numbers 1, 2 and 3 are arguments for the texts' placeholders. A {0} still
            // standing afterwards was not filled, and a translation that contains a square bracket
            // fails as well.
            const std::string text = Locale::Get(language, key, 1, 2, 3);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(text.find('['), std::string::npos) << key << ": " << text;
            EXPECT_EQ(text.find("{0}"), std::string::npos) << key << " is formatted";
        }
    }
}

// The record an operator publishes for the stand-in: the file a test copies into the data folder.
TEST_F(SeasonContentTest, TheStandInsSeasonRecordReadsAsASeason) {
    const auto text = engine::Resources::LoadText("server/realtime_db_season.json");
    ASSERT_TRUE(text);
    const auto tree = nlohmann::json::parse(*text);
    // Checked first because indexing a const json object with a key it lacks is undefined
    // behaviour.
    ASSERT_TRUE(tree.contains("seasoninfo"));
    const auto& info = tree["seasoninfo"];
    // A field missing from the file becomes an empty text, which CheckSeasonData refuses as blank,
    // so the test also fails on a missing or misspelt field.
    SeasonData record{info.value("seasonName", ""), info.value("startTime", ""), info.value("endTime", "")};
    auto* check = engine::GameObject::Create("SeasonEventManager")->AddComponent<SeasonEventManager>();
    // This proves that the name and both dates can be read. The season need not be running at the
    // time of the test.
    EXPECT_TRUE(check->CheckSeasonData(record)) << record.ToString();
}

}  // namespace
