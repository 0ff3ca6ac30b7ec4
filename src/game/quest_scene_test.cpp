// The quests on the real main scene with its own links and the shipped content: the chain starts
// for a player past the tutorial, a claim pays once, the transfer quest leads to the second island
// where the atelier's gate opens, and the dailies reset at the server clock's local midnight.
#include <gtest/gtest.h>

#include "cats/favorite_cat_list.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/island_info_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "game/main_scene_test_support.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/reward_popup.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "records/quest_status.h"
#include "testing/test_support.h"
#include "world/game_manager.h"

using engine::DateTime;
using engine::GameObject;

namespace {

class QuestSceneTest : public engine::testing::ShippedContentTest {
protected:
    QuestSceneTest() {
        RegisterWorldContent();
        InstallGame();
        DrawTheSameEveryRun();
    }

    static SaveData Veteran() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 1e12;
        return save;
    }
    static void StoreSave(const SaveData& save) { StoreSaveOnDisk(save); }
    // The main scene, stepped until the feature managers have started (after the logo).
    bool Start() {
        engine::SceneManager::LoadScene("main");
        auto started = [] {
            const SaveData* save = PlayData::Data();
            return save && save->mainQuest && save->mainQuest->questPhase != QuestPhase::None;
        };
        for (int i = 0; i < 600 && !started(); ++i) Step();
        Step(3);
        return GameManager::HasInstance() && QuestManager::HasInstance();
    }
    static std::optional<SaveData> Stored() {
        return SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    }
    static SaveData& Save() { return *PlayData::Data(); }

    // Taps the HUD's quest button and answers the window it opened.
    QuestPopup* OpenQuestWindowFromTheHud() {
        MainUI* hud = MainUI::Instance();
        if (!hud) return nullptr;
        engine::Button* button = nullptr;
        for (engine::Button* b : hud->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->name() == "QuestButton") button = b;
        if (!button) return nullptr;
        // The HUD takes taps once it has faded in.
        for (int i = 0; i < 600 && !button->IsInteractable(); ++i) Step();
        EXPECT_TRUE(button->IsInteractable());
        button->Press();
        Step(20);
        return QuestPopup::Current();
    }
    // Taps a row's claim button as a player would (the touch block of the last tap lifted first).
    void TapClaim(QuestItem* row) {
        ASSERT_TRUE(row && row->getRewardButton);
        row->getRewardButton->Press();
        Step(12);
    }
    // Taps away the reward windows a claim opened (each page waits for a tap).
    void CloseRewardWindows() {
        for (int i = 0; i < 20 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            if (auto* reward = dynamic_cast<RewardPopup*>(PopupManager::Instance()->CurrentRewardPopup.get()))
                if (reward->nextButton) reward->nextButton->Press();
            Step(30);
        }
        EXPECT_FALSE(PopupManager::Instance()->IsRewardPopupOpen());
    }
    // Claims the main quest through the window opened from the HUD.
    void ClaimMainQuest() {
        QuestPopup* window = OpenQuestWindowFromTheHud();
        ASSERT_TRUE(window && window->mainQuestItem);
        TapClaim(window->mainQuestItem.get());
        CloseRewardWindows();
        if (QuestPopup::Current()) QuestPopup::Current()->Close();
        Step(30);
    }
};

TEST_F(QuestSceneTest, APlayerPastTheTutorialWithNoMainQuestStartsTheChainsFirstQuest) {
    StoreSave(Veteran());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Save().mainQuest);
    EXPECT_EQ(Save().mainQuest->questId, GameData::Instance()->mainQuests.front().id);
    EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::Started);
}

TEST_F(QuestSceneTest, AQuestCompletedByPlayIsClaimedOnceEvenWhenTappedTwice) {
    StoreSave(Veteran());
    ASSERT_TRUE(Start());
    ASSERT_EQ(Save().mainQuest->questId, "buildFacility");
    // Play: the fishing spot is built.
    ASSERT_TRUE(FacilityManager::Instance()->UnlockFacility("fishingSpot", false, false));
    ASSERT_EQ(Save().mainQuest->questPhase, QuestPhase::WaitForReward);
    MainUI::Instance()->UpdateNotification();
    ASSERT_FALSE(MainUI::Instance()->notiIcons.empty());
    EXPECT_TRUE(MainUI::Instance()->notiIcons[0]->notiObject->activeSelf());  // the quest dot

    const int gems = Wallet::Gems().Value();
    const int reward = RewardBoxData::Find("quest_main_01")->gem;
    QuestPopup* window = OpenQuestWindowFromTheHud();
    ASSERT_TRUE(window);
    MainQuestItem* row = window->mainQuestItem.get();
    const std::shared_ptr<QuestStatus> claimed = row->Data;
    row->OnClickGetReward();
    row->OnClickGetReward();  // the second tap of a double tap
    EXPECT_EQ(Wallet::Gems().Value(), gems + reward);
    EXPECT_EQ(claimed->questPhase, QuestPhase::Completed);
    // The row shows the next link; the claimed record is no longer the save's.
    EXPECT_EQ(Save().mainQuest->questId, "levelUpFishingSpot10");
    EXPECT_EQ(row->Data, Save().mainQuest);

    // Killed right after the claim: what is on disk holds the reward and the claim together.
    std::optional<SaveData> stored = Stored();
    ASSERT_TRUE(stored && stored->mainQuest);
    EXPECT_EQ(stored->gems, gems + reward);
    EXPECT_EQ(stored->mainQuest->questId, "levelUpFishingSpot10");
    ASSERT_TRUE(PlayData::Load(*stored));
    Save().mainQuest->CompleteQuest();  // nothing waits: nothing is paid
    EXPECT_EQ(Wallet::Gems().Value(), gems + reward);
}

TEST_F(QuestSceneTest, TheShipAtItsLevelOffersTheTransferToIslandTwoWhereTheAteliersGateOpens) {
    SaveData save = Veteran();
    auto ship = std::make_shared<FacilityData>("ship01");
    ship->level = GameData::Instance()->islands[0].moveNextIslandLv;
    save.facilityDatas.push_back(ship);
    auto spot = std::make_shared<FacilityData>("fishingSpot");
    spot->level = 30;
    save.facilityDatas.push_back(spot);
    save.mainQuest = std::make_shared<QuestStatus>("moveNextIsland");
    StoreSave(save);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FacilityManager::Instance()->CanTransferIsland());

    // The island window offers the move; its transfer window takes the player there.
    IslandInfoPopup* info = IslandInfoPopup::Open();
    ASSERT_TRUE(info);
    Step(20);
    ASSERT_TRUE(info->transferIslandButton && info->transferIslandButton->interactable());
    info->transferIslandButton->Press();
    Step(20);
    auto* transfer = engine::FindObjectOfType<TransferPopup>();
    ASSERT_TRUE(transfer);
    transfer->OnClickConfirmButton();
    Step(30);
    ASSERT_TRUE(QuestManager::HasInstance());
    EXPECT_EQ(Save().currentIslandIndex, 1);
    ASSERT_EQ(Save().mainQuest->questId, "moveNextIsland");
    EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::WaitForReward);

    // On island 2 the chain goes on; the atelier waits for its quest.
    Step(900);  // the entry sequence of the new island
    ClaimMainQuest();
    ASSERT_EQ(Save().mainQuest->questId, "hairBall#main");
    FacilityManager* facilities = FacilityManager::Instance();
    ASSERT_TRUE(facilities->Atelier());
    EXPECT_FALSE(FacilityUnlockPopup::IsQuestCompleted(FacilityUnlockPopup::AtelierQuestId));
    for (int i = 0; i < 8; ++i) QuestEvents::Raise(&QuestEvents::onHairBallClick);  // the hair balls tapped
    ClaimMainQuest();
    // Favourite cats are taken from the second island on: the first island's fishing spot gets one.
    ASSERT_EQ(Save().mainQuest->questId, "favoriteCatUpgrade");
    ASSERT_TRUE(FavoriteCatListItem::Purchase("fishingSpot", "ashort", 0));
    ClaimMainQuest();
    ASSERT_EQ(Save().mainQuest->questId, "buildSunbed");
    ASSERT_TRUE(facilities->UnlockFacility("sunbed", false, false));
    ClaimMainQuest();
    ASSERT_EQ(Save().mainQuest->questId, FacilityUnlockPopup::AtelierQuestId);
    Facility* sunbed = facilities->FindFacility("sunbed");
    ASSERT_TRUE(sunbed);
    while (sunbed->data->level < 40) ASSERT_TRUE(sunbed->Upgrade());
    ClaimMainQuest();
    EXPECT_EQ(Save().mainQuest->questId, "buildAtelier");
    EXPECT_TRUE(FacilityUnlockPopup::IsQuestCompleted(FacilityUnlockPopup::AtelierQuestId));
    FacilityUnlockPopup* gate = FacilityUnlockPopup::Open(facilities->Atelier());
    ASSERT_TRUE(gate);
    ASSERT_TRUE(gate->unlockButton && gate->requestQuestComplete);
    EXPECT_TRUE(gate->unlockButton->gameObject()->activeSelf());
    EXPECT_FALSE(gate->requestQuestComplete->activeSelf());
}

TEST_F(QuestSceneTest, DailiesResetAtLocalMidnightOnTheServerClock) {
    SaveData save = Veteran();
    save.canShowDailyQuest = true;
    StoreSave(save);
    // 23:58 local (UTC-5) on the device and on the server.
    engine::DeviceClock::SetUtcOffsetMinutes(-5 * 60);
    engine::DeviceClock::SetUtcNow(
        DateTime::FromParts(2026, 6, 2, 4, 58, 0).WithKind(engine::DateTimeKind::Utc));
    ASSERT_TRUE(Start());
    NetworkManager* clock = NetworkManager::Instance();
    ASSERT_TRUE(clock);
    clock->SetOnlineTime(DateTime::FromParts(2026, 6, 2, 4, 58, 0).WithKind(engine::DateTimeKind::Utc));
    NetworkTimeSynchronizer::set_Synced(true);
    Step(3);
    QuestManager::Instance()->CheckUpdateDailyQuest();
    ASSERT_EQ(Save().dailyQuests.size(), 3u);
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-06-02T00:00:00");
    const auto day = Save().dailyQuests;

    // The window open over midnight: its countdown reaches zero and redraws in place.
    QuestPopup* window = OpenQuestWindowFromTheHud();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->dailyQuestItems.size(), 3u);
    clock->SetOnlineTime(DateTime::FromParts(2026, 6, 2, 5, 0, 1).WithKind(engine::DateTimeKind::Utc));
    Step(10);
    EXPECT_NE(Save().dailyQuests, day);
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-06-03T00:00:00");
    ASSERT_EQ(window->dailyQuestItems.size(), 3u);
    EXPECT_EQ(window->dailyQuestItems[0]->Data, Save().dailyQuests[0]);
}

}  // namespace
