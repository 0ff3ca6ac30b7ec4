// The developer console's prepared states, built as a developer builds them: the command on a
// running main scene, the fresh start that builds the state, and the start on the prepared record.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include <set>

#include "costumes/costume_data.h"
#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#include "devtools/scripted_states.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "game/main_scene_test_support.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/save_service.h"
#include "quests/quest_manager.h"
#include "records/quest_status.h"

namespace {

class ScriptedStatesTest : public MainSceneTest {
protected:
    void SetUp() override {
        engine::Application::Facts().isDevelopmentBuild = true;
        StoreSave(Veteran({"ashort", "butter"}));
        ASSERT_TRUE(LoadMainScene(2));
    }
    static SaveData Stored() {
        auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
        return stored ? *stored : SaveData{};
    }
    // The command, then the frames of the two starts: the fresh one that builds the state, and the
    // one on the prepared record.
    bool BuildState(const std::string& command) {
        if (!ScriptedStates::Start(command, "main")) return false;
        Step(2);  // the fresh scene is built, and its first frame builds the state and asks again
        firstStartGameManager = engine::Ref<GameManager>(GameManager::HasInstance() ? GameManager::Instance() : nullptr);
        preparedStore = engine::PlayerPrefs::GetString(PlayData::SaveFileName);
        Step(2);  // the scene on the prepared record
        return GameManager::HasInstance() && GameManager::Instance()->IsStarted();
    }
    static const FacilityData* FacilityOf(const SaveData& save, const std::string& key) {
        for (const auto& f : save.facilityDatas)
            if (f && f->key == key) return f.get();
        return nullptr;
    }
    static int Held(const SaveData& save, const std::string& key) {
        for (const auto& item : save.invenItems)
            if (item && item->key == key) return item->value;
        return 0;
    }
    static std::string MainQuestAt(int tableIndex) {
        return GameData::Instance()->mainQuests[static_cast<size_t>(tableIndex)].id;
    }
    engine::Ref<GameManager> firstStartGameManager;
    std::string preparedStore;
};

TEST_F(ScriptedStatesTest, TheCatHouseBuildStepStartsAtThatStepWithItsFishingSpotWoolAndGold) {
    const double defaultGold = GameData::Instance()->initialGolds;
    ASSERT_TRUE(BuildState("StartTutorialCatHouseBuild"));
    const SaveData stored = Stored();
    EXPECT_EQ(stored.tutorialProgress, 31);
    ASSERT_NE(FacilityOf(stored, "fishingSpot"), nullptr);
    EXPECT_EQ(FacilityOf(stored, "fishingSpot")->level, 10);
    ASSERT_NE(FacilityOf(stored, "marina"), nullptr);
    EXPECT_EQ(FacilityOf(stored, "marina")->level, 1);
    EXPECT_EQ(Held(stored, "woolBall_00"), 20);
    EXPECT_DOUBLE_EQ(stored.golds, defaultGold + 500);
    EXPECT_TRUE(stored.canOpenCatInfoPopup && stored.canOpenFacilityInfoPopup && stored.canOpenRewardBox &&
                stored.canUpgradeFacility && stored.canShowInviteCondition);
    EXPECT_TRUE(stored.residentCatDatas.empty());  // the veteran's cats went with the old record
    // The second start runs on it: the tutorial waits at the cat house, nothing rebuilt the record.
    EXPECT_EQ(PlayData::Data()->tutorialProgress, 31);
    EXPECT_FALSE(Progress::IsTutorialComplete(TutorialProgress::CatHouseBuild));
    EXPECT_FALSE(ScriptedStates::IsSecondPhasePending());
    EXPECT_FALSE(GameManager::IsRestartPending());
    EXPECT_TRUE(DeveloperChanges::IsSaveChanged());
}

TEST_F(ScriptedStatesTest, TheFirstStartOfAStateRunsNoTutorialOnTheFreshRecord) {
    engine::LogCapture logs;
    ASSERT_TRUE(BuildState("StartTutorialInviteCat"));
    // The fresh start stopped after its island set-up: it never reached its end.
    EXPECT_TRUE(logs.Contains("the feature managers wait for it"));
    EXPECT_TRUE(logs.Contains("the start-up stops here"));
    const SaveData stored = Stored();
    EXPECT_EQ(stored.tutorialProgress, 1 | 2 | 4 | 8 | 16 | 32 | 64);
    EXPECT_EQ(FacilityOf(stored, "catHouse")->level, 2);
    EXPECT_DOUBLE_EQ(stored.golds, GameData::Instance()->initialGolds + 1000);
    // What the second start found is what the state wrote.
    EXPECT_EQ(SaveData::LoadFromString(preparedStore)->tutorialProgress, stored.tutorialProgress);
}

TEST_F(ScriptedStatesTest, FinishMainQuest60StartsOnTheSecondIslandWithNineCatsAndItsGoldTimeAndQuest) {
    ASSERT_TRUE(BuildState("FinishMainQuest60"));
    const SaveData stored = Stored();
    EXPECT_EQ(stored.currentIslandIndex, 1);
    EXPECT_EQ(stored.residentCatDatas.size(), 9u);
    EXPECT_DOUBLE_EQ(stored.golds, 2e8);
    // Playing time in milliseconds: 86 hours and the few frames of the fresh start.
    EXPECT_NEAR(stored.playingTime, 86.0 * 3600 * 1000, 1000);
    ASSERT_TRUE(stored.mainQuest);
    EXPECT_EQ(stored.mainQuest->questId, MainQuestAt(61));
    EXPECT_EQ(FacilityOf(stored, "catHouse")->specialLevel, 1);
    EXPECT_EQ(FacilityOf(stored, "atelier")->level, 1);
    EXPECT_EQ(FacilityOf(stored, "yogaBooth")->level, 118);
    EXPECT_EQ(FacilityOf(stored, "fancyRestaurant")->level, 11);
    EXPECT_FALSE(PlayData::showTransferEvent());
    EXPECT_TRUE(stored.canShowDailyQuest);
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 1);
}

TEST_F(ScriptedStatesTest, FinishMainQuest81StartsTheThirdIslandWithTheTwelveBaseCats) {
    ASSERT_TRUE(BuildState("FinishMainQuest81"));
    const SaveData stored = Stored();
    EXPECT_EQ(stored.currentIslandIndex, 2);
    ASSERT_EQ(stored.residentCatDatas.size(), 12u);
    EXPECT_EQ(stored.residentCatDatas.back()->key, "singapura");
    EXPECT_EQ(FacilityOf(stored, "marina")->level, 2);
    EXPECT_EQ(FacilityOf(stored, "catHouse")->level, 16);
    EXPECT_EQ(FacilityOf(stored, "catHouse")->specialLevel, 1);
    EXPECT_EQ(FacilityOf(stored, "atelier")->level, 1);
    EXPECT_DOUBLE_EQ(stored.golds, GameData::Instance()->islands[2].startingGold);
    ASSERT_TRUE(stored.mainQuest);
    EXPECT_EQ(stored.mainQuest->questId, MainQuestAt(82));
    const auto& first = stored.residentCatDatas.front();
    EXPECT_EQ(first->level, 11);
    EXPECT_EQ(first->costumes.size(), 6u);
    EXPECT_EQ(first->costumeRareCount, 2);
    EXPECT_EQ(first->costumeNormalCount, 4);
    EXPECT_EQ(stored.residentCatDatas[1]->level, 19);
    EXPECT_EQ(stored.residentCatDatas[2]->level, 19);
    EXPECT_EQ(stored.residentCatDatas[3]->level, 1);
}

TEST_F(ScriptedStatesTest, TheCatBonusStateLeavesTwoCatsTheFirstAtLevelTenWithItsCostume) {
    ASSERT_TRUE(BuildState("FinishMainQuest_catBonusUpgrade_cat"));
    const SaveData stored = Stored();
    ASSERT_EQ(stored.residentCatDatas.size(), 2u);
    const auto& first = stored.residentCatDatas.front();
    EXPECT_EQ(first->key, "ashort");
    EXPECT_EQ(first->level, 10);
    EXPECT_EQ(first->grade, 1);
    ASSERT_EQ(first->costumes.size(), 1u);
    EXPECT_EQ(first->costumes.front(), ScriptedStates::ContentKey("rabbit"));
    EXPECT_EQ(first->costumeNormalCount, 1);
    EXPECT_EQ(Held(stored, ScriptedStates::ContentKey("snack_tuna")), 20);
    EXPECT_NEAR(stored.playingTime, 6.0 * 60 * 1000, 1000);
    ASSERT_TRUE(stored.mainQuest);
    EXPECT_EQ(stored.mainQuest->questId, MainQuestAt(13));
}

TEST_F(ScriptedStatesTest, ADailyResetStateLeavesTheDailyTimerRunOut) {
    ASSERT_TRUE(BuildState("FinishMainQuest18"));
    EXPECT_LT(PlayData::LeftCooldown(QuestManager::DailyAllQuestId).ticks, 0);
    EXPECT_TRUE(Stored().canShowDailyQuest);
}

TEST_F(ScriptedStatesTest, StartTutorialStartsAFirstRunAndTheResetsKeepTheTutorialDone) {
    ASSERT_TRUE(ScriptedStates::StartTutorial("main"));
    Step(3);
    EXPECT_EQ(Stored().tutorialProgress, 0);
    EXPECT_EQ(PlayData::Data()->residentCatDatas.size(), 0u);

    ASSERT_TRUE(ScriptedStates::ResetSaveDataWithResource("main"));
    Step(3);
    SaveData stored = Stored();
    EXPECT_TRUE(Progress::IsTutorialCompleteAll());
    EXPECT_GE(stored.golds, GameData::Instance()->initialGolds + 1e13);
    EXPECT_EQ(stored.gems, 100000);

    ASSERT_TRUE(ScriptedStates::ResetSaveData("main"));
    Step(3);
    stored = Stored();
    EXPECT_EQ(stored.gems, 0);
    EXPECT_EQ(stored.tutorialProgress & static_cast<int>(TutorialProgress::Complete),
              static_cast<int>(TutorialProgress::Complete));
    EXPECT_TRUE(DeveloperChanges::IsSaveChanged());
}

TEST_F(ScriptedStatesTest, StarIslandRestartsAnIslandOnTheCurrentRecordAndAnUnknownIslandChangesNothing) {
    SaveData* save = PlayData::Data();
    const size_t cats = save->residentCatDatas.size();
    const std::string before = PlayData::GetRawJsonString();
    EXPECT_FALSE(ScriptedStates::StarIsland(7));
    EXPECT_FALSE(ScriptedStates::StarIsland(-1));
    EXPECT_EQ(PlayData::GetRawJsonString(), before);
    ASSERT_TRUE(ScriptedStates::StarIsland(1));
    Step(3);
    const SaveData stored = Stored();
    EXPECT_EQ(stored.currentIslandIndex, 1);
    EXPECT_EQ(stored.residentCatDatas.size(), cats);
    ASSERT_EQ(stored.facilityDatas.size(), 2u);
    EXPECT_EQ(FacilityOf(stored, "marina")->level, 1);
    EXPECT_EQ(FacilityOf(stored, "catHouse")->level, 1);
    ASSERT_EQ(stored.catVisits.size(), 1u);
    EXPECT_TRUE(stored.catVisits.front()->catKey.empty());
    EXPECT_LT(stored.playingTime, 1000);
    EXPECT_DOUBLE_EQ(stored.golds, GameData::Instance()->islands[1].startingGold);
}

TEST_F(ScriptedStatesTest, DuringACloudConflictNoStateIsBuiltAndNoResetRuns) {
    const std::string before = engine::PlayerPrefs::GetString(PlayData::SaveFileName);
    PlayData::set_isSaveRestricted(true);
    for (const std::string command : {"StartTutorialCatHouseBuild", "FinishMainQuest52"})
        EXPECT_FALSE(ScriptedStates::Start(command, "main")) << command;
    EXPECT_FALSE(ScriptedStates::StartTutorial("main"));
    EXPECT_FALSE(ScriptedStates::ResetSaveData("main"));
    EXPECT_FALSE(ScriptedStates::ResetSaveDataWithResource("main"));
    EXPECT_FALSE(ScriptedStates::StarIsland(1));
    EXPECT_FALSE(ScriptedStates::IsSecondPhasePending());
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    Step(2);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayData::SaveFileName), before);
    PlayData::set_isSaveRestricted(false);
    EXPECT_FALSE(ScriptedStates::Start("NoSuchState", "main"));
}

TEST_F(ScriptedStatesTest, TheConsoleStartsAStateAndItsSecondPhaseRunsWithoutIt) {
    AdminPopup* console = AdminPopup::Open();
    ASSERT_NE(console, nullptr);
    Step(30);
    engine::Ref<AdminPopup> alive(console);
    ASSERT_TRUE(console->StartState("FinishMainQuest52"));
    Step(1);
    EXPECT_FALSE(alive);  // the reload took the console with its scene
    Step(3);
    const SaveData stored = Stored();
    EXPECT_EQ(stored.currentIslandIndex, 1);
    EXPECT_EQ(stored.residentCatDatas.size(), 8u);
    EXPECT_EQ(stored.residentCatDatas.back()->key, "siamese");
    EXPECT_DOUBLE_EQ(stored.golds, 10000);
    EXPECT_EQ(FacilityOf(stored, "springride")->level, 1);
    EXPECT_EQ(FacilityOf(stored, "catHouse")->level, 8);
    ASSERT_TRUE(stored.mainQuest);
    EXPECT_EQ(stored.mainQuest->questId, MainQuestAt(53));
}

// ---- the tables ----------------------------------------------------------------------------------

TEST_F(ScriptedStatesTest, EveryNameTheStatesUseIsInOurTables) {
    const GameData* data = GameData::Instance();
    std::set<std::string> commands;
    for (const ScriptedStates::State& s : ScriptedStates::States()) {
        EXPECT_TRUE(commands.insert(s.command).second) << "twice: " << s.command;
        EXPECT_FALSE(s.callback.empty());
        for (const std::string& cat : s.cats) {
            bool found = false;
            for (const CatBaseData& row : data->catBaseDatas) found = found || row.key == ScriptedStates::ContentKey(cat);
            EXPECT_TRUE(found) << s.command << ": cat " << cat;
        }
        for (const auto& f : s.facilities) EXPECT_NE(FacilityBaseData::Find(f.key), nullptr) << s.command << ": " << f.key;
        for (const auto& [item, count] : s.items)
            EXPECT_TRUE(GameData::FindItem(ScriptedStates::ContentKey(item))) << s.command << ": item " << item;
        for (const std::string& costume : s.firstCatCostumes)
            EXPECT_NE(CostumeData::Instance()->Find(ScriptedStates::ContentKey(costume)), nullptr)
                << s.command << ": costume " << costume;
        if (s.quest) {
            const int index = *s.quest;
            EXPECT_GE(index, 0) << s.command;
            EXPECT_LT(index, static_cast<int>(data->mainQuests.size())) << s.command;
        }
    }
    EXPECT_EQ(commands.size(), 6u + 7u + 9u + 5u);
    EXPECT_EQ(ScriptedStates::Find("StartTutorialFacilityUpgrade")->callback, "StartTutorialFaciliyUpgradeCallback");
    EXPECT_EQ(ScriptedStates::Find("FinishMainQuest52")->callback, "FinishMainQuest52_Callback");
    for (const char* costume : {"[artistSet]hat", "afrohair", "chain"})
        EXPECT_NE(CostumeData::Instance()->Find(ScriptedStates::ContentKey(costume)), nullptr) << costume;
    EXPECT_TRUE(RewardBoxData::Find(ScriptedStates::ContentKey("tutorial_firstdrop")));
    // The states number the main quests as our table does: the two transfers stand where the states
    // end their islands, so a second-island state starts a second-island quest and a third-island
    // state a third-island one.
    EXPECT_EQ(data->mainQuests[50].id, "moveNextIsland");
    EXPECT_EQ(data->mainQuests[81].id, "moveNextIsland02");
    for (const ScriptedStates::State& s : ScriptedStates::States()) {
        if (!s.quest || s.base == ScriptedStates::Base::None) continue;
        const int firstOfIsland = s.base == ScriptedStates::Base::Island01 ? 51 : 82;
        EXPECT_GE(*s.quest, firstOfIsland) << s.command;
    }
}

TEST(ScriptedStatesTables, PlayingTimesAreSinglePrecisionHours) {
    EXPECT_DOUBLE_EQ(ScriptedStates::HoursAsSeconds(3.2f), 3.200000047683716 * 3600);
    EXPECT_DOUBLE_EQ(ScriptedStates::HoursAsSeconds(86.0f), 86.0 * 3600);
}

}  // namespace
#endif
