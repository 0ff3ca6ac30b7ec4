#include "world/game_manager.h"

#include <algorithm>
#include <optional>

#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/prefs_keys.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/text_format.h"
#include "platform/storage/player_prefs.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/storage_fault_notice.h"
#include "world/graphic_setting_manager.h"
#include "world/logo_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using engine::Log;

namespace {

bool CatVisitDone() {
    return Progress::IsTutorialComplete(TutorialProgress::CatVisit);
}

}  // namespace

bool GameManager::IsRestartPending() {
    return WorldServicesPort::Get().AdminRestartPending();
}

// ---------------------------------------------------------------------------------------------
// Facts

bool GameManager::IsScreenshotAvailable() {
    if (!Progress::IsTutorialCompleteAll()) return false;
    const int mini = TutorialGuidePort::Get().RunningMiniTutorial();
    return mini == static_cast<int>(MiniTutorial::None) ||
           mini == static_cast<int>(MiniTutorial::ShareScreenshot);
}

bool GameManager::IsNetworkAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool GameManager::Is_iOS_Review() {
    if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return false;
    return GameData::RemoteConfigIOSReview_version() == engine::Application::version();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void GameManager::OnCreated() {
    Singleton<GameManager>::OnCreated();
    WorldServicesPort::Get().AdCreateMediationManager();
}

void GameManager::Start() {
    // 1. Static tables, localisation and remote configuration.
    GameDataManager::Init();
    InstallStartHandlers();
    // 4. Number formatting.
    Numbers::Init();
    if (!LoadSaveOrReport()) return;
    SaveData* data = PlayData::Data();
    // The focus handlers keep the save across every interruption from here on, in every kind of
    // start (the opening session may never end: after a transfer, or offline without a clock).
    SubscribeFocusHandlers();
    StartServices(data);
    StartManagers();
    StartIsland();
}

void GameManager::InstallStartHandlers() {
    // 2. The back key with nothing left to close asks whether to quit.
    WorldWindowsPort::Get().SetBackNoMoreToClose(std::function<void()>([] {
        ConfirmRequest exit;
        exit.title = Locale::Get("ui.popup.exit.title");
        exit.message = Locale::Get("ui.popup.exit.msg");
        exit.onConfirm = [] { engine::Application::Quit(); };
        WorldWindowsPort::Get().Confirm(std::move(exit));
    }));

    // 3. The first synchronisation of the server clock checks attendance once.
    engine::Ref<GameManager> self(this);
    WorldClockPort::Get().SetOnSyncedAttendance(std::function<void()>([self] {
        WorldClockPort::Get().SetOnSyncedAttendance(nullptr);
        if (self) self->CheckAttendanceAndAdCount();
    }));
}

bool GameManager::LoadSaveOrReport() {
    engine::Ref<GameManager> self(this);
    // 5. The save. A storage fault of the preferences (met reading it, or later while saving) is told
    // to the player in a window.
    StorageFaultNotice::Install([](const std::string& title, const std::string& message) {
        return WorldWindowsPort::Get().Alert(title, message, nullptr);
    });
    if (!PlayData::Data()) {
        if (!WorldServicesPort::Get().LoadSave()) PlayData::Load();
    }
    if (!PlayData::Data()) {
        if (LogoManager* logo = LogoManager::Instance()) logo->FadeScreen(0, 0);
        ConfirmRequest error;
        error.title = Locale::Get("ui.popup.contest.title.error");
        error.message = Locale::Get("saveLoadError");
        error.confirmText = Locale::Get("ui.btn.ok");
        error.cancelText = Locale::Get("ui.btn.no");
        error.onConfirm = [self] {
            if (self) self->SendBugReport();
        };
        WorldWindowsPort::Get().Confirm(std::move(error));
        Log::Error("GameManager: the save could not be loaded; the island is not started");
        // 6. The developer tools come up all the same, for a look at what went wrong.
        WorldServicesPort::Get().AdminInit();
        return false;
    }
    StorageFaultNotice::ShowPending();
    return true;
}

void GameManager::StartServices(SaveData* data) {
    // 6. Developer tools.
    WorldServicesPort::Get().AdminInit();

    // 7. First run: the number format for this device.
    if (data->tutorialProgress == 0) {
        Numbers::SetNumberFormatFirstTime();
        data->numberFormatMode = NumberFormatMode::Auto;
    }

    // 8-10. Platform game service, sound, the database reader with the event offers and the season.
    WorldServicesPort::Get().GameServiceInit();
    WorldServicesPort::Get().SoundInitialize();
    if (DBManager* db = DBManager::Instance()) db->Init();
    CheckShopEventProducts();
    if (DBManager* db = DBManager::Instance()) db->GetSeasonInfo();

    // 11-12. The HUD, the music and the waves.
    HudPort::Get().Init();
    if (data->bgmOn) WorldServicesPort::Get().PlayMainBgm();
    if (data->sfxOn) WorldServicesPort::Get().PlayWaveAmbience();

    // 13. The logo backdrop goes.
    LogoManager* logo = LogoManager::Instance();
    if (logo) logo->HideLogo();
}

void GameManager::StartManagers() {
    engine::Ref<GameManager> self(this);
    LogoManager* logo = LogoManager::Instance();
    // A record the island set-up replaces before the scene starts again (a state the developer tools
    // prepare) gets no feature manager: on a first run the tutorial would start on it at once.
    if (IsRestartPending()) {
        Log::Info("GameManager: the island set-up starts the scene again; the feature managers wait for it");
        return;
    }
    // 14. Feature managers: at once on a first run and after a transfer, else after the logo.
    if (!CatVisitDone() || PlayData::showTransferEvent()) {
        InitManagers();
        if (logo) logo->HideWhiteSpace();
    } else if (logo) {
        logo->StartLogoAnimation([self] {
            if (self) self->InitManagers();
        });
    } else {
        InitManagers();
    }
}

void GameManager::StartIsland() {
    // 15. Repairs and checks of the save.
    FixTutorialQuests();
    CheckWrongNameCat();

    // 16. The island.
    const bool islandReady = InitIsland();
    // The set-up's end hooks may replace the record (a full reset): read it again.
    SaveData* data = PlayData::Data();
    if (!data) return;
    // They may also have asked for the scene to start again on the record they prepared: the rest
    // of this start would only run on a scene about to go (and write over what they prepared).
    if (engine::SceneManager::IsLoadPending()) {
        Log::Info("GameManager: the scene starts again at the end of this frame; the start-up stops here");
        return;
    }

    // 17. Graphics quality and the camera.
    if (GraphicSettingManager* quality = GraphicSettingManager::Instance()) quality->Init();
    WorldScenePort::Get().CameraInit();

    // 18. After a transfer: the entry sequence of the island reached.
    if (PlayData::showTransferEvent() && islandReady) StartEnterIslandEvent(data->currentIslandIndex);

    // 19. First visit: the marina opens.
    if (!CatVisitDone()) {
        int marinaLevel = 0;
        for (const auto& facility : data->facilityDatas)
            if (facility && facility->key == GameData::Marina) {
                marinaLevel = facility->level;
                break;
            }
        if (marinaLevel == 0) IslandFacilitiesPort::Get().Unlock(GameData::Marina, false, false);
    }

    // 20. The opening session (not after a transfer).
    if (!PlayData::showTransferEvent()) StartRoutine(OpeningSessionCoroutine());

    // 21-22. The cat house's label and the balance panel.
    IslandFacilitiesPort::Get().InitCatHouseWorldUI();
    WorldServicesPort::Get().BalanceAdminInit();
    started_ = true;
    Log::Info(engine::Format(
        "GameManager: the island is up {0:0.000} s after the program started (frame {1})",
        engine::Time::realtimeSinceStartup(), static_cast<int64_t>(engine::Time::frameCount())));
}

void GameManager::InitManagers() {
    TutorialGuidePort::Get().Init();
    CatRosterPort::Get().InitCatMeals();
    QuestBoardPort::Get().Init();
    WorldServicesPort::Get().GoldBuffInit();
    WorldServicesPort::Get().SeasonEventInit();
    WorldServicesPort::Get().AdInit();
    StartTutorialIf();
    WorldServicesPort::Get().ResourceSearchInit();
}

void GameManager::StartTutorialIf() {
    if (Progress::IsTutorialCompleteAll()) {
        IslandFacilitiesPort::Get().ShowNextUnlockable();
        WorldServicesPort::Get().AdCreateAndLoadAd();
    } else if (SaveData* data = PlayData::Data()) {
        if (TutorialGuide& tutorial = TutorialGuidePort::Get(); tutorial.InGame()) {
            tutorial.Start(data->tutorialProgress);
        } else {
            // A build without the tutorial: the sign over the next facility leads the first steps.
            StartRoutine(ShowNextUnlockableFacilityNextFrame());
        }
    }
}

engine::Routine GameManager::ShowNextUnlockableFacilityNextFrame() {
    co_await engine::NextFrame{};
    IslandFacilitiesPort::Get().ShowNextUnlockable();
}

namespace {
void FixFlag(const char* questId, bool SaveData::*flag, const char* warning) {
    SaveData* data = PlayData::Data();
    if (!data) return;
    if (QuestBoardPort::Get().IsQuestCompleted(std::string(questId)) && !(data->*flag)) {
        data->*flag = true;
        Log::Warning(warning);
    }
}
}  // namespace

void GameManager::FixFacilityFavoriteCatService() {
    FixFlag("favoriteCatUpgrade", &SaveData::canAddFavoriteCat,
            "<color=green>!!!Fix Data.canAddFavoriteCat!!!</color>");
}

void GameManager::FixResourceSearch() {
    FixFlag("search_decoItem", &SaveData::canResourceSearch,
            "<color=green>!!!Fix Data.canResourceSearch!!!</color>");
}

void GameManager::FixEditDecoItem() {
    FixFlag("install_decoItem", &SaveData::canInstallDeco,
            "<color=green>!!!Fix Data.canInstallDeco!!!</color>");
}

void GameManager::FixTutorialQuests() {
    FixFacilityFavoriteCatService();
    FixResourceSearch();
    FixEditDecoItem();
}

void GameManager::CheckWrongNameCat() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const auto& kinds = GameData::Instance()->catBaseDatas;
    for (const auto& cat : data->residentCatDatas) {
        if (!cat) continue;
        bool known = false;
        for (const auto& row : kinds)
            if (row.key == cat->key) {
                known = true;
                break;
            }
        if (!known)
            Log::Error("PlayData " + cat->key + " is not in the gameData. please Reset Save or migrate");
    }
}

void GameManager::CheckShopEventProducts() {
    DBManager* db = DBManager::Instance();
    if (!db) return;
    db->GetEventCostumeInfo();
    db->GetEventPackageInfo();
}

// ---------------------------------------------------------------------------------------------
// Every frame

void GameManager::Update() {
    // Everything below reads the save: nothing runs when it could not be loaded.
    if (!started_) return;
    if (WorldClockPort::Get().Synced() && IsNetworkAvailable()) CheckAttendanceAndAdCount();
    AutoQualityStep(engine::Time::unscaledDeltaTime());
}

void GameManager::CheckAttendanceAndAdCount() {
    leftAttendanceCheckTime -= engine::Time::unscaledDeltaTime();
    if (leftAttendanceCheckTime > 0) return;
    leftAttendanceCheckTime = 5;
    // The day is the server clock's, in the device's time zone: setting the device clock forward
    // gives no new day.
    const std::optional<engine::DateTime> now = WorldClockPort::Get().Now();
    if (!now) return;
    SaveData* data = PlayData::Data();
    if (!data) return;
    if (PlayData::CheckAttendance(now->ToLocalTime())) {
        data->marinaAdWatchCount = 0;
        engine::PlayerPrefs::SetInt(PrefsKeys::AD_WACHED_TODAY, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Automatic graphics quality

void GameManager::AutoQualityStep(float unscaledDeltaTime) {
    SaveData* data = PlayData::Data();
    if (!data || data->autoQualtiySetting == SaveData::AutoQualtiySetting::AutoOff) return;
    // Hitches, the tutorial and open windows say nothing about how fast the island draws.
    if (unscaledDeltaTime >= GameData::autoQualtiyFPSautoMinSkipDeltaTime ||
        !Progress::IsTutorialCompleteAll() || WorldWindowsPort::Get().ExistPopup() ||
        WorldWindowsPort::Get().IsWaitingPopupOpen() || autoQualityPopup)
        return;
    autoQualityFPSFrameCount += 1;
    autoQualtiyFPSAccumulatedTime += unscaledDeltaTime;
    if (autoQualtiyFPSAccumulatedTime < GameData::autoQualtiyFPScheckTimeInSec) return;

    // Frames over the window's length, not over the time measured.
    const float fps = static_cast<float>(autoQualityFPSFrameCount) / GameData::autoQualtiyFPScheckTimeInSec;
    std::optional<bool> lower;
    GraphicSetting target = data->graphicSetting;
    if (fps <= 15) {
        lower = true;
        target = GraphicSetting::low;
    } else if (fps >= 27) {
        lower = false;
        target = GraphicSetting::veryHigh;
    }
    if (lower && data->graphicSetting != target) {
        if (data->autoQualtiySetting == SaveData::AutoQualtiySetting::AutoOn) {
            ChangeGraphicSetting(*lower ? -1 : +1);
        } else if (data->autoQualtiySetting == SaveData::AutoQualtiySetting::NotYetInited) {
            // The player is asked once: whatever the answer, no later window asks again.
            data->autoQualtiySetting = SaveData::AutoQualtiySetting::AutoOff;
            AskAutoQuality(*lower);
        }
    }
    autoQualityFPSFrameCount = 0;
    autoQualtiyFPSAccumulatedTime = 0;
}

void GameManager::AskAutoQuality(bool lower) {
    engine::Ref<GameManager> self(this);
    ConfirmRequest question;
    question.title = Locale::Get("optimize.title.auto");
    question.message = Locale::Get(lower ? "optimize.AutoLow" : "optimize.AutoHigh");
    question.onConfirm = [self, lower] {
        SaveData* data = PlayData::Data();
        if (!self || !data) return;
        data->autoQualtiySetting = SaveData::AutoQualtiySetting::AutoOn;
        const int level = static_cast<int>(data->graphicSetting);
        const bool step = lower ? level > 0 : level <= 2;
        if (!step) return;
        self->ChangeGraphicSetting(lower ? -1 : +1);
        self->autoQualityFPSFrameCount = 0;
        self->autoQualtiyFPSAccumulatedTime = 0;
    };
    question.onClose = [self] {
        if (self) self->autoQualityPopup = false;
    };
    autoQualityPopup = WorldWindowsPort::Get().Confirm(std::move(question));
}

void GameManager::ChangeGraphicSetting(int addStep) {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const int level = std::clamp(static_cast<int>(data->graphicSetting) + addStep, 0, 3);
    data->graphicSetting = static_cast<GraphicSetting>(level);
    SaveService::Commit(SaveReason::settings);
    if (GraphicSettingManager* quality = GraphicSettingManager::Instance())
        quality->ChangeGraphicSetting(data->graphicSetting);
    if (addStep > 0) {
        data->autoQualtiyIncreased = true;
    } else if (addStep < 0 && data->autoQualtiyIncreased) {
        // Once the game has raised the level itself, its first lowering ends the adjustment.
        data->autoQualtiySetting = SaveData::AutoQualtiySetting::AutoOff;
        SaveService::Commit(SaveReason::settings);
    }
}
