// The main scene's start-up in its three kinds, the per-frame attendance check, the failed load,
// and the island set-up and transfer.
#include "world/game_manager.h"
#include "player/progress.h"
#include "player/wallet.h"

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/prefs_keys.h"
#include "platform/core/date_text.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/storage/player_prefs.h"
#include "world/world_test_support.h"

using engine::GameObject;

namespace {

// The result keeps the order and the repeats of `all`; `wanted` only chooses what stays. Comparing
// the result with `wanted` itself therefore checks three things at once: each entry was called,
// exactly once, and in that order, whatever other calls lie between them.
std::vector<std::string> Slice(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& c : all)
        if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) out.push_back(c);
    return out;
}

// The expected order when the managers come up after the logo. A first run has
// TutorialManager.StartTutorial in place of the FacilityManager entry, so this list doesn't fit
// that kind of start.
const std::vector<std::string> FeatureManagers{"TutorialManager.Init",
                                               "CatMealManager.Init",
                                               "QuestManager.Init",
                                               "GoldBuffManager.Init",
                                               "SeasonEventManager.Init",
                                               "AdManager.Init",
                                               "FacilityManager.ShowNextUnlockableFacility",
                                               "AdManager.CreateAndLoadAd",
                                               "ResourceSearchManager.Init"};

}  // namespace

// The call log is checked in two ways: the first frame as a whole, later frames only through
// Slice, because other calls may fall between the feature managers.
TEST_F(WorldTest, ANormalStartRunsItsStepsInOrderAndTheFeatureManagersAfterTheLogo) {
    StoreSave(Veteran());
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->IsStarted());
    const std::vector<std::string> firstFrame{"AdManager.CreateMediationManager",
                                              "BackButtonHandler.onNoMoreToClose",
                                              "Admin.Init",
                                              "GameServiceManager.Init",
                                              "SoundManager.Initialize",
                                              "MainUI.Init",
                                              "SoundManager.PlayBGM",
                                              "SoundManager.PlayLoopingSFx",
                                              "FacilityManager.Init",
                                              "CatManager.Init",
                                              "CameraController.Init",
                                              "CatHouseWorldUI.Init",
                                              "BalanceAdmin.Init"};
    // Whole-list equality, so an extra or moved call in the first frame fails as well as a missing
    // one. It also shows that no feature manager has come up yet.
    EXPECT_EQ(calls, firstFrame);

    // The logo plays for 2.5 s, then the feature managers come up in their order.
    Step(200);
    // The 200 frames before this are about 3.3 s at 60 frames a second, enough to pass the 2.5 s
    // logo.
    EXPECT_EQ(Slice(calls, FeatureManagers), FeatureManagers);
    EXPECT_LT(IndexOf("CameraEvent.SetEventCamBeforeLogoStart"), IndexOf("TutorialManager.Init"));
    EXPECT_NE(std::find(cameraEvents.begin(), cameraEvents.end(), "LogoStart"), cameraEvents.end());
    EXPECT_EQ(Count("FacilityManager.UnlockFacility:marina"), 0);

    // The opening session: 4 s, online, no update, then the gift notice and the offline reward.
    Step(120);
    // With the 120 frames just run, 320 have passed, about 5.3 s, which is beyond the session's 4
    // s.
    EXPECT_EQ(Count("GiftManager.ShowNoti"), 1);
    EXPECT_LT(IndexOf("GiftManager.ShowNoti"), IndexOf("OfflineRewardManager.ShowOfflineReward"));
    EXPECT_TRUE(gm->IsOpeningSessionDone());
    // LogoStart stays the only camera event of a normal start; an island entry event would make
    // this 2.
    EXPECT_TRUE(cameraEvents.size() == 1u);
}

// Tutorial progress 0 is what makes this a first run. It has no logo to wait for, so the feature
// managers come up before the island's managers, the reverse of a normal start.
TEST_F(WorldTest, AFirstRunSetsTheNumberFormatStartsManagersAtOnceAndOpensTheMarina) {
    SaveData save;
    save.tutorialProgress = 0;
    // Stored as something other than Auto, so that finding Auto afterwards proves the start-up
    // replaced it.
    save.numberFormatMode = NumberFormatMode::Alphabet;
    StoreSave(save);
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(PlayData::Data()->numberFormatMode, NumberFormatMode::Auto);
    // Pins the number behind Auto, so that inserting or reordering enum values fails here.
    EXPECT_EQ(static_cast<int>(NumberFormatMode::Auto), 10);
    // At once: before the island is set up, the tutorial at its step instead of the next facility.
    EXPECT_LT(IndexOf("TutorialManager.Init"), IndexOf("FacilityManager.Init"));
    EXPECT_EQ(Count("TutorialManager.StartTutorial"), 1);
    EXPECT_EQ(Count("FacilityManager.ShowNextUnlockableFacility"), 0);
    EXPECT_EQ(Count("FacilityManager.UnlockFacility:marina"), 1);
    EXPECT_TRUE(cameraEvents.empty());  // no logo
    Step(300);
    // The opening session belongs to a first run too: 300 frames are 5 s, past its 4 s.
    EXPECT_TRUE(gm->IsOpeningSessionDone());
}

// The transfer flag, not the save, selects this kind of start. The managers come up at once as in
// a first run, but the island's entry sequence takes the place of both the logo and the opening
// session.
TEST_F(WorldTest, AStartAfterATransferPlaysTheEntrySequenceAndNoOpeningSession) {
    // Island indices count from 0, so 1 is the second island, whose keys end in 02.
    StoreSave(Veteran(1));
    // Has to be set before the scene starts, because the kind of start is chosen during start-up.
    PlayData::showTransferEvent() = true;
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    EXPECT_LT(IndexOf("TutorialManager.Init"), IndexOf("FacilityManager.Init"));
    EXPECT_EQ(cameraEvents, std::vector<std::string>{"EnterIsland02Event"});
    // The interface is hidden only once the camera is set up, and the entry sequence shows it
    // again when it is over.
    EXPECT_EQ(IndexOf("MainUI.Hide") > IndexOf("CameraController.Init"), true);
    // 960 frames, or 16 s, let the whole entry sequence play out.
    Step(60 * 16);
    // Compares the full list, so these three messages must come in this order with nothing before,
    // between or after them.
    EXPECT_EQ(messages,
              (std::vector<std::string>{Locale::Get("enterIsland02_00"), Locale::Get("enterIsland02_01"),
                                        Locale::Get("islandName.velmora02")}));
    // The sequence uses up the flag; left set, it would make the next start play the island entry
    // again.
    EXPECT_FALSE(PlayData::showTransferEvent());
    EXPECT_EQ(Count("MainUI.Show"), 1);
    EXPECT_EQ(Count("GiftManager.ShowNoti"), 0);
    // Still not done after 16 s, four times the session's usual wait: this kind of start never
    // begins it.
    EXPECT_FALSE(gm->IsOpeningSessionDone());
}

// Losing focus writes the save in every kind of start, even while the opening session waits
// forever (offline, no synchronised clock).
TEST_F(WorldTest, LosingFocusWritesTheSaveInEveryKindOfStart) {
    struct Case {
        const char* name;
        int tutorial;
        int island;
        bool transfer;
    };
    for (const Case& c : {Case{"first run", 0, 0, false}, Case{"normal", AllTutorial, 0, false},
                          Case{"after transfer", AllTutorial, 1, true}}) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
        SaveData save = Veteran(c.island);
        save.tutorialProgress = c.tutorial;
        StoreSave(save);
        PlayData::showTransferEvent() = c.transfer;
        GameManager* gm = StartMainScene();
        ASSERT_NE(gm, nullptr);
        Step(60);
        EXPECT_FALSE(gm->IsOpeningSessionDone());
        const double gold = Wallet::Golds().Value() + 1234;
        Wallet::AddGold(1234);
        engine().NotifyPause(true);
        Step();
        auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ(stored->golds, gold);
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(PrefsKeys::LAST_ONLINE_DATE_DB));
    }
}

// Pauses twice, first without and then with a synchronised clock, and looks at the date after
// each.
TEST_F(WorldTest, TheLastOnlineDateIsWrittenOnlyFromASynchronisedClock) {
    SaveData save = Veteran();
    save.lastOnlineDate = "2026-05-01T08:00:00Z";
    StoreSave(save);
    StartMainScene();
    // Moves the device clock years ahead, so a date taken from the device would show up at once.
    engine::DeviceClock::SetUtcNow(
        engine::DateTime::FromParts(2030, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
    engine().NotifyPause(true);
    Step();
    EXPECT_EQ(PlayData::Data()->lastOnlineDate, "2026-05-01T08:00:00Z");

    clockSynced = true;
    // Resumes in between, so that the second pause is a real change from running to paused.
    engine().NotifyPause(false);
    Step();
    engine().NotifyPause(true);
    Step();
    // The date comes from the synchronised clock's time, although the device still says 2030.
    EXPECT_EQ(PlayData::Data()->lastOnlineDate, engine::FormatDateTime(clockNow));
}

TEST_F(WorldTest, QuittingWritesTheSaveButKeepsTheLastOnlineDate) {
    SaveData save = Veteran();
    save.lastOnlineDate = "2026-05-01T08:00:00Z";
    StoreSave(save);
    GameManager* gm = StartMainScene();
    clockSynced = true;
    const double gold = Wallet::Golds().Value() + 77;
    Wallet::AddGold(77);
    engine().NotifyQuit();
    Step();
    EXPECT_TRUE(gm->isApplicationQuitting);
    auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->golds, gold);
    EXPECT_EQ(stored->lastOnlineDate, "2026-05-01T08:00:00Z");
}

// Two counters stand for the day's state, one in the save and one in the player prefs. A new day
// must reset both, and only the synchronised clock may say that a new day has come.
TEST_F(WorldTest, AttendanceIsCheckedOnTheServerClocksDateOnlyWhileSynchronised) {
    SaveData save = Veteran();
    save.lastAttendDate = "2026-05-04T00:00:00";
    save.marinaAdWatchCount = 4;
    StoreSave(save);
    engine::PlayerPrefs::SetInt(PrefsKeys::AD_WACHED_TODAY, 3);
    StartMainScene();
    // Start-up leaves a hook behind that runs the check as soon as the clock is synchronised.
    ASSERT_TRUE(static_cast<bool>(onSyncedAttendance));

    // The device says tomorrow, the clock is not synchronised: nothing.
    engine::DeviceClock::SetUtcNow(
        engine::DateTime::FromParts(2026, 5, 5, 10, 0, 0, 0, engine::DateTimeKind::Utc));
    Step(10);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 4);

    // Synchronised on the same day as the save: the hook checks once and clears itself.
    clockSynced = true;
    // The hook clears itself while it runs, so a copy is called; the copy keeps the function alive
    // until it returns.
    auto hook = onSyncedAttendance;
    hook();
    EXPECT_FALSE(static_cast<bool>(onSyncedAttendance));
    Step(10);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 4);

    // The server's next day resets the counters (within 5 s of unscaled time).
    clockNow = engine::DateTime::FromParts(2026, 5, 5, 9, 0, 0, 0, engine::DateTimeKind::Utc);
    // 360 frames are 6 s, which covers the 5 s wait between checks wherever the timer stood.
    Step(6 * 60);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKeys::AD_WACHED_TODAY), 0);
}

// Follows the timer from one check to the next: the first check sets it to 5 s, and the date
// change after that goes unnoticed until it has run down.
TEST_F(WorldTest, AttendanceWaitsFiveSecondsBetweenChecks) {
    SaveData save = Veteran();
    save.lastAttendDate = "2026-05-04T00:00:00";
    StoreSave(save);
    GameManager* gm = StartMainScene();
    clockSynced = true;
    Step();
    EXPECT_FLOAT_EQ(gm->leftAttendanceCheckTime, 5.0f);
    // Set after the first check, so the later reset to 0 can come only from the second one.
    PlayData::Data()->marinaAdWatchCount = 2;
    clockNow = engine::DateTime::FromParts(2026, 5, 5, 9, 0, 0, 0, engine::DateTimeKind::Utc);
    Step(4 * 60);  // under 5 s
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 2);
    // 240 and 61 frames make 301, about 5.02 s, just past the wait.
    Step(61);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 0);
}

// The start-up goes only as far as the steps that need no save, such as Admin.Init, and IsStarted
// stays false so that the per-frame work is held back too.
TEST_F(WorldTest, AFailedSaveLoadOffersABugReportAndStartsNothingThatReadsTheSave) {
    // Replaces the load with one that does nothing, so no save data is there when the start-up
    // asks for it.
    loadSave = [] {};  // the load finds nothing usable
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->IsStarted());
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].title, Locale::Get("ui.popup.contest.title.error"));
    EXPECT_EQ(confirms[0].message, Locale::Get("saveLoadError"));
    EXPECT_EQ(Count("Admin.Init"), 1);
    EXPECT_EQ(Count("FacilityManager.Init"), 0);
    EXPECT_EQ(Count("TutorialManager.Init"), 0);
    clockSynced = true;
    Step(600);
    // Ten seconds of frames with a synchronised clock leave the frame count at 0: the per-frame
    // steps don't run without a save.
    EXPECT_EQ(gm->autoQualityFPSFrameCount, 0);
    EXPECT_EQ(Count("GiftManager.ShowNoti"), 0);

    confirms[0].onConfirm();
    ASSERT_FALSE(engine::Application::openedUrls().empty());
    // `rfind` with position 0 can match only at the start, so this is a test for the prefix; the
    // text after `?subject=` is left open.
    EXPECT_EQ(
        engine::Application::openedUrls().back().rfind("mailto:" + GameData::BugMailTo() + "?subject=", 0),
        0u);
}

// Calls the handler that start-up registered with BackButtonHandler. It only opens a question; the
// engine quits after the confirm.
TEST_F(WorldTest, TheBackKeyWithNothingToCloseAsksToQuit) {
    StoreSave(Veteran());
    StartMainScene();
    ASSERT_TRUE(static_cast<bool>(backNoMoreToClose));
    backNoMoreToClose();
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].title, Locale::Get("ui.popup.exit.title"));
    EXPECT_EQ(confirms[0].message, Locale::Get("ui.popup.exit.msg"));
    EXPECT_TRUE(confirms[0].confirmText.empty());
    confirms[0].onConfirm();
    Step();
    EXPECT_TRUE(engine().isQuitting());
}

// The start-up puts a flag right when its quest is complete, but it only reports a cat whose key
// the game data lacks.
TEST_F(WorldTest, RepairsSetMissingFlagsOfCompletedQuestsAndWrongCatsAreReported) {
    SaveData save = Veteran();
    auto cat = std::make_shared<CatData>();
    cat->key = "no_such_cat";
    save.residentCatDatas.push_back(cat);
    StoreSave(save);
    // Just one quest is complete, so one flag is set and the other two stay false.
    quests->completed = {"search_decoItem"};
    // Created before the scene starts, because the messages are logged during start-up.
    engine::LogCapture log;
    StartMainScene();
    EXPECT_TRUE(PlayData::Data()->canResourceSearch);
    EXPECT_FALSE(PlayData::Data()->canAddFavoriteCat);
    EXPECT_FALSE(PlayData::Data()->canInstallDeco);
    EXPECT_TRUE(log.Contains("<color=green>!!!Fix Data.canResourceSearch!!!</color>"));
    EXPECT_TRUE(log.Contains("PlayData no_such_cat is not in the gameData. please Reset Save or migrate"));
    // The unknown cat stays in the save; the start-up doesn't remove it.
    ASSERT_EQ(PlayData::Data()->residentCatDatas.size(), 1u);
}

// ---- island set-up and transfer -------------------------------------------------------------

TEST_F(WorldTest, TheFirstIslandLoadsItsPiecesButNoModel) {
    StoreSave(Veteran(0));
    StartMainScene();
    EXPECT_NE(GameObject::Find("velmora01_NavMesh(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("velmora01_CameraPanLimit(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("velmora01_underWater(Clone)"), nullptr);
    // Loaded pieces carry "(Clone)" in their names. The first island's model has none because it
    // is already part of the scene, which the next lookup confirms.
    EXPECT_EQ(GameObject::Find("velmora01(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("velmora01"), nullptr);
    EXPECT_EQ(combined, std::vector<std::string>{"velmora01_underWater(Clone)"});
    EXPECT_EQ(GameManager::Instance()->island.key, "velmora01");
}

// Models add up while pieces don't: at index 2 the models of islands two and three are both
// loaded, but the nav mesh, pan limit and underwater pieces are those of the current island alone.
TEST_F(WorldTest, TheThirdIslandLoadsEveryModelReachedAndOnlyItsOwnPieces) {
    StoreSave(Veteran(2));
    StartMainScene();
    EXPECT_NE(GameObject::Find("velmora02(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("velmora03(Clone)"), nullptr);
    EXPECT_NE(GameObject::Find("velmora03_NavMesh(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("velmora02_NavMesh(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("velmora01_underWater(Clone)"), nullptr);
    // Exactly one outer limit, so no earlier island's pan limit was loaded beside the current one.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(WorldTags::CameraPanLimitOutBound).size(), 1u);
    // Only static grandchildren of a model are combined: the ground's sites, not the ground itself.
    EXPECT_EQ(std::count(combined.begin(), combined.end(), "defaultSite"), 2);
    EXPECT_EQ(std::count(combined.begin(), combined.end(), "Ground"), 0);
}

// A bad index skips the island and the managers set up with it, but the rest of the start-up still
// runs.
TEST_F(WorldTest, AnIslandIndexOutsideTheTableIsLoggedAndSkipped) {
    StoreSave(Veteran(7));
    engine::LogCapture log;
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(log.Contains("InitIsland: the save's island index 7 is no island of the table"));
    EXPECT_EQ(Count("FacilityManager.Init"), 0);
    EXPECT_EQ(Count("CameraController.Init"), 1);  // the start-up goes on
    // The index is left as stored and not moved to a valid island.
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 7);
}

// Goes through the whole chain: index 0 to 1, 1 to 2, then a refusal at 2. Each transfer changes
// the save, sets the transfer flag and rebuilds the scene, so the next one has to go through the
// new GameManager.
TEST_F(WorldTest, TransfersReachIslandsTwoAndThreeAndRefuseToGoPastTheLast) {
    StoreSave(Veteran(0));
    GameManager* gm = StartMainScene();
    int transfers = 0;
    gm->onTransferIsland = [&transfers] { ++transfers; };
    ASSERT_TRUE(gm->TransferIsland());
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 1);
    EXPECT_TRUE(PlayData::showTransferEvent());
    // A transfer sets the two ships back to level 0 and leaves the other facilities at level 5.
    for (const auto& f : PlayData::Data()->facilityDatas)
        if (f->key == "ship01" || f->key == "ship02")
            EXPECT_EQ(f->level, 0) << f->key;
        else
            EXPECT_EQ(f->level, 5) << f->key;
    EXPECT_EQ(Count("SaveToServer:2"), 1);
    EXPECT_EQ(Count("HairBall.DestroyAll"), 1);
    Step(2);  // the scene is built again, then its controller's first frame
    ASSERT_TRUE(GameManager::HasInstance());
    // `gm` belongs to the scene that was replaced. From here on only its address may be used,
    // which is why the later calls go through Instance().
    EXPECT_NE(GameManager::Instance(), gm);
    EXPECT_EQ(cameraEvents.back(), "EnterIsland02Event");
    EXPECT_NE(GameObject::Find("velmora02(Clone)"), nullptr);
    // Lets the entry sequence finish, which also clears the transfer flag before the next
    // transfer.
    Step(60 * 16);

    ASSERT_TRUE(GameManager::Instance()->TransferIsland());
    Step(2);
    EXPECT_EQ(cameraEvents.back(), "EnterIsland03Event");
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 2);
    Step(60 * 16);

    engine::LogCapture log;
    EXPECT_FALSE(GameManager::Instance()->TransferIsland());
    EXPECT_TRUE(log.Contains("TransferIsland: there is no island after island 3; the transfer is refused"));
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 2);
    // The last entry sequence cleared the flag and the refused transfer didn't set it again.
    EXPECT_FALSE(PlayData::showTransferEvent());
    // One save for each of the two transfers made, and none for the refused one.
    EXPECT_EQ(Count("SaveToServer:2"), 2);
}

// Switches the server save off after the start, then reads the stored text to show that the new
// island index reached the device anyway.
TEST_F(WorldTest, WithoutTheServerSaveTheTransferIsKeptOnThisDevice) {
    StoreSave(Veteran(0));
    GameManager* gm = StartMainScene();
    serverSave = false;
    ASSERT_TRUE(gm->TransferIsland());
    auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->currentIslandIndex, 1);
}

TEST_F(WorldTest, TheOnInitHookRunsAtTheEndOfTheIslandSetUp) {
    StoreSave(Veteran(0));
    int runs = 0;
    adminOnInit = [this, &runs] {
        ++runs;
        EXPECT_EQ(Count("CatManager.Init"), 1);
        adminOnInit = nullptr;
    };
    StartMainScene();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(static_cast<bool>(adminOnInit));
}

// A state the developer tools prepare: the first start runs on a fresh record (a first run) whose
// island set-up builds the state and starts the scene again. Nothing of the first run starts on the
// record about to go: no tutorial, no feature manager, nothing after the island set-up.
TEST_F(WorldTest, AStartWhoseIslandSetUpStartsTheSceneAgainStopsThere) {
    SaveData fresh;
    fresh.tutorialProgress = 0;
    StoreSave(fresh);
    int runs = 0;
    adminOnInit = [this, &runs] {
        ++runs;
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        adminOnInit = nullptr;
        adminRestartPending = false;
        engine::SceneManager::LoadScene("main");
    };
    adminRestartPending = true;
    EXPECT_TRUE(GameManager::IsRestartPending());
    GameManager* first = StartMainScene();
    ASSERT_EQ(runs, 1);
    EXPECT_FALSE(GameManager::IsRestartPending());
    for (const std::string& step : FeatureManagers) EXPECT_EQ(Count(step), 0) << step;
    EXPECT_EQ(Count("TutorialManager.StartTutorial"), 0);
    EXPECT_EQ(Count("FacilityManager.Init"), 1);  // the island was built, the hook ran ...
    EXPECT_EQ(Count("CameraController.Init"), 0);  // ... and the start-up stopped there
    EXPECT_EQ(Count("BalanceAdmin.Init"), 0);
    EXPECT_EQ(Count("FacilityManager.UnlockFacility:marina"), 0);
    EXPECT_FALSE(first && first->IsStarted());
    // The second start runs on the prepared record as any start does.
    Step();
    Step();
    ASSERT_TRUE(GameManager::HasInstance());
    EXPECT_TRUE(GameManager::Instance()->IsStarted());
    EXPECT_EQ(Count("BalanceAdmin.Init"), 1);
    EXPECT_EQ(Count("TutorialManager.StartTutorial"), 0);
}

TEST_F(WorldTest, WithoutNetworkOrClockTheOpeningSessionWaitsAndAForcedUpdateHoldsIt) {
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    StoreSave(Veteran());
    GameManager* gm = StartMainScene();
    // 20 s is far past the usual 4 s, so the session is waiting on its conditions and not on time.
    Step(60 * 20);
    EXPECT_EQ(Count("OfflineRewardManager.ShowOfflineReward"), 0);
    EXPECT_FALSE(gm->IsOpeningSessionDone());
    // Only the clock changes and the network stays unreachable, so a synchronised clock alone is
    // enough to let the session go on.
    clockSynced = true;
    Step(60);
    EXPECT_TRUE(gm->IsOpeningSessionDone());
}

TEST_F(WorldTest, ScreenshotsWaitForTheTutorialAndAllowOnlyTheScreenshotMiniTutorial) {
    StoreSave(Veteran());
    StartMainScene();
    // A reference, so each assignment below changes what the tutorial manager reports.
    int& running = tutorial->runningMiniTutorial;
    EXPECT_TRUE(GameManager::IsScreenshotAvailable());
    running = static_cast<int>(MiniTutorial::Quest);
    EXPECT_FALSE(GameManager::IsScreenshotAvailable());
    running = static_cast<int>(MiniTutorial::ShareScreenshot);
    EXPECT_TRUE(GameManager::IsScreenshotAvailable());
    // Neither of the two mini tutorials above, so the refusal below can come only from the main
    // tutorial's progress.
    running = -1;
    PlayData::Data()->tutorialProgress = 2;
    EXPECT_FALSE(GameManager::IsScreenshotAvailable());
}

// The flag needs both the iOS platform and a version equal to the configured one.
TEST_F(WorldTest, TheStoreReviewFlagIsOnlyEverTrueOnIOS) {
    engine::Application::Facts().platform = engine::RuntimePlatform::Android;
    EXPECT_FALSE(GameManager::Is_iOS_Review());
    engine::Application::Facts().platform = engine::RuntimePlatform::IPhonePlayer;
    engine::Application::Facts().version = GameData::RemoteConfigIOSReview_version();
    EXPECT_TRUE(GameManager::Is_iOS_Review());
    // A longer version that merely starts with the configured one doesn't count: the whole text
    // has to match.
    engine::Application::Facts().version = GameData::RemoteConfigIOSReview_version() + ".1";
    EXPECT_FALSE(GameManager::Is_iOS_Review());
}

TEST_F(WorldTest, TheIslandCanBeWalkedAndTheGroundAndPanLimitsAreThere) {
    StoreSave(Veteran(0));
    StartMainScene();
    Step();
    ASSERT_TRUE(engine::NavMesh::HasData());
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({0, 1, 0}, hit, 2.0f, -1));
    // No walkable point lies within 2 units of this position, 40 units out from the middle.
    EXPECT_FALSE(engine::NavMesh::SamplePosition({0, 0, -40}, hit, 2.0f, -1));  // the open sea
    engine::RaycastHit ground;
    // The ray starts at height 50 and goes 100 units straight down, so it finds ground between 50
    // and -50. Only the Ground layer counts, so no other collider can satisfy it.
    EXPECT_TRUE(engine::Physics::Raycast({120, 50, 120}, {0, -1, 0}, ground, 100,
                                         engine::LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(WorldTags::CameraPanLimitInBound).size(), 1u);
    GameObject* site = GameObject::Find("velmora01/Map/defaultSite");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->layer(), engine::LayerMask::NameToLayer("Map"));
}
