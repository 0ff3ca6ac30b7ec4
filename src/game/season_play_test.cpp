// The season event played on the assembled game. The operator's season record is put into the
// realtime database stand-in's file in the data folder, and a returning player past the tutorial
// starts the game: the HUD shows the season button, its window lists five grade-1 season quests, a
// quest met by upgrading a building in its window moves the season points once claimed, the level
// reached pays its reward once, a sand glass bought for gems refreshes the set, 04:00 the next
// morning refreshes it for free, and a record with a new season name wipes the season on the next
// start.
#include <gtest/gtest.h>

#include <fstream>

#include "facilities/facility.h"
#include "facilities/mini_upgrade_button.h"
#include "facilities/facility_manager.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "world/camera_controller.h"
#include "world/input_manager.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/realtime_database.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/reward_popup.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "quests/season_sand_glass_popup.h"
#include "records/event_level.h"
#include "records/quest_status.h"
#include "testing/ui_driver.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::testing::UIDriver;

// 10 March 2026, noon (the device keeps UTC): inside the record's season of March to May.
const DateTime kStart = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(DateTimeKind::Utc);

class SeasonPlayTest : public MainSceneTest {
protected:
    // The operator's season record in the stand-in's file, under `name`.
    static void PublishSeason(const std::string& name) {
        auto text = engine::Resources::LoadText("server/realtime_db_season.json");
        ASSERT_TRUE(text);
        auto tree = nlohmann::json::parse(*text);
        tree["seasoninfo"]["seasonName"] = name;
        std::ofstream out(engine::RealtimeDatabase::DefaultInstance().documentsPath());
        out << tree.dump(2);
    }
    bool Start(const SaveData& save) {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        engine::DeviceClock::SetUtcNow(kStart);
        StoreSave(save);
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance();
        if (!LoadMainScene(2)) return false;
        SetServerTime(engine::DeviceClock::UtcNow());
        ui = std::make_unique<UIDriver>(*engine_);
        return StepUntil([] { return Season() && Season()->IsStarted(); }, 10);
    }
    // The time server's answer from now on (the device's clock agrees).
    static void SetServerTime(DateTime utc) {
        engine::DeviceClock::SetUtcNow(utc);
        NetworkManager::Instance()->SetOnlineTime(utc);
        NetworkTimeSynchronizer::set_Synced(true);
    }
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    static SeasonEventManager* Season() {
        return SeasonEventManager::HasInstance() ? SeasonEventManager::Instance() : nullptr;
    }
    static SaveData& Save() { return *PlayData::Data(); }
    static std::vector<std::string> QuestIds() {
        std::vector<std::string> ids;
        for (const auto& q : Save().currentSeasonEventQuests) ids.push_back(q->questId);
        return ids;
    }
    static engine::GameObject* FindIn(engine::Transform* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->gameObject()->name() == name && root->gameObject()->activeInHierarchy()) return root->gameObject();
        for (int i = 0; i < root->childCount(); ++i)
            if (engine::GameObject* found = FindIn(root->GetChild(i), name)) return found;
        return nullptr;
    }
    // The reward windows the claims open, tapped away.
    void CloseRewardWindows() {
        for (int i = 0; i < 20 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            if (auto* reward = dynamic_cast<RewardPopup*>(PopupManager::Instance()->CurrentRewardPopup.get()))
                if (reward->nextButton) reward->nextButton->Press();
            Step(30);
        }
    }
    SeasonEventPopup* OpenFromTheHud() {
        EXPECT_TRUE(StepUntil([] { return UIDriver::IsVisible(engine::GameObject::Find("SeasonEventButton")); }, 3));
        ui->Tap("SeasonEventButton");
        StepUntil([] { return SeasonEventPopup::Current() != nullptr; }, 2);
        Step(40);
        return SeasonEventPopup::Current();
    }
    void CloseSeasonWindow() {
        if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->Close();
        Step(40);
    }

    std::unique_ptr<UIDriver> ui;
};

TEST_F(SeasonPlayTest, ASeasonFromTheDatabaseRunsOnTheIsland) {
    PublishSeason("2026spring");
    SaveData save = Veteran({"ashort", "butter"});
    save.gems = 1000;
    ASSERT_TRUE(Start(save));

    // The season button with the season's name shows on the HUD; the season's first set is five
    // grade-1 quests.
    EXPECT_EQ(Save().currentSeasonEventName, "2026spring");
    EXPECT_TRUE(UIDriver::IsVisible(engine::GameObject::Find("SeasonEventButton")));
    const auto first = QuestIds();
    ASSERT_EQ(first.size(), 5u);
    for (const auto& id : first) EXPECT_NE(id.find("#season1"), std::string::npos) << id;
    SeasonEventPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->QuestRowCount(), 5);
    EXPECT_EQ(window->LevelRowCount(), SeasonEventManager::maxEventLevel());
    CloseSeasonWindow();

    // Three upgrades of the fishing spot in its window meet the season's upgrade quest.
    auto quest = std::find_if(Save().currentSeasonEventQuests.begin(), Save().currentSeasonEventQuests.end(),
                              [](const auto& q) { return q->questId == "facilityLevelUp#season1"; });
    ASSERT_NE(quest, Save().currentSeasonEventQuests.end());
    std::shared_ptr<QuestStatus> upgrades = *quest;
    // Three taps on the HUD's quick upgrade button, which offers a building the gold can raise.
    MainUI* hud = MainUI::Instance();
    auto* mini = hud->miniUpgradeButton->GetComponent<MiniUpgradeButton>();
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(StepUntil([mini] { return mini->isShowing; }, 5)) << "the quick upgrade is offered";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui->Tap("MiniUpgradeButton/UpgradeButton")) << i;
        Step(20);
    }
    EXPECT_EQ(upgrades->questPhase, QuestPhase::WaitForReward) << "progress " << upgrades->questProgress;
    // The HUD's season dot: a season quest waits for its reward.
    MainUI::Instance()->UpdateNotification();
    EXPECT_TRUE(HudSourcesPort::Get().SeasonEventShowNoti());

    // Claimed in the season window: its season points reach the first level, whose free reward
    // is paid once however often it is tapped.
    window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    const int index = static_cast<int>(quest - Save().currentSeasonEventQuests.begin());
    engine::Transform* row = window->eventQuestContent->GetChild(index);
    engine::GameObject* claim = FindIn(row, "SeasonQuestClaim_facilityLevelUp");
    ASSERT_NE(claim, nullptr);
    claim->GetComponent<engine::Button>()->Press();
    Step(30);
    CloseRewardWindows();
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 20);
    std::shared_ptr<EventLevel> level1 = Save().eventLevels[0];
    EXPECT_EQ(level1->freeRewardPhase, EventRewardPhase::WaitForReward);
    window = SeasonEventPopup::Current();
    ASSERT_NE(window, nullptr);
    engine::GameObject* levelClaim = FindIn(window->eventLevelContent->GetChild(0), "getRewardButton");
    ASSERT_NE(levelClaim, nullptr) << "the first level offers its free reward";
    auto* levelButton = levelClaim->GetComponent<engine::Button>();
    const int churu = Wallet::ChuruData()->value;
    levelButton->Press();
    levelButton->Press();
    Step(30);
    CloseRewardWindows();
    EXPECT_EQ(level1->freeRewardPhase, EventRewardPhase::Completed);
    EXPECT_EQ(Wallet::ChuruData()->value, churu + 2) << "the free reward of level 1, once";

    // Before 04:00 the refresh asks for a sand glass; one is bought for 300 gems and spent.
    window = SeasonEventPopup::Current();
    ASSERT_NE(window, nullptr);
    window->refreshBtn->Press();
    Step(40);
    RefreshSeasonQuestPopup* refresh = RefreshSeasonQuestPopup::Current();
    ASSERT_NE(refresh, nullptr);
    EXPECT_FALSE(refresh->confirmButton->interactable()) << "no sand glass yet";
    refresh->buySandGlass->Press();
    Step(40);
    auto* buy = engine::FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(buy, nullptr);
    buy->confirmButton->Press();
    Step(30);
    CloseRewardWindows();
    EXPECT_EQ(Wallet::Gems().Value(), 700);
    EXPECT_TRUE(refresh->confirmButton->interactable());
    refresh->confirmButton->Press();
    Step(40);
    EXPECT_FALSE(Wallet::HaveSandGlass(1));
    EXPECT_EQ(Save().eventQuestRefreshCount, 2);
    EXPECT_EQ(QuestIds().size(), 4u);
    for (const auto& id : QuestIds()) EXPECT_NE(id.find("#season2"), std::string::npos) << id;
    CloseSeasonWindow();

    // 04:00 the next morning: the set is free, the dot says so, and the refresh spends nothing.
    SetServerTime(DateTime::FromParts(2026, 3, 11, 4, 0, 0).WithKind(DateTimeKind::Utc));
    Step(70);
    EXPECT_TRUE(HudSourcesPort::Get().SeasonEventShowNoti());
    window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->readyGO->activeSelf());
    window->refreshBtn->Press();
    Step(30);
    EXPECT_EQ(RefreshSeasonQuestPopup::Current(), nullptr);
    EXPECT_EQ(Save().eventQuestRefreshCount, 3);
    EXPECT_EQ(Wallet::Gems().Value(), 700);
    CloseSeasonWindow();
    EXPECT_FALSE(HudSourcesPort::Get().SeasonEventShowNoti());

    // A record with a new season name: the next start wipes the season's points and levels.
    PublishSeason("2026summer");
    SaveService::Commit(SaveReason::localSave);
    engine::SceneManager::LoadScene("main");
    Step(5);
    ASSERT_TRUE(StepUntil([] { return Season() && Season()->IsStarted(); }, 30));
    EXPECT_EQ(Save().currentSeasonEventName, "2026summer");
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 0);
    EXPECT_EQ(Save().eventLevels[0]->freeRewardPhase, EventRewardPhase::NotReady);
    EXPECT_EQ(Save().eventQuestRefreshCount, 1);
    EXPECT_EQ(QuestIds().size(), 5u);
}

// The sand glass shop of the refresh window sells only for the 300 gems: with fewer its confirm is
// off and a press that still arrives buys nothing; with them one sand glass comes for 300 gems.
TEST_F(SeasonPlayTest, TheSandGlassShopSellsOnlyForItsGems) {
    PublishSeason("2026spring");
    SaveData save = Veteran({"ashort", "butter"});
    save.gems = 299;
    ASSERT_TRUE(Start(save));
    SeasonEventPopup* window = OpenFromTheHud();
    ASSERT_NE(window, nullptr);
    window->refreshBtn->Press();
    Step(40);
    RefreshSeasonQuestPopup* refresh = RefreshSeasonQuestPopup::Current();
    ASSERT_NE(refresh, nullptr);
    refresh->buySandGlass->Press();
    Step(40);
    BuySandGlassPopup* shop = BuySandGlassPopup::Current();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->resourceText->text(), "300");
    EXPECT_FALSE(shop->confirmButton->interactable()) << "299 gems";
    shop->OnClickConfirmButton();
    Step(30);
    EXPECT_EQ(Wallet::Gems().Value(), 299);
    EXPECT_FALSE(Wallet::HaveSandGlass(1));
    EXPECT_EQ(BuySandGlassPopup::Current(), shop) << "the window stays for the player's answer";
    shop->cancelButton->Press();
    Step(30);
    EXPECT_EQ(BuySandGlassPopup::Current(), nullptr);

    Wallet::AddGem(1, "");
    refresh->buySandGlass->Press();
    Step(40);
    shop = BuySandGlassPopup::Current();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->confirmButton->interactable()) << "300 gems";
    shop->confirmButton->Press();
    Step(30);
    CloseRewardWindows();
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(Wallet::SandGlassData()->value, 1);
    EXPECT_EQ(refresh->sandGlassCount->text(), "1") << "the refresh window redrawn after the purchase";
    EXPECT_TRUE(refresh->confirmButton->interactable());
}

// Outside the season's dates the button stays hidden and nothing of the season starts.
TEST_F(SeasonPlayTest, OutsideTheSeasonTheButtonIsHidden) {
    PublishSeason("2026spring");
    SaveData save = Veteran({"ashort", "butter"});
    engine::DeviceClock::SetUtcOffsetMinutes(0);
    StoreSave(save);
    engine::Screen::SetResolution(1080, 1920);
    engine::DeviceClock::SetUtcNow(DateTime::FromParts(2026, 7, 1, 12, 0, 0).WithKind(DateTimeKind::Utc));
    NetworkTimeSynchronizer::Instance();
    NetworkManager::Instance();
    ASSERT_TRUE(LoadMainScene(2));
    SetServerTime(engine::DeviceClock::UtcNow());
    Step(120);
    ASSERT_NE(Season(), nullptr);
    EXPECT_TRUE(Season()->receivedSeasonData);
    EXPECT_FALSE(Season()->IsStarted());
    EXPECT_FALSE(UIDriver::IsVisible(engine::GameObject::Find("SeasonEventButton")));
    EXPECT_TRUE(Save().currentSeasonEventQuests.empty());
}

}  // namespace
