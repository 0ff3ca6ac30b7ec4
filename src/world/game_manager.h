#pragma once
// GameManager: the controller of the main scene. It brings the island up in a fixed order on its
// first frame, checks attendance and steps the graphics quality every frame, builds the island from
// the save, moves the player to the next island, and turns the platform's pause and quit
// notifications into one focus event whose handlers keep the save and the last online dates right.
//
// Calls into services above the world go through its ports (world/world_services.h,
// world/world_ports.h), which answer nothing until the game installs their owners.
#include <functional>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"

class SaveData;

class GameManager : public Singleton<GameManager> {
public:
    // Why a save goes to the server when the player moves to another island.
    static constexpr int SaveReasonTransferIsland = 2;

    // ---- fields ---------------------------------------------------------------------------------
    // The current island's row, set by the island set-up.
    IslandBaseData island;
    // The focus event: true when focus is regained, false when it is lost or the game quits.
    // Handlers run in subscription order.
    std::vector<std::function<void(bool)>> onApplicationPause;
    bool isApplicationQuitting = false;
    // Invoked by the island transfer (the quest progress of the "transferIsland" goal).
    std::function<void()> onTransferIsland;
    // The developer tools' hook at the end of the island set-up will replace the record and start
    // the scene again (a prepared state): the start-up then starts no feature manager on the record
    // about to go.
    static bool IsRestartPending();
    engine::RoutineHandle _EnterIslandEvent;
    float leftAttendanceCheckTime = 0;
    float autoQualtiyFPSAccumulatedTime = 0;
    int autoQualityFPSFrameCount = 0;
    // The open question of the automatic quality step.
    bool autoQualityPopup = false;

    // ---- facts ----------------------------------------------------------------------------------
    static bool IsScreenshotAvailable();
    // Any internet reachability reported by the platform; makes no request.
    static bool IsNetworkAvailable();
    static bool Is_iOS_Review();
    // The save could be loaded and the first frame's start-up ran to its end.
    bool IsStarted() const { return started_; }
    // The opening session ran to its end.
    bool IsOpeningSessionDone() const { return openingSessionDone_; }

    // ---- start-up -------------------------------------------------------------------------------
    void InitManagers();
    void StartTutorialIf();
    void FixTutorialQuests();
    void FixFacilityFavoriteCatService();
    void FixResourceSearch();
    void FixEditDecoItem();
    void CheckWrongNameCat();
    void CheckShopEventProducts();
    void CheckAttendanceAndAdCount();

    // ---- island ---------------------------------------------------------------------------------
    // Builds the island from the save; false (logged) when the save's island index is no island.
    bool InitIsland();
    // Moves to the next island and reloads the scene; false (logged) when there is none.
    bool TransferIsland();
    void StartEnterIslandEvent(int islandIndex);
    engine::Routine OpeningSessionCoroutine();
    void ShowForceUpdatePopup();

    // ---- focus, quit, reports -------------------------------------------------------------------
    void RaiseApplicationPause(bool focus);
    void RefreshEventInfo();
    void SendBugReport();
    // The text escaped for a URL query, blanks as "%20" (never "+").
    static std::string EscapeURL(const std::string& text);

    // The handlers of the focus event, in the order they are subscribed.
    void LogEventGoldEarning(bool focus);
    void CollectDrops(bool focus);
    void OpenOfflineRewardPopupIf(bool focus);
    void CommitSaveOnPause(bool focus);
    void UpdateDBInfo(bool focus);

    // ---- quality --------------------------------------------------------------------------------
    // One automatic quality step (+1 or -1).
    void ChangeGraphicSetting(int addStep);
    // The per-frame measuring of the automatic quality step, with this frame's unscaled time.
    void AutoQualityStep(float unscaledDeltaTime);

    // ---- component hooks ------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void OnCreated() override;

private:
    // The steps of Start: the back key and the clock's first sync; the save (false, with the
    // player told, when it cannot be read); the services up to the HUD and the logo; the feature
    // managers; and the island with what follows it.
    void InstallStartHandlers();
    bool LoadSaveOrReport();
    void StartServices(SaveData* data);
    void StartManagers();
    void StartIsland();
    void SubscribeFocusHandlers();
    engine::Routine EnterIslandEvent(int islandIndex);
    // Shows the sign over the next facility to build once the island's facilities are bound.
    engine::Routine ShowNextUnlockableFacilityNextFrame();
    void AskAutoQuality(bool lower);

    bool started_ = false;
    bool focusHandlersSubscribed_ = false;
    bool openingSessionDone_ = false;
    bool updateQuestionOpen_ = false;
};
