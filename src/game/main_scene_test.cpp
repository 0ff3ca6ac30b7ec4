// The real main scene with its own links: nothing is installed as a recorder here, so what the
// start-up reaches is what the running game reaches.
#include "game/main_scene_links.h"

#include "accounts/account_windows_port.h"
#include "accounts/authentication_manager.h"
#include "costumes/costume_book_popup.h"
#include "costumes/inventory_popup.h"
#include "costumes/trade_popup.h"
#include "decorations/resource_search_popup.h"
#include "devtools/admin.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "foundation/analytics_manager.h"
#include "foundation/back_button_handler.h"
#include "foundation/capture_and_blur_ui.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "foundation/widgets.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "hud/hud_windows_port.h"
#include "hud/main_ui.h"
#include "shop/shop_popup.h"
#include "hud/settings_popup.h"
#include "hud/settings_services.h"
#include "quests/gift_popup.h"
#include "quests/season_event_popup.h"
#include "records/quest_status.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/services/local_notifications.h"
#include "platform/storage/player_prefs.h"
#include "player/network_manager.h"
#include "player/notification_manager.h"
#include "player/offline_reward_manager.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/player_ports.h"
#include "player/progress.h"
#include "player/world_drop.h"
#include "testing/test_support.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/game_manager.h"
#include "world/logo_manager.h"
#include "world/touch_blocker.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using engine::GameObject;

namespace {

// Fixture for tests that run the real start-up. A test usually stores a save, calls Start, and
// then acts through a port, a manager or an engine event and looks at the scene or at the stored
// save.
class MainSceneTest : public engine::testing::ShippedContentTest {
protected:
    // The content is registered and the links installed before any scene is loaded, since the
    // scene is built from the one and calls through the other.
    MainSceneTest() {
        RegisterWorldContent();
        InstallGame();
    }

    // A player well past the tutorial's start. The gold of 1234 is a marker: later tests tell the
    // local save from the cloud copy (99999) or from a fresh player by it.
    static SaveData Veteran() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 1234;
        return save;
    }

    // Stores the save as the local one and forgets it, so the start-up loads it from disk.
    static void StoreSave(const SaveData& save) {
        // A fatal assertion leaves only this helper and not the calling test, which then goes on
        // to its own checks. It is also why the helper returns void.
        ASSERT_TRUE(PlayData::Load(save));
        // The commit has to come before ForgetMark, so that the save is already in storage when
        // the mark is dropped.
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }

    // Loads the main scene and gives it three frames to come up. Null means that no GameManager
    // appeared, so callers assert on the result before using the scene; a test that waits for
    // something later steps further itself.
    GameManager* Start() {
        engine::SceneManager::LoadScene("main");
        Step(3);
        return GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    }

    // Parses the stored text afresh at each call, so it shows what was really written and not the
    // state in memory. Callers check that it holds a value before reading a field.
    static std::optional<SaveData> Stored() {
        return SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    }

    // The main scene on the local save, then a cloud copy with more playing time and more gold.
    bool StartWithANewerCloudCopy() {
        StoreSave(Veteran());
        if (!Start()) return false;
        // The copy differs from the local save in gold and playing time alone, so the gold found
        // afterwards shows which of the two was kept.
        SaveData cloud = Veteran();
        cloud.golds = 99999;
        cloud.playingTime = 180000;
        // The conflict is reported directly, with the copy as JSON text, so the test needs no
        // server to raise the question.
        PlayData::OnSaveConflict(cloud.ToJsonText());
        return true;
    }

    template <class T>
    static int CountOf() {
        // The cast gives a signed count, which compares with the plain integers in the
        // expectations without a signedness mismatch.
        return static_cast<int>(engine::FindObjectsOfType<T>(true).size());
    }
};

// The counts are compared with exactly one, as a second HUD or touch blocker would mean that a
// part was built twice. Whatever is used further down is asserted, so a missing part ends the test
// there and does not crash it.
TEST_F(MainSceneTest, TheStartUpBuildsTheHudThePopupLayersTheTouchBlockerAndTheCameraRig) {
    StoreSave(Veteran());
    GameManager* game = Start();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsStarted());

    ASSERT_TRUE(MainUI::HasInstance());
    EXPECT_EQ(CountOf<MainUI>(), 1);
    ASSERT_TRUE(PopupManager::HasInstance());
    EXPECT_TRUE(PopupManager::Instance()->popupUILayerOverlay);
    EXPECT_TRUE(BackButtonHandler::HasInstance());
    EXPECT_EQ(CountOf<TouchBlocker>(), 1);
    EXPECT_TRUE(MainUI::Instance()->touchBlocker);

    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<engine::CameraBrain>(), nullptr);
    auto* controller = cam->GetComponent<CameraController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->camEvent);
    ASSERT_TRUE(controller->normalCam);
    EXPECT_TRUE(controller->normalCam->enabled());
    // The controller found the island's pan limits when the start-up set it up.
    EXPECT_TRUE(controller->panLimitCollider_outbound);
    EXPECT_TRUE(controller->panLimitCollider_inbound);
}

// The settings window's music switch reaches the game's sound: off stops the music, on plays it.
TEST_F(MainSceneTest, TheSettingsMusicSwitchStopsAndPlaysTheMusic) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(SettingsServicesPort::IsInstalled());
    // The music is switched on first so that the silence checked later has a cause: had it never
    // played, the check after switching off would pass for nothing.
    SettingsServicesPort::Get().SetMusic(true);
    Step(2);
    ASSERT_TRUE(sound->bgmSource && sound->bgmSource->isPlaying());
    SettingsServicesPort::Get().SetMusic(false);
    Step(2);
    EXPECT_FALSE(sound->bgmSource->isPlaying());
    SettingsServicesPort::Get().SetMusic(true);
    Step(2);
    EXPECT_TRUE(sound->bgmSource->isPlaying());
}

// Windows take their backdrop through a second camera. It must differ from the main one and be the
// very camera CaptureAndBlurUI settles on, which is asked only after InitIf has succeeded.
TEST_F(MainSceneTest, TheSceneHasItsUiCameraSoWindowsGetTheirBackdrop) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    GameObject* ui = GameObject::Find("UICamera");
    ASSERT_NE(ui, nullptr);
    engine::Camera* camera = ui->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera, engine::Camera::main());
    EXPECT_EQ(camera->cullingMask, 0);  // it draws no world over the main camera
    EXPECT_TRUE(CaptureAndBlurUI::InitIf());
    EXPECT_EQ(CaptureAndBlurUI::uiCamera(), camera);
}

TEST_F(MainSceneTest, TheSceneStartsTheLocalNotificationsAndAPauseSchedulesThem) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(NotificationManager::HasInstance());
    ASSERT_NE(NotificationManager::Instance()->platform, nullptr);
    // Clears whatever the start-up may have scheduled, so that anything found after the pause was
    // put there by the pause.
    engine::LocalNotifications::CancelAll();
    engine().NotifyPause(true);
    Step(1, 0.0f);
    // The returning player's reminders at least (the remind days of the game data).
    EXPECT_FALSE(engine::LocalNotifications::Scheduled().empty());
    // Coming back must take the reminders away again, or a player already in the game would still
    // be reminded to return.
    engine().NotifyPause(false);
    Step(1, 0.0f);
    EXPECT_TRUE(engine::LocalNotifications::Scheduled().empty());
}

TEST_F(MainSceneTest, WithTheLocalServicesTheLoadingScreenLetsTheIslandInOnceTheSaveIsRead) {
    StoreSave(Veteran());
    // This pointer is read again after the change from "loading" to "main", so the test also
    // relies on the account manager outliving the loading scene.
    AuthenticationManager* account = AuthenticationManager::Instance();
    account->Init();
    engine::SceneManager::LoadScene("loading");
    int frames = 0;
    // The limit of 600 frames turns a loading screen that never ends into a failed assertion below
    // instead of a test that hangs.
    while (engine::SceneManager::ActiveSceneName() != "main" && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "main");
    // Well before the six seconds of grace the launch gives a slow cloud read.
    EXPECT_LT(frames, 30);
    EXPECT_TRUE(AnalyticsManager::Instance()->IsInitialized());
    EXPECT_TRUE(account->loadDataInitialized);
}

TEST_F(MainSceneTest, AFocusLossWritesTheSave) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    Wallet::AddGold(766);
    engine().NotifyPause(true);
    Step();
    std::optional<SaveData> stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->golds, 2000);
}

TEST_F(MainSceneTest, TheGameManagersQuestionsOpenRealWindows) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    PopupManager* popups = PopupManager::Instance();
    // The back key asks about quitting only when nothing is open, so a window left over from the
    // start-up would spoil the next step.
    ASSERT_FALSE(popups->ExistPopup());
    // The back key with nothing open asks whether to quit.
    BackButtonHandler::Instance()->OnBackKey();
    Step();
    EXPECT_TRUE(popups->ExistPopup());
    EXPECT_TRUE(WorldWindowsPort::Get().ExistPopup());

    // The island entry's messages open and close by their handle.
    const int handle = WorldWindowsPort::Get().OpenMessage(MessageRequest{"hello", 0, 800, 0, false});
    // A positive handle means that the message was opened; the same number closes it further down.
    ASSERT_GT(handle, 0);
    auto* message = engine::FindObjectOfType<MessagePopup>();
    ASSERT_NE(message, nullptr);
    // The Ref turns false once the popup is destroyed, whereas the raw pointer would dangle and
    // could not be tested after the close.
    engine::Ref<MessagePopup> shown(message);
    WorldWindowsPort::Get().CloseMessage(handle);
    // Closing is spread over frames, so the test waits generously before it expects the object to
    // be gone.
    Step(120);
    EXPECT_FALSE(shown);
}

TEST_F(MainSceneTest, TheBugReportNamesTheSignedInAccount) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    // Asked before and after the sign-in: the second answer can be right only if the port reads
    // the account at each call and keeps no id from installing time.
    EXPECT_EQ(WorldServicesPort::Get().UserId(), AuthenticationManager::Instance()->UserId());
    AuthenticationManager::Instance()->SetSignedInUser("user one");
    EXPECT_EQ(WorldServicesPort::Get().UserId(), "user one");
}

TEST_F(MainSceneTest, TheConnectionErrorOfTheServerClockIsAnAlert) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(PlayerWindowsPort::IsInstalled());
    // The caller passes the short key "error.title" and the window shows the text of
    // "ui.popup.error.title", so the prefix is added below the port. No frame is stepped in
    // between: the alert must exist as soon as the call returns.
    PlayerWindowsPort::Get().AlertError("required_connection", "error.title");
    auto* alert = engine::FindObjectOfType<DialogPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->text(), Locale::Get("ui.popup.error.title"));
}

// The skip button and the overlay are each switched both ways, so a port that did nothing would
// fail at least one of the two checks whatever state the HUD began in.
TEST_F(MainSceneTest, TheHudPortReachesTheScenesHud) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    MainUI* hud = MainUI::Instance();
    Hud& port = HudPort::Get();
    port.ShowCameraEventSkipButton(true);
    EXPECT_TRUE(hud->cameraEventSkipButton->gameObject()->activeSelf());
    port.ShowCameraEventSkipButton(false);
    EXPECT_FALSE(hud->cameraEventSkipButton->gameObject()->activeSelf());
    port.ShowCanvasOverlay(false);
    EXPECT_EQ(hud->canvasOverlayCanvasGroup->alpha(), 0.0f);
    port.ShowCanvasOverlay(true);
    EXPECT_EQ(hud->canvasOverlayCanvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(port.IsScreenshotMode());
}

TEST_F(MainSceneTest, TheIslandFacilitiesPortReachesTheScenesFacilities) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(FacilityManager::HasInstance());
    IslandFacilities& island = IslandFacilitiesPort::Get();
    Facility* marina = FacilityManager::Instance()->Marina();
    ASSERT_NE(marina, nullptr);
    EXPECT_EQ(island.Marina(), marina->transform());
    // Both sides are asked for the same elapsed time with no frame between them, so the income
    // cannot change from one call to the other.
    EXPECT_DOUBLE_EQ(island.GoldEarning(10), FacilityManager::Instance()->GetElapseTimeGoldEarning(10));
}

TEST_F(MainSceneTest, ACatHouseLevelQuestCountsTheCatHousesLevel) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    Facility* house = FacilityManager::Instance()->FindFacility("catHouse");
    ASSERT_NE(house, nullptr);
    house->data->level = 6;
    auto quest = std::make_shared<QuestStatus>("levelUp#catHouse_6");
    ASSERT_NE(quest->questData, nullptr);
    quest->StartQuest();
    EXPECT_EQ(quest->questProgress, 6);
    EXPECT_EQ(quest->questPhase, QuestPhase::WaitForReward);
    quest->RemoveQuestListener();
}

TEST_F(MainSceneTest, TheHudOpensEachWindowThroughItsOpener) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(HudWindowsPort::IsInstalled());
    PopupManager* popups = PopupManager::Instance();
    // The trade, the bag and the costume book have their own openers.
    MainUI::OpenWindow(HudWindow::Trade);
    ASSERT_NE(TradePopup::Current(), nullptr);
    EXPECT_EQ(TradePopup::Current()->tradeMode, TradeMode::Buy);
    MainUI::OpenWindow(HudWindow::Inventory);
    EXPECT_NE(InventoryPopup::Current(), nullptr);
    MainUI::OpenWindow(HudWindow::CostumeBook);
    EXPECT_NE(CostumeBookPopup::Current(), nullptr);
    for (Popup* open : engine::FindObjectsOfType<Popup>()) open->Close();
    Step(60);
    ASSERT_FALSE(popups->ExistPopup());
    // The gift window has its own opener (without an account it then refuses on its first frame).
    MainUI::OpenWindow(HudWindow::Gift);
    EXPECT_FALSE(engine::FindObjectsOfType<GiftPopup>().empty());
    Step(40);
    MainUI::OpenWindow(HudWindow::Quests);
    EXPECT_TRUE(popups->ExistPopup());
    // The season window has its own opener.
    MainUI::OpenWindow(HudWindow::SeasonEvent);
    EXPECT_NE(SeasonEventPopup::Current(), nullptr);
    // The resource search has its own opener.
    MainUI::OpenWindow(HudWindow::DecoResourceSearch);
    EXPECT_NE(DecoResourceSearchPopup::Current(), nullptr);
    // The shop has its own opener (after the clock's check, once the shop's reads have answered).
    {
        engine::LogCapture log;
        MainUI::OpenWindow(HudWindow::Shop);
        for (int i = 0; i < 120 && !ShopPopup::Current(); ++i) Step();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not in the game yet"), 0);
    }
}

TEST_F(MainSceneTest, CooldownsReadTheSave) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    // What is stored is the moment of the end, now plus five minutes in UTC ticks, while the timer
    // answers with the time left.
    PlayData::SetCooldown("probe", (engine::DeviceClock::UtcNow() + engine::TimeSpan::FromMinutes(5)).ticks);
    const int64_t left = CooldownTimer::LeftCooldown("probe");
    // The lower bound leaves a minute for a slow run. The upper one would catch an end time handed
    // back in place of a duration, since that number is far larger than five minutes.
    EXPECT_GT(left, engine::TimeSpan::FromMinutes(4).ticks);
    EXPECT_LE(left, engine::TimeSpan::FromMinutes(5).ticks);
}

TEST_F(MainSceneTest, TakingTheCloudCopyRebuildsTheSceneFromIt) {
    ASSERT_TRUE(StartWithANewerCloudCopy());
    // While the question is open nothing may be saved, or the choice could be overtaken by a
    // write.
    EXPECT_TRUE(PlayData::isSaveRestricted());
    auto* choice = engine::FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->titleText->text(), Locale::Get("ui.settings.cloud.loadconfirm.title"));
    // Confirming takes the cloud copy. The scene is then rebuilt, so the popup pointer must not be
    // used after this call.
    choice->OnClickConfirmButton();
    Step(3);
    EXPECT_FALSE(PlayData::isSaveRestricted());
    EXPECT_DOUBLE_EQ(PlayData::Data()->golds, 99999);
    std::optional<SaveData> stored = Stored();
    ASSERT_TRUE(stored.has_value());
    // Memory and storage are both checked: had only the state in memory been replaced, the next
    // launch would bring the old gold back.
    EXPECT_DOUBLE_EQ(stored->golds, 99999);
    EXPECT_TRUE(GameManager::HasInstance());
}

TEST_F(MainSceneTest, KeepingTheLocalSaveAsksOnceMoreAndANoBringsTheChoiceBack) {
    ASSERT_TRUE(StartWithANewerCloudCopy());
    // Both questions are ConfirmPopup windows, so the title tells them apart. One that is closing
    // can still be found for some frames and is skipped, or the search could return the window
    // just answered.
    auto findTitled = [](const std::string& key) -> ConfirmPopup* {
        for (ConfirmPopup* p : engine::FindObjectsOfType<ConfirmPopup>())
            if (!p->IsClosing() && p->titleText->text() == Locale::Get(key)) return p;
        return nullptr;
    };
    ConfirmPopup* choice = findTitled("ui.settings.cloud.loadconfirm.title");
    ASSERT_NE(choice, nullptr);
    choice->Close();  // keep the local save
    // Gives the first window time to close and the second question time to open.
    Step(60);
    ConfirmPopup* sure = findTitled("ui.popup.warning");
    ASSERT_NE(sure, nullptr);
    sure->Close();  // no: choose again
    Step(60);
    // Declining the second question is not a choice between the saves, so the block has to hold.
    EXPECT_TRUE(PlayData::isSaveRestricted());
    // The first pointer belongs to a window that has been closed, so the question is searched for
    // again and must be a new window.
    choice = findTitled("ui.settings.cloud.loadconfirm.title");
    ASSERT_NE(choice, nullptr);
    choice->Close();
    Step(60);
    sure = findTitled("ui.popup.warning");
    ASSERT_NE(sure, nullptr);
    sure->OnClickConfirmButton();
    Step(60);
    EXPECT_FALSE(PlayData::isSaveRestricted());
    // The local gold is still there and the 99999 of the cloud copy was never taken over.
    EXPECT_DOUBLE_EQ(PlayData::Data()->golds, 1234);
}

TEST_F(MainSceneTest, DropsOnTheIslandAreTheLiveDropsOfTheFocusHandlers) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    auto* drop = GameObject::Create("drop")->AddComponent<WorldDrop>();
    RewardBoxData reward;
    reward.gem = 3;
    drop->Spawn("cat01", reward);
    const int gems = Wallet::Gems().Value();
    engine().NotifyPause(true);
    Step();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 3);
    EXPECT_TRUE(WorldDrop::currentDrops().empty());
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(Stored()->skippedCatVisitRewards.size(), 1u);
}

TEST_F(MainSceneTest, AScheduledFullResetRunsAtTheEndOfTheIslandSetUp) {
    StoreSave(Veteran());
    // This only schedules the reset, and it is called before the start so that the start-up itself
    // finds it waiting.
    Admin::ResetAllData();
    ASSERT_NE(Start(), nullptr);
    // The reset runs at the end of the set-up and the scene is then built again, which needs
    // frames beyond those in Start.
    Step(3);
    EXPECT_FALSE(Admin::IsResetScheduled());
    ASSERT_NE(PlayData::Data(), nullptr);
    // A fresh player: the veteran's gold is gone, and the tutorial is no further than its first
    // launch's set-up, which the new scene runs at once.
    EXPECT_NE(PlayData::Data()->golds, 1234);
    EXPECT_LE(PlayData::Data()->tutorialProgress, 1);
    ASSERT_TRUE(Stored().has_value());
    // The stored save must be as fresh as the one in memory, or the veteran would return at the
    // next launch.
    EXPECT_LE(Stored()->tutorialProgress, 1);
    EXPECT_TRUE(GameManager::HasInstance());
}

TEST_F(MainSceneTest, ACloudStepRefreshesTheSettingsWindow) {
    StoreSave(Veteran());
    ASSERT_NE(Start(), nullptr);
    // shouldRefresh gives access to the flag itself. It is cleared here so that the true found
    // below can come only from the port's call.
    SettingsPopup::shouldRefresh() = false;
    ASSERT_TRUE(AccountWindowsPort::IsInstalled());
    AccountWindowsPort::Get().RefreshAccountWindows();
    EXPECT_TRUE(SettingsPopup::shouldRefresh());
}

}  // namespace

TEST_F(MainSceneTest, WithoutATutorialAFreshStartShowsTheSignOverTheFirstFacilityToBuild) {
    // A build without the tutorial: its port answers that it is not in the game.
    TutorialGuidePort::Install(std::make_shared<NullTutorialGuide>());
    ASSERT_FALSE(TutorialGuidePort::Get().InGame());
    GameManager* game = Start();
    ASSERT_NE(game, nullptr);
    Step(30);
    ASSERT_TRUE(game->IsStarted());
    ASSERT_FALSE(Progress::IsTutorialCompleteAll());
    ASSERT_TRUE(UnlockFacilityUI::HasInstance());
    UnlockFacilityUI* sign = UnlockFacilityUI::Instance();
    EXPECT_TRUE(sign->IsShown());
    ASSERT_TRUE(sign->facility);
    const std::string first = sign->facility->key();
    EXPECT_NE(first, "marina");

    // Building it moves the sign on to the next one.
    Wallet::AddGold(1e9);
    ASSERT_TRUE(FacilityManager::Instance()->UnlockFacility(first, false, false));
    Step();
    EXPECT_TRUE(sign->IsShown());
    ASSERT_TRUE(sign->facility);
    EXPECT_NE(sign->facility->key(), first);
}
