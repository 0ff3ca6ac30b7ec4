#pragma once
// Shared set-up of the world tests: the shipped content, the game's scenes and island pieces, and
// every link to a manager built elsewhere installed as a recorder, so a test reads which calls the
// main scene made and in what order.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/analytics_manager.h"
#include "foundation/hud_port.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/scene.h"
#include "player/play_data.h"
#include "testing/test_support.h"
#include "world/game_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

class WorldTest : public engine::testing::ShippedContentTest {
protected:
    // The constructor body runs after the member initialisers, so the lists the recorders refer to
    // already exist.
    WorldTest() { SetUpGame(); }

    // A fresh engine, so a fresh game, inside one test.
    void RestartEngine() {
        // The old engine goes before the new one is made; assigning alone would build the second
        // while the first still lived.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Cleared after the old engine is gone, so anything recorded during its teardown is
        // dropped too. The other lists and the answers a test has set carry over into the new
        // engine.
        calls.clear();
        confirms.clear();
        SetUpGame();
    }

    void SetUpGame() {
        RegisterWorldContent();
        // The same instant as clockNow below, so device time and server time agree until a test
        // moves one of them.
        engine::DeviceClock::SetUtcNow(
            engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc));
        AnalyticsManager::Instance()->Init();
        InstallRecorders();
        // The rest of the game joined around the recorders, as the host joins it.
        InstallGame();
    }

    // ---- the calls the scene made -----------------------------------------------------------
    std::vector<std::string> calls;
    std::vector<ConfirmRequest> confirms;
    std::vector<std::string> alerts;
    std::vector<std::string> messages;
    std::vector<std::string> cameraEvents;
    std::vector<std::string> combined;
    std::vector<std::vector<RewardBoxData>> collectedDropReports;
    std::vector<LiveDrop> drops;
    std::function<void()> onSyncedAttendance;
    std::function<void()> onSyncedOfflineReward;
    bool clockSynced = false;
    engine::DateTime clockNow =
        engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc);
    bool popupOpen = false;
    std::function<void()> backNoMoreToClose;
    // What a test sets for the world's services: the start-up's load (none: the local save), whether
    // the server save is there, whether the cloud read finished, the account, the animation-event
    // relay.
    std::function<void()> loadSave;
    bool serverSave = true;
    bool cloudLoadFinished = false;
    std::string userId;  // the signed-in account
    // The developer tools' hook at the end of the island set-up, and whether it starts the scene
    // again (a prepared state); the hook may clear both.
    std::function<void()> adminOnInit;
    bool adminRestartPending = false;
    std::function<void(engine::GameObject*, std::function<void()>)> bindAnimationEventPlay;

    // Compares whole entries, so a call recorded with a detail needs it in the name, as in
    // "FacilityManager.UnlockFacility:marina".
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Position of the first call of that name; -1 when never made.
    int IndexOf(const std::string& call) const {
        // When two positions are compared for order, check that the earlier call was made at all:
        // a missing one gives -1, which is below every real position and would pass as first.
        auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }

    // The ports' recorders: each call lands in `calls` under its manager's name.
    struct RecordingHud final : Hud {
        explicit RecordingHud(std::vector<std::string>& c) : calls(c) {}
        void Init() override { calls.push_back("MainUI.Init"); }
        void ShowUI(bool visible, float, bool, bool) override {
            // Only the direction is kept; the time and the two flags are dropped.
            calls.push_back(visible ? "MainUI.Show" : "MainUI.Hide");
        }
        void ShowTopUI(bool, float) override {}
        void ShowCanvasOverlay(bool) override {}
        void ShowCameraEventSkipButton(bool) override {}
        void SetCameraEventSkipButtonEvent(std::function<void()>) override {}
        bool IsScreenshotMode() const override { return false; }
        // A reference to the fixture's list, so the entries of different recorders stand in one
        // sequence. The fixture has to outlive any call made through the recorder.
        std::vector<std::string>& calls;
    };
    struct RecordingFacilities final : IslandFacilities {
        explicit RecordingFacilities(std::vector<std::string>& c) : calls(c) {}
        void Init() override {
            calls.push_back("FacilityManager.Init");
            // Runs after the entry is written, so whatever the hook causes to be recorded comes
            // behind "FacilityManager.Init".
            if (init) init();
        }
        void ShowNextUnlockable() override { calls.push_back("FacilityManager.ShowNextUnlockableFacility"); }
        void HideNextUnlockable() override { calls.push_back("FacilityManager.HideNextUnlockableFacility"); }
        void FadeUnlockSign(float, float) override {}
        bool Unlock(const std::string& key, bool, bool) override {
            calls.push_back("FacilityManager.UnlockFacility:" + key);
            return true;
        }
        // A fixed rate makes offline earnings predictable: 60 seconds give 750 gold.
        double GoldEarning(int seconds) override { return 12.5 * seconds; }
        void InitCatHouseWorldUI() override { calls.push_back("CatHouseWorldUI.Init"); }
        engine::Transform* Marina() override { return nullptr; }
        engine::Transform* Atelier() override { return nullptr; }
        void StopAtelierWork() override {}
        engine::Transform* LastBoat() override { return nullptr; }
        std::vector<std::string>& calls;
        // What the island set-up's Init also does (a test's own facilities bound).
        std::function<void()> init;
    };
    struct RecordingCats final : CatRoster {
        explicit RecordingCats(std::vector<std::string>& c) : calls(c) {}
        void Init() override { calls.push_back("CatManager.Init"); }
        void InitCatMeals() override { calls.push_back("CatMealManager.Init"); }
        void SpawnTutorialCat() override { calls.push_back("CatManager.SpawnTutorialCat"); }
        void DestroyHairBalls() override { calls.push_back("HairBall.DestroyAll"); }
        // The roster stays empty even after SpawnTutorialCat, which is only recorded.
        int CatCount() override { return 0; }
        engine::Transform* CatAt(int) override { return nullptr; }
        engine::Transform* AnyCat() override { return nullptr; }
        engine::Transform* SpineBone(engine::Transform*) override { return nullptr; }
        std::vector<std::string>& calls;
    };
    // The tutorial is in the game here: a fresh start runs it.
    struct RecordingTutorial final : TutorialGuide {
        explicit RecordingTutorial(std::vector<std::string>& c) : calls(c) {}
        bool InGame() override { return true; }
        void Init() override { calls.push_back("TutorialManager.Init"); }
        // The progress it starts from is not recorded, only that it was started.
        void Start(int) override { calls.push_back("TutorialManager.StartTutorial"); }
        int RunningMiniTutorial() override { return runningMiniTutorial; }
        void HighlighterStopAll() override {}
        void SetFirstTimeInviteEvent() override {}
        std::vector<std::string>& calls;
        int runningMiniTutorial = -1;
    };
    struct RecordingQuests final : QuestBoard {
        explicit RecordingQuests(std::vector<std::string>& c) : calls(c) {}
        void Init() override { calls.push_back("QuestManager.Init"); }
        // No quest counts as completed until the test puts its id in the set.
        bool IsQuestCompleted(const std::string& id) override { return completed.count(id) > 0; }
        std::vector<std::string>& calls;
        std::set<std::string> completed;
    };
    // The world's services, recorded into the fixture.
    struct RecordingWorld final : WorldWindows, WorldServices, WorldClock, WorldDrops, WorldScene {
        explicit RecordingWorld(WorldTest& test) : t(test) {}
        WorldTest& t;
        void Record(const char* name) { t.calls.push_back(name); }
        // Windows and the back key.
        void SetBackNoMoreToClose(std::function<void()> fn) override {
            Record("BackButtonHandler.onNoMoreToClose");
            t.backNoMoreToClose = std::move(fn);
        }
        bool Confirm(ConfirmRequest r) override {
            t.calls.push_back("Confirm:" + r.title);
            t.confirms.push_back(std::move(r));
            return true;
        }
        bool Alert(const std::string& title, const std::string&, std::function<void()>) override {
            t.calls.push_back("Alert:" + title);
            t.alerts.push_back(title);
            return true;
        }
        int OpenMessage(const MessageRequest& m) override {
            t.messages.push_back(m.text);
            return static_cast<int>(t.messages.size());
        }
        void CloseMessage(int) override { Record("Message.Close"); }
        bool ExistPopup() override { return t.popupOpen; }
        bool IsWaitingPopupOpen() override { return false; }
        bool OpenCollectedDropsReward(const std::vector<RewardBoxData>& r) override {
            t.collectedDropReports.push_back(r);
            return true;
        }
        // The start-up's services.
        bool LoadSave() override {
            if (!t.loadSave) return false;
            t.loadSave();
            return true;
        }
        void AdminInit() override { Record("Admin.Init"); }
        void AdminRunOnInit() override {
            const std::function<void()> hook = t.adminOnInit;
            if (hook) hook();
        }
        bool AdminRestartPending() override { return t.adminOnInit && t.adminRestartPending; }
        std::string UserId() override { return t.userId; }
        void GameServiceInit() override { Record("GameServiceManager.Init"); }
        void BalanceAdminInit() override { Record("BalanceAdmin.Init"); }
        void SoundInitialize() override { Record("SoundManager.Initialize"); }
        void PlayMainBgm() override { Record("SoundManager.PlayBGM"); }
        void PlayWaveAmbience() override { Record("SoundManager.PlayLoopingSFx"); }
        void ShowOfflineReward() override { Record("OfflineRewardManager.ShowOfflineReward"); }
        void GiftShowNoti() override { Record("GiftManager.ShowNoti"); }
        void GoldBuffInit() override { Record("GoldBuffManager.Init"); }
        void SeasonEventInit() override { Record("SeasonEventManager.Init"); }
        void AdCreateMediationManager() override { Record("AdManager.CreateMediationManager"); }
        void AdInit() override { Record("AdManager.Init"); }
        void AdCreateAndLoadAd() override { Record("AdManager.CreateAndLoadAd"); }
        void ResourceSearchInit() override { Record("ResourceSearchManager.Init"); }
        // The server clock.
        bool Synced() override { return t.clockSynced; }
        std::optional<engine::DateTime> Now() override { return t.clockNow; }
        void SetOnSyncedAttendance(std::function<void()> fn) override {
            t.onSyncedAttendance = std::move(fn);
        }
        void SetOnSyncedOfflineReward(std::function<void()> fn) override {
            t.onSyncedOfflineReward = std::move(fn);
        }
        bool SaveToServer(int reason) override {
            if (!t.serverSave) return false;
            t.calls.push_back("SaveToServer:" + std::to_string(reason));
            return true;
        }
        bool CloudLoadFinished() override { return t.cloudLoadFinished; }
        // Drops.
        std::vector<LiveDrop> CurrentDrops() override { return t.drops; }
        void ClearDrops() override { t.drops.clear(); }
        // The scene.
        void CombineStatic(engine::GameObject* go) override { t.combined.push_back(go->name()); }
        engine::GameObject* PoolSpawn(const std::string&, glm::vec3, float) override { return nullptr; }
        void SetAmbientLight(glm::vec4, glm::vec4, glm::vec4) override {}
        void BindAnimationEventPlay(engine::GameObject* go, std::function<void()> play) override {
            if (t.bindAnimationEventPlay) t.bindAnimationEventPlay(go, std::move(play));
        }
        void CameraInit() override { Record("CameraController.Init"); }
        void EnterCameraEvent(const std::string& e) override { t.cameraEvents.push_back(e); }
        void PrepareLogoCamera() override { Record("CameraEvent.SetEventCamBeforeLogoStart"); }
    };
    // Kept with their concrete types so a test can still set init, runningMiniTutorial or
    // completed after installing. The HUD and cat recorders have nothing to set and are held by
    // their ports alone.
    std::shared_ptr<RecordingWorld> world;
    std::shared_ptr<RecordingFacilities> facilities;
    std::shared_ptr<RecordingTutorial> tutorial;
    std::shared_ptr<RecordingQuests> quests;

    // Makes new recorders each time, so after RestartEngine anything set on the old ones has to be
    // set again through the replaced pointers.
    void InstallRecorders() {
        HudPort::Install(std::make_shared<RecordingHud>(calls));
        facilities = std::make_shared<RecordingFacilities>(calls);
        IslandFacilitiesPort::Install(facilities);
        CatRosterPort::Install(std::make_shared<RecordingCats>(calls));
        tutorial = std::make_shared<RecordingTutorial>(calls);
        TutorialGuidePort::Install(tutorial);
        quests = std::make_shared<RecordingQuests>(calls);
        QuestBoardPort::Install(quests);
        // One object stands behind five ports, so windows, services, clock, drops and scene all
        // answer from the same fixture.
        world = std::make_shared<RecordingWorld>(*this);
        WorldWindowsPort::Install(world);
        WorldServicesPort::Install(world);
        WorldClockPort::Install(world);
        WorldDropsPort::Install(world);
        WorldScenePort::Install(world);
    }

    // ---- saves --------------------------------------------------------------------------------
    static constexpr int AllTutorial = 2047;

    // A save of a player who finished the tutorial, on island `island` (0-based).
    static SaveData Veteran(int island = 0) {
        SaveData save;
        save.tutorialProgress = AllTutorial;
        save.currentIslandIndex = island;
        save.graphicSetting = GraphicSetting::high;
        for (const char* key : {"marina", "ship01", "ship02", "catHouse"}) {
            // A new object for each key, since the save stores pointers: sharing one would leave
            // four entries with the last key.
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = 5;
            save.facilityDatas.push_back(f);
        }
        return save;
    }

    // Stores the save as the local save, so the start-up loads it.
    static void StoreSave(const SaveData& save) {
        // A failed assertion returns from this helper only, before the commit; the test body goes
        // on unless it checks for the fatal failure itself.
        ASSERT_TRUE(PlayData::Load(save));
        // Commits what the line above loaded, so the order matters. Call StoreSave before
        // StartMainScene, since the start-up reads the save while the scene comes up.
        SaveService::Commit(SaveReason::localSave);
    }

    // Builds the main scene and runs its first frame.
    GameManager* StartMainScene() {
        engine::SceneManager::LoadScene("main");
        Step();  // the scene is built at the end of this frame
        Step();  // the controller's first frame
        // Null when the scene brought up no manager, so a test should check the result before
        // using it.
        return GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    }
};
