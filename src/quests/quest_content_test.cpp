// The quest content walked as the player meets it: the main chain link by link, the daily pool and
// the texts and pictures the quest window shows.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "quests/quest_remap.h"
#include "records/quest_status.h"
#include "testing/test_support.h"

namespace {

// Loads the shipped tables before each test body, as the framework builds a new fixture for every
// test. The base class constructor has already run by the time these tables are filled.
class QuestContentTest : public engine::testing::ShippedContentTest {
protected:
    QuestContentTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
    }
    // Cuts the id at its first '#', so "feed#2" and "feed" share the title id "feed". Without a
    // '#', find returns npos and substr keeps the whole id.
    static std::string TitleId(const std::string& id) { return id.substr(0, id.find('#')); }
    // Compares whole ids, with any '#' suffix included, so a variant does not stand in for its
    // base id.
    static bool InChain(const std::string& id) {
        const auto& chain = GameData::Instance()->mainQuests;
        return std::any_of(chain.begin(), chain.end(), [&id](const QuestData& q) { return q.id == id; });
    }
};

TEST_F(QuestContentTest, TheMainChainCanBeWalkedLinkByLink) {
    GameData* data = GameData::Instance();
    ImageData* images = ImageData::Instance();
    // An empty chain would let the loop below pass without checking a single row, so the test
    // stops here.
    ASSERT_FALSE(data->mainQuests.empty());
    std::set<std::string> ids;
    int dailyStarts = 0;
    for (const QuestData& row : data->mainQuests) {
        SCOPED_TRACE(row.id);
        // The insert reports false when the id is already in the set, which catches a repeated id
        // anywhere in the chain, not just between neighbours.
        EXPECT_TRUE(ids.insert(row.id).second) << "twice in the chain";
        EXPECT_EQ(row.questType, QuestType::main);
        EXPECT_NE(row.goalType, GoalType::none);
        EXPECT_TRUE(Enums::IsDefined(row.goalType));
        EXPECT_NE(row.goalType, GoalType::playGame) << "a main link that never progresses stalls the chain";
        EXPECT_GT(row.goalCount, 0);
        EXPECT_TRUE(RewardBoxData::Find(row.rewardKey).has_value()) << row.rewardKey;
        // An empty action is allowed and means the link starts nothing; any other text has to be a
        // name the quest manager knows.
        EXPECT_TRUE(row.openAction.empty() || QuestManager::IsQuestAction(row.openAction)) << row.openAction;
        if (row.openAction == "StartDailyQuest") ++dailyStarts;
        // The row the window shows: title, description and picture.
        QuestStatus quest(row.id);
        // Links that ask for facility upgrades share one title whatever their id. The others use
        // the id up to '#', so numbered variants need only one title text.
        const std::string titleKey = row.goalType == GoalType::facilityLevelUp
                                         ? "quest.title.facilityLevelUp"
                                         : "quest.title." + TitleId(row.id);
        const std::string descKey = MainQuestItem::DescriptionKey(quest);
        EXPECT_TRUE(Locale::IsExist(titleKey)) << titleKey;
        EXPECT_TRUE(Locale::IsExist(descKey)) << descKey;
        const std::string thumbnail = MainQuestItem::ThumbnailKey(quest);
        // A main link must have a picture key at all, which is stricter than the daily pool, where
        // an empty key is accepted.
        EXPECT_FALSE(thumbnail.empty());
        EXPECT_TRUE(images->Contains(thumbnail)) << thumbnail;
        // For these goals the parameter is a cat kind that also completes a text key. An invite
        // for "any" therefore needs the text catName.any.
        if (row.goalType == GoalType::catInvite || row.goalType == GoalType::catLevelMet) {
            EXPECT_TRUE(Locale::IsExist("catName." + row.goalParams)) << row.goalParams;
        }
        if (row.goalType == GoalType::facilityUnlock || row.goalType == GoalType::facilityLevelMet) {
            EXPECT_TRUE(Locale::IsExist("facilityName." + row.goalParams)) << row.goalParams;
        }
        // The parameter is stored as text, so a misspelled score type shows up here as an empty
        // parse result.
        if (row.goalType == GoalType::getScore) {
            EXPECT_TRUE(Enums::Parse<ScoreType>(row.goalParams).has_value());
        }
    }
    EXPECT_EQ(dailyStarts, 1) << "one link unlocks the daily quests";
    // The ids the transfer, the atelier's gate and the start-up fix-ups read.
    for (const char* id : {"moveNextIsland", "moveNextIsland02", "levelUpFacility_springRide190",
                           "favoriteCatUpgrade", "search_decoItem", "install_decoItem"})
        EXPECT_TRUE(InChain(id)) << id;
    // Every start action is met somewhere in the chain.
    for (const std::string& action : QuestManager::QuestActionNames())
        EXPECT_TRUE(std::any_of(data->mainQuests.begin(), data->mainQuests.end(),
                                [&action](const QuestData& q) { return q.openAction == action; }))
            << action;
    // Renamed ids lead to rows of the chain.
    for (const auto& [from, to] : QuestRemap::Entries()) {
        // The old id must be gone and the new one present. Together the two checks also rule out
        // chained renames: a target that was itself renamed would have to be both in the chain and
        // absent from it, so one lookup is enough.
        EXPECT_FALSE(InChain(from)) << from;
        EXPECT_TRUE(InChain(to)) << to;
    }
}

TEST_F(QuestContentTest, TheDailyPoolDrawsFromSixOrMoreAndHoldsTheFirstDaySet) {
    GameData* data = GameData::Instance();
    ImageData* images = ImageData::Instance();
    std::set<std::string> ids;
    for (const QuestData& row : data->dailyQuests) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.questType, QuestType::daily);
        EXPECT_TRUE(RewardBoxData::Find(row.rewardKey).has_value()) << row.rewardKey;
        EXPECT_TRUE(Locale::IsExist("quest.title." + TitleId(row.id)));
        EXPECT_TRUE(Locale::IsExist("quest.desc." + row.id));
        if (row.id != QuestManager::DailyAllQuestId) {
            ids.insert(row.id);
            EXPECT_TRUE(images->Contains(MainQuestItem::ThumbnailKey(QuestStatus(row.id))) ||
                        MainQuestItem::ThumbnailKey(QuestStatus(row.id)).empty());
        }
    }
    EXPECT_GE(ids.size(), 6u);
    for (const std::string& id : QuestManager::FirstDailyQuests) EXPECT_TRUE(ids.count(id)) << id;
    EXPECT_TRUE(RewardBoxData::Find("DailyQuestReward_completeAll").has_value());
    EXPECT_TRUE(std::any_of(data->dailyQuests.begin(), data->dailyQuests.end(),
                            [](const QuestData& q) { return q.id == QuestManager::DailyAllQuestId; }));
}

TEST_F(QuestContentTest, TheQuestWindowsTextsAndEveryGoalsPictureExist) {
    // These keys are written out by hand rather than built from quest rows. The checks do not stop
    // at a failure, so one run names every missing text.
    for (const char* key :
         {"ui.popup.quest.title", "ui.popup.quest.main", "ui.popup.quest.daily", "ui.popup.quest.notReadyYet",
          "ui.popup.quest.getReward", "ui.popup.quest.completed", "ui.popup.quest.guide",
          "ui.popup.quest.resetIn", "quest.title.DailyAllQuest", "catName.any",
          "ui.popup.error.required_connection", "ui.popup.error.title"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The fixed pictures of the goal table.
    ImageData* images = ImageData::Instance();
    // Each key is looked up exactly as written, with the part before the dot and any brackets
    // included, so renaming a picture means changing its entry here too.
    for (const char* key : {"Etc.catLevelMet",
                            "Etc.costume",
                            "Etc.finishDailyQuest",
                            "Etc.startPose",
                            "Etc.catBonusUpgrade_cat",
                            "Etc.catBonusUpgrade_level",
                            "Etc.catBonusUpgrade_costume",
                            "Etc.facilityLevelUp",
                            "Resource.churu",
                            "Etc.trade",
                            "Etc.make_decoItem_recipe",
                            "Deco.[cherryBlossom]cushion",
                            "Etc.decoResourceSearch",
                            "Etc.Editmode",
                            "Etc.HairBall",
                            "Etc.interaction",
                            "Etc.screenShot",
                            "Facility.marina",
                            "Etc.giveCatmeal",
                            "Shop.rare_lucky_box_01",
                            "Cat.any"})
        EXPECT_TRUE(images->Contains(key)) << key;
}

}  // namespace
