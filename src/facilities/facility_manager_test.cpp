#include "facilities/facility_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "facilities/facility_bonus_port.h"
#include "facilities/facility_links_test_support.h"
#include "facilities/facility_test_support.h"
#include "facilities/world_facility_ui.h"
#include "foundation/shared_record.h"
#include "game/install_game.h"
#include "platform/core/log.h"
#include "records/cat_data.h"
#include "records/quest_links.h"
#include "records/quest_status.h"
#include "world/world_ports.h"
#include "player/wallet.h"

namespace {

// The income bonuses as a case sets them.
struct FixedFacilityBonus final : FacilityBonus {
    // The defaults are neutral: the decoration bonus is added, so it starts at 0, and the buff
    // multiplies, so it starts at 1.
    float decorationSets = 0;
    float goldBuff = 1;
    float DecorationSetsGoldBonus() override { return decorationSets; }
    float GoldBuffFactor() override { return goldBuff; }
    // The port shares ownership of the object, so the returned reference can be used to change
    // figures after installing.
    static FixedFacilityBonus& Install() {
        auto bonus = std::make_shared<FixedFacilityBonus>();
        FacilityBonusPort::Install(bonus);
        return *bonus;
    }
};

class FacilityManagerTest : public FacilityTest {
protected:
    FacilityManagerTest() {
        FacilityLinksRecorder& links = TestFacilityLinks();
        // Shows and hides go into one list, a key for a show and "-" for a hide, so a case can
        // check their order as well as their number.
        links.showUnlockFacilityUI = [this](Facility* f) { signs.push_back(f->key()); };
        links.hideUnlockFacilityUI = [this] { signs.push_back("-"); };
        manager = engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
    }

    // The buildings of the scene, saved at the levels given (0: not in the save), then bound.
    void Scene(const std::vector<std::pair<std::string, int>>& levels) {
        for (const auto& [key, level] : levels) {
            Facility* f = AttachFacility(models::BuildFacilityBuilding(key, 0));
            // A building at level 0 gets no saved record. A case that needs a saved record at
            // level 0 has to push it itself before calling Scene.
            if (level > 0) {
                auto record = std::make_shared<FacilityData>(key);
                record->level = level;
                PlayData::Data()->facilityDatas.push_back(record);
            }
            (void)f;
        }
        // Comes last because Init binds the buildings and records that exist at that moment.
        manager->Init();
    }

    static std::vector<std::string> Keys(const std::vector<Facility*>& list) {
        std::vector<std::string> keys;
        for (Facility* f : list) keys.push_back(f->key());
        return keys;
    }

    FacilityManager* manager = nullptr;
    std::vector<std::string> signs;
};

TEST_F(FacilityManagerTest, InitBindsSavedRecordsAndFreshLockedOnes) {
    Scene({{"cafe", 4}, {"sunbed", 0}});
    Facility* cafe = manager->FindFacility("cafe");
    Facility* sunbed = manager->FindFacility("sunbed");
    // Stops the case here when a building is missing, since the lines below go through both
    // pointers.
    ASSERT_TRUE(cafe && sunbed);
    EXPECT_EQ(cafe->data, PlayData::Data()->facilityDatas[0]);  // the save's own record
    EXPECT_EQ(cafe->data->level, 4);
    EXPECT_EQ(sunbed->data->level, 0);
    EXPECT_FLOAT_EQ(sunbed->data->remainGoldEarningTime, 10);
    EXPECT_EQ(PlayData::Data()->facilityDatas.size(), 1u);  // a fresh record is not saved
    EXPECT_EQ(Keys(manager->UnlockedFacilities()), std::vector<std::string>{"cafe"});
    EXPECT_EQ(Keys(manager->LockedFacilities()), std::vector<std::string>{"sunbed"});
    EXPECT_NE(WorldFacilityUI::Current(), nullptr);
}

TEST_F(FacilityManagerTest, ListsFollowTheTableOrderAndDropTheShipsOfIslandsLeftBehind) {
    // The scene order differs from the table order on purpose: the ordered lists must follow the
    // table, while the cat-usable list must keep the scene's order.
    Scene({{"sunbed", 2}, {"ship01", 3}, {"cafe", 1}, {"marina", 1}, {"catHouse", 2}, {"atelier", 1}});
    EXPECT_EQ(Keys(manager->OrderedFacilities()),
              (std::vector<std::string>{"marina", "cafe", "catHouse", "ship01", "sunbed", "atelier"}));
    EXPECT_EQ(Keys(manager->CatUsableFacilities()), (std::vector<std::string>{"sunbed", "ship01", "cafe"}));
    // Saved index 1 is the second island, so ship01 leaves the ordered lists.
    PlayData::Data()->currentIslandIndex = 1;
    EXPECT_EQ(Keys(manager->OrderedUnlockedFacilities()),
              (std::vector<std::string>{"marina", "cafe", "catHouse", "sunbed", "atelier"}));
    // Still earning and still used by cats.
    EXPECT_EQ(Keys(manager->CatUsableFacilities()), (std::vector<std::string>{"sunbed", "ship01", "cafe"}));
}

TEST_F(FacilityManagerTest, UnlockingPaysLogsMovesTheSignAndReportsTheQuestGoal) {
    // A ship a transfer took back to level 0 is not counted as built.
    PlayData::Data()->facilityDatas.push_back(std::make_shared<FacilityData>("ship01"));
    Scene({{"marina", 1}, {"cafe", 0}, {"catHouse", 0}});
    Wallet::SetGold(500);
    std::vector<std::string> unlocked;
    FacilityManager::onUnlockFacility().Subscribe([&](FacilityData& d) { unlocked.push_back(d.key); });
    ASSERT_TRUE(manager->UnlockFacility("cafe", false, false));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 400);
    auto events = AppEvents("m_facility_unlock");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"]["key"], "cafe");
    EXPECT_EQ(AppEventCount("m_facility_unlock_02"), 1);  // marina and cafe
    EXPECT_EQ(signs, std::vector<std::string>{"catHouse"});
    EXPECT_EQ(unlocked, std::vector<std::string>{"cafe"});
    // A refused unlock: nothing at all.
    EXPECT_FALSE(manager->UnlockFacility("cafe", true, false));
    EXPECT_EQ(AppEventCount("m_facility_unlock"), 1);
    EXPECT_EQ(signs.size(), 1u);
    EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(FacilityManagerTest, AnUnknownKeyIsLoggedAndRefused) {
    Scene({{"cafe", 0}});
    // Has to exist before the call, as it counts the messages logged while it is in place.
    engine::LogCapture log;
    // The admin flag does not help here: the key is looked up before the building is asked.
    EXPECT_FALSE(manager->UnlockFacility("bakery", false, true));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no facility named bakery"), 1);
}

TEST_F(FacilityManagerTest, TheMarinaUnlocksQuietlyAndHidesTheSignDuringTheTutorial) {
    Scene({{"marina", 0}, {"cafe", 0}});
    // The tutorial is in the game and shows the next sign itself.
    struct TutorialInGame final : TutorialGuide {
        // This answer, with the tutorial not yet complete, selects the branch that hides the sign.
        // The other overrides just fill in the interface.
        bool InGame() override { return true; }
        void Init() override {}
        void Start(int) override {}
        int RunningMiniTutorial() override { return -1; }
        void HighlighterStopAll() override {}
        void SetFirstTimeInviteEvent() override {}
    };
    TutorialGuidePort::Install(std::make_shared<TutorialInGame>());
    int unlocked = 0;
    FacilityManager::onUnlockFacility().Subscribe([&](FacilityData&) { ++unlocked; });
    ASSERT_TRUE(manager->UnlockFacility("marina", false, false));
    // The marina sends neither the keyed event nor the numbered one, yet the quest goal below is
    // still raised once.
    EXPECT_EQ(AppEventCount("m_facility_unlock"), 0);
    EXPECT_EQ(AppEventCount("m_facility_unlock_01"), 0);
    EXPECT_EQ(signs, std::vector<std::string>{"-"});
    EXPECT_EQ(unlocked, 1);
}

TEST_F(FacilityManagerTest, WithoutATutorialTheMarinaLeavesTheSignUp) {
    // A build without the tutorial: its port answers that it is not in the game.
    TutorialGuidePort::Install(std::make_shared<NullTutorialGuide>());
    Scene({{"marina", 0}, {"cafe", 0}});
    ASSERT_FALSE(TutorialGuidePort::Get().InGame());
    ASSERT_TRUE(manager->UnlockFacility("marina", false, false));
    // Neither a show nor a hide was recorded: outside a tutorial the marina's unlock does not
    // touch the sign.
    EXPECT_TRUE(signs.empty());
}

TEST_F(FacilityManagerTest, AnAdminUnlockSkipsTheGoldTestButLogsAndMovesTheSign) {
    Scene({{"cafe", 0}, {"catHouse", 0}});
    Wallet::SetGold(0);
    ASSERT_TRUE(manager->UnlockFacility("cafe", false, true));
    EXPECT_EQ(AppEventCount("m_facility_unlock"), 1);
    EXPECT_EQ(signs, std::vector<std::string>{"catHouse"});
}

TEST_F(FacilityManagerTest, WithEverythingUnlockedTheSignIsLeftAlone) {
    Scene({{"cafe", 1}});
    // No facility is locked, so the manager calls neither show nor hide.
    manager->ShowNextUnlockableFacility();
    EXPECT_TRUE(signs.empty());
    manager->ShowUnlockableFacility("nowhere");
    EXPECT_TRUE(signs.empty());
    // Asking by key works for a built facility too, because the level is not checked.
    manager->ShowUnlockableFacility("cafe");
    EXPECT_EQ(signs, std::vector<std::string>{"cafe"});
}

// After a move to the next island the ships are at level 0, as the transfer leaves them: locked,
// out of the table-ordered lists, never offered by the sign and never built again.
TEST_F(FacilityManagerTest, ShipsLeftAtLevelZeroByTheTransferStayLocked) {
    PlayData::Data()->currentIslandIndex = 1;
    auto ship = std::make_shared<FacilityData>("ship01");
    PlayData::Data()->facilityDatas.push_back(ship);  // level 0, as the transfer left it
    Scene({{"ship01", 0}, {"sunbed", 0}});
    EXPECT_EQ(manager->FindFacility("ship01")->data, ship);
    EXPECT_EQ(Keys(manager->OrderedLockedFacilities()), std::vector<std::string>{"sunbed"});
    manager->ShowNextUnlockableFacility();
    EXPECT_EQ(signs, std::vector<std::string>{"sunbed"});
    Wallet::SetGold(1e6);
    EXPECT_FALSE(manager->UnlockFacility("ship01", false, false));
    EXPECT_EQ(manager->GetElapseTimeGoldEarning(10), 0);
}

// A level-up quest may only finish early when this island has nothing left to upgrade: the
// facilities of an island left behind do not count for it.
TEST_F(FacilityManagerTest, FullLevelIsDecidedByTheCurrentIslandsFacilities) {
    PlayData::Data()->currentIslandIndex = 1;  // cap 40; sunbed is the island's one cat-usable row
    // The atelier at level 1 must not hold the result back, and the cafe and the ship at 40 must
    // not bring it about. The sunbed alone decides.
    Scene({{"cafe", 40}, {"ship01", 40}, {"sunbed", 12}, {"atelier", 1}});
    EXPECT_FALSE(manager->IsFacilityFullLevel());
    // Moves the sunbed from 12 to the cap of 40, so 1 of 1 rows is full.
    manager->FindFacility("sunbed")->data->level = 40;
    EXPECT_TRUE(manager->IsFacilityFullLevel());
    // No island row: false.
    PlayData::Data()->currentIslandIndex = 5;
    EXPECT_FALSE(manager->IsFacilityFullLevel());
}

TEST_F(FacilityManagerTest, CatHouseRooms) {
    Scene({{"catHouse", 3}});
    for (int i = 0; i < 4; ++i) PlayData::Data()->residentCatDatas.push_back(std::make_shared<CatData>());
    // Level 3 gives 3 - 1 = 2 rooms, and 4 residents leave 2 - 4 = -2.
    EXPECT_EQ(manager->CatHouseRoomCount(), 2);
    EXPECT_EQ(manager->EmptyCatHouseRoomCount(), -2);
    manager->FindFacility("catHouse")->data->level = 0;
    // A house at level 0 answers like a missing one: 0 - 1 = -1.
    EXPECT_EQ(manager->CatHouseRoomCount(), -1);
}

TEST_F(FacilityManagerTest, ScoresAndFacilityLevelsCountUnlockedFacilitiesOnly) {
    Scene({{"cafe", 5}, {"sunbed", 0}, {"catHouse", 2}});
    // Every test row adds to food: (5 + 10) + (2 + 10).
    EXPECT_EQ(manager->FoodPoints(), 27);
    EXPECT_EQ(manager->RelaxPoints(), 0);
    EXPECT_EQ(manager->FacilityLevel(FacilityType::catHouse), 2);
    // The sunbed stands in the scene but is locked, which gives 0.
    EXPECT_EQ(manager->FacilityLevel(FacilityType::sunbed), 0);
}

TEST_F(FacilityManagerTest, CanTransferIslandNeedsTheShipLevelAndTheQuest) {
    // Level 20 is just enough for this island's ship, so the first refusals below come from the
    // quest alone.
    Scene({{"ship01", 20}});
    EXPECT_FALSE(manager->CanTransferIsland());  // no main quest
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>();
    PlayData::Data()->mainQuest->questId = "inviteCat";
    EXPECT_FALSE(manager->CanTransferIsland());
    PlayData::Data()->mainQuest->questId = "moveNextIsland";
    EXPECT_TRUE(manager->CanTransferIsland());
    // One level short, with the right quest still running, so the level alone causes this refusal.
    manager->FindFacility("ship01")->data->level = 19;
    EXPECT_FALSE(manager->CanTransferIsland());
    EXPECT_EQ(FacilityManager::CurrentIslandKey(), "velmora01");
    EXPECT_EQ(FacilityManager::NextIslandKey(), "velmora02");
    EXPECT_EQ(FacilityManager::NextIslandData()->maxLv, 40);
}

TEST_F(FacilityManagerTest, GoldOverTimeSumsThePerSecondIncomeOfUnlockedFacilities) {
    Scene({{"cafe", 1}, {"catHouse", 1}, {"sunbed", 0}});
    EXPECT_EQ(manager->GetElapseTimeGoldEarning(0), 0);
    // Two built facilities earn 1 per second each: 2 * 10 = 20. The locked sunbed adds nothing.
    EXPECT_DOUBLE_EQ(manager->GetElapseTimeGoldEarning(10), 20);
    FixedFacilityBonus::Install().goldBuff = 2;
    EXPECT_DOUBLE_EQ(manager->GetElapseTimeGoldEarning(10), 40);
    // The buff doubles the income above to 40, while this figure leaves it out and stays at 20.
    EXPECT_DOUBLE_EQ(manager->GetElapseTimeGoldEarningWithoutBonus(10), 20);
}

TEST_F(FacilityManagerTest, TheCatsAndDecorationsBonusRaisesIncome) {
    Scene({{"cafe", 1}});
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), 0);
    FixedFacilityBonus::Install().decorationSets = 0.5f;
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), 0.5f);
    // The decoration bonus is not a temporary one, so it stays in this figure: 1 gold per second
    // raised by half gives 1.5.
    EXPECT_DOUBLE_EQ(manager->GetElapseTimeGoldEarningWithoutBonus(1), 1.5);
}

// The residents' part is kept between asks: a marked change shows at once, a change that marks
// nothing from the next frame on.
TEST_F(FacilityManagerTest, TheResidentCatsBonusFollowsChangesOfTheSave) {
    Scene({{"cafe", 1}});
    // This first ask also fills the kept total, so the next one shows whether a change is noticed.
    const float none = FacilityManager::GetTotalCatGoldBonus();
    auto cat = std::make_shared<CatData>(GameData::Instance()->catBaseDatas.front().key);
    cat->type = CatType::resident;
    cat->grade = 1;
    cat->level = 1;
    PlayData::Data()->residentCatDatas.push_back(cat);
    // No frame passes between the two asks, so without this mark the kept total would be returned
    // again.
    SavedRecordLinks::MarkDirty();
    const float one = FacilityManager::GetTotalCatGoldBonus();
    EXPECT_FLOAT_EQ(one, none + cat->CatGoldBonus());
    EXPECT_GT(one, none);
    cat->level = 30;
    // The new level was not marked, so it takes a new frame for the total to be summed again.
    Step();
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), none + cat->CatGoldBonus());
    EXPECT_GT(FacilityManager::GetTotalCatGoldBonus(), one);
}

TEST_F(FacilityManagerTest, RewardsInSecondsOfIncomeGrantRealGold) {
    Scene({{"cafe", 1}, {"catHouse", 1}});
    Wallet::SetGold(0);
    RewardBoxData reward;
    reward.ID = "petting";
    reward.goldSecond = 30;
    Wallet::AddReward(&reward, "test");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 60);
}

TEST_F(FacilityManagerTest, TheIslandSetUpAndTheQuestsReachTheManagerThroughTheirLinks) {
    InstallGame();
    // The sign's recorders again: the game installs the real sign's.
    TestFacilityLinks().showUnlockFacilityUI = [this](Facility* f) { signs.push_back(f->key()); };
    TestFacilityLinks().hideUnlockFacilityUI = [this] { signs.push_back("-"); };
    for (const auto& row : GameData::Instance()->facilityBaseDatas)
        AttachFacility(models::BuildFacilityBuilding(row.key, 0));
    IslandFacilities& island = IslandFacilitiesPort::Get();
    island.Init();
    EXPECT_EQ(manager->facilities.size(), GameData::Instance()->facilityBaseDatas.size());
    Wallet::SetGold(1000);
    EXPECT_TRUE(island.Unlock("cafe", false, false));
    EXPECT_DOUBLE_EQ(island.GoldEarning(5), 5);
    island.ShowNextUnlockable();
    EXPECT_EQ(signs.back(), "marina");
    QuestServices& quests = QuestServicesPort::Get();
    const auto records = quests.IslandFacilities();
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0]->key, "cafe");
    EXPECT_EQ(quests.IslandScore("FOOD"), std::optional<int>(11));
    EXPECT_EQ(quests.IslandScore("nothing"), std::nullopt);
    EXPECT_FALSE(quests.IsEveryFacilityFullLevel());
}

}  // namespace
