// The island set-up, the move to the next island with its entry sequence, and the opening session.
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/text_format.h"
#include "platform/core/tween.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/environment_manager.h"
#include "world/game_manager.h"
#include "world/logo_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using engine::Log;

namespace {

const std::string IslandFolder = "Island/";

// Makes the template at `path` in the scene; nothing (logged) when no template is there.
engine::GameObject* MakeIslandPiece(const std::string& path) {
    engine::Prefab prefab = engine::Resources::Load(path);
    if (!prefab) {
        Log::Error("InitIsland: no island piece at " + path);
        return nullptr;
    }
    return engine::Instantiate(prefab);
}

// Accepts null so that the result of MakeIslandPiece can be passed straight in when the piece was
// missing.
void CombineStatic(engine::GameObject* go) {
    if (go) WorldScenePort::Get().CombineStatic(go);
}

}  // namespace

bool GameManager::InitIsland() {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    const auto& islands = GameData::Instance()->islands;
    const int index = data->currentIslandIndex;
    if (index < 0 || index >= static_cast<int>(islands.size())) {
        Log::Error(
            engine::Format("InitIsland: the save's island index {0} is no island of the table ({1} islands); "
                           "the island is not built",
                           index, static_cast<int>(islands.size())));
        return false;
    }
    island = islands[static_cast<size_t>(index)];
    const std::string& key = island.key;

    MakeIslandPiece(IslandFolder + key + "_NavMesh");
    MakeIslandPiece(IslandFolder + key + "_CameraPanLimit");
    if (!engine::GameObject::Find(key + "_underWater"))
        CombineStatic(MakeIslandPiece(IslandFolder + key + "_underWater"));

    // Every island reached so far stands in the sea; the first is part of the scene.
    for (int i = 0; i <= index; ++i) {
        const std::string& islandKey = islands[static_cast<size_t>(i)].key;
        if (engine::GameObject::Find(islandKey)) continue;
        engine::GameObject* model = MakeIslandPiece(IslandFolder + islandKey);
        if (!model) continue;
        // Only the model's static grandchildren are combined (its parts sit two levels down).
        for (engine::Transform* child : model->transform()->children())
            for (engine::Transform* grandchild : child->children())
                if (grandchild->gameObject()->isStatic()) CombineStatic(grandchild->gameObject());
    }

    IslandFacilitiesPort::Get().Init();
    CatRosterPort::Get().Init();
    if (!Progress::IsTutorialComplete(TutorialProgress::InviteCat) &&
        Progress::IsTutorialComplete(TutorialProgress::CatVisit))
        CatRosterPort::Get().SpawnTutorialCat();
    if (EnvironmentManager* environment = EnvironmentManager::Instance()) {
        environment->SetUpScene(engine::FindObjectOfType<EnvironmentScene>(true));
        environment->InitBySceneLoad(false);
    }

    // The developer tools' one-shot hooks: a prepared state's second phase, then the full reset a
    // save migration or the tools scheduled.
    WorldServicesPort::Get().AdminRunOnInit();
    return true;
}

// The move is made in the save first and the scene is reloaded afterwards, so the next set-up
// finds the new index. The order matters: the index and the event flag are set before the
// callbacks and both ways of saving run.
bool GameManager::TransferIsland() {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    const int islandCount = static_cast<int>(GameData::Instance()->islands.size());
    // With three islands, index 2 is the last: 2 + 1 >= 3, so the transfer is refused before the
    // save is touched.
    if (data->currentIslandIndex + 1 >= islandCount) {
        // An index past the table would break every later start.
        Log::Error(
            engine::Format("TransferIsland: there is no island after island {0}; the transfer is refused",
                           data->currentIslandIndex + 1));
        return false;
    }
    const std::string sceneName = engine::SceneManager::ActiveSceneName();
    CatRosterPort::Get().DestroyHairBalls();
    Log::Warning(engine::Format("CurrentIslandIndex: {0}", data->currentIslandIndex + 1));
    // These two facilities start again from level 0 on the next island; the loop leaves the other
    // levels as they are.
    for (const auto& facility : data->facilityDatas)
        if (facility && (facility->key == "ship01" || facility->key == "ship02")) facility->level = 0;
    data->currentIslandIndex += 1;
    // Stays set until EnterIslandEvent has played to its end and clears it.
    PlayData::showTransferEvent() = true;
    if (onTransferIsland) onTransferIsland();
    // The transfer quests count it (their handler writes the save) before the server save below.
    QuestEvents::Raise(&QuestEvents::onTransferIsland);
    if (!WorldClockPort::Get().SaveToServer(SaveReasonTransferIsland))
        SaveService::Commit(SaveReason::transferIsland);  // the move is kept on this device at least
    engine::SceneManager::LoadScene(sceneName);
    // False drops the running tweens without completing them, so they stop driving objects of the
    // scene being replaced.
    engine::DOTween::KillAll(false);
    return true;
}

// Indices count from 0, so 1 and 2 are the second and third islands. The check is needed because
// EnterIslandEvent treats whatever is not 1 as the third.
void GameManager::StartEnterIslandEvent(int islandIndex) {
    if (islandIndex != 1 && islandIndex != 2) return;
    _EnterIslandEvent = StartRoutine(EnterIslandEvent(islandIndex));
}

// Plays for about 13 seconds with the HUD hidden: the first message from 0 to 2, the second from 4
// to 6, the island's name from 11 to 13. The HUD, the sign over the next facility and the cat
// meals come back after that.
engine::Routine GameManager::EnterIslandEvent(int islandIndex) {
    const bool second = islandIndex == 1;
    const std::string message1 = Locale::Get(second ? "enterIsland02_00" : "enterIsland03_00");
    const std::string message2 = Locale::Get(second ? "enterIsland02_01" : "enterIsland03_01");
    const std::string islandName = Locale::Get(second ? "islandName.velmora02" : "islandName.velmora03");

    HudPort::Get().ShowUI(false, 0.0f, true, false);
    IslandFacilitiesPort::Get().HideNextUnlockable();
    WorldScenePort::Get().EnterCameraEvent(std::string(second ? "EnterIsland02Event" : "EnterIsland03Event"));

    // The returned number is what CloseMessage needs. One variable serves all three messages
    // because each is closed before the next opens.
    int shown = WorldWindowsPort::Get().OpenMessage(MessageRequest{message1, 0, 800, 0, false});
    co_await engine::WaitForSeconds{2};
    WorldWindowsPort::Get().CloseMessage(shown);
    co_await engine::WaitForSeconds{2};
    shown = WorldWindowsPort::Get().OpenMessage(MessageRequest{message2, 0, 800, 0, false});
    co_await engine::WaitForSeconds{2};
    WorldWindowsPort::Get().CloseMessage(shown);
    co_await engine::WaitForSeconds{5};
    shown = WorldWindowsPort::Get().OpenMessage(MessageRequest{islandName, 0, 0, 0, false});
    co_await engine::WaitForSeconds{2};
    WorldWindowsPort::Get().CloseMessage(shown);

    PlayData::showTransferEvent() = false;
    IslandFacilitiesPort::Get().ShowNextUnlockable();
    CatRosterPort::Get().InitCatMeals();
    HudPort::Get().ShowUI(true, 1.5f, true, false);
    co_await engine::NextFrame{};
}

engine::Routine GameManager::OpeningSessionCoroutine() {
    co_await engine::WaitForSeconds{LogoManager::ShowDuration + LogoManager::FadeDuration + 0.5f};
    // Either condition is enough. With no synchronised clock and no network the session waits here
    // without a time limit.
    co_await engine::WaitUntil([] { return WorldClockPort::Get().Synced() || IsNetworkAvailable(); });

    if (PlayData::IsForceUpdateRequired()) ShowForceUpdatePopup();
    // Holds back everything below, the offline reward included, for as long as the forced update
    // is required.
    co_await engine::WaitWhile([] { return PlayData::IsForceUpdateRequired(); });

    if (PlayData::IsUpdateAvailable()) {
        ConfirmRequest update;
        update.title = Locale::Get("ui.popup.update.title");
        update.message = Locale::Get("ui.popup.update.msg");
        update.confirmText = Locale::Get("ui.btn.yes");
        update.cancelText = Locale::Get("ui.btn.no");
        update.onConfirm = [] { engine::Application::OpenURL(GameData::AndroidLink()); };
        engine::Ref<GameManager> self(this);
        // Clearing the flag here is what releases the wait below; onConfirm merely opens the link.
        // The reference is checked because the window may outlast the controller.
        update.onClose = [self] {
            if (self) self->updateQuestionOpen_ = false;
        };
        // A false result means no question is open, so the wait below passes at once instead of
        // hanging.
        updateQuestionOpen_ = WorldWindowsPort::Get().Confirm(std::move(update));
    }
    co_await engine::WaitWhile([this] { return updateQuestionOpen_; });

    if (engine::Application::isDevelopmentBuild())
        WorldWindowsPort::Get().OpenMessage(
            MessageRequest{"NetworkTimeSynchronizer.Synced", 0.5f, 1000, 0, true});
    co_await engine::WaitForSeconds{0.5f};

    WorldServicesPort::Get().GiftShowNoti();
    WorldServicesPort::Get().ShowOfflineReward();
    // The focus handlers were subscribed at start-up; this keeps them should that ever change.
    SubscribeFocusHandlers();
    // Set last, so IsOpeningSessionDone stays false while any of the waits above is pending.
    openingSessionDone_ = true;
}

// Confirming opens the link and then shows the same alert again, so it cannot be dismissed for
// good. The chain ends when the controller is gone, which the reference check detects.
void GameManager::ShowForceUpdatePopup() {
    engine::Ref<GameManager> self(this);
    WorldWindowsPort::Get().Alert(Locale::Get("ui.popup.update.title"),
                                  Locale::Get("ui.popup.forceupdate.msg"), std::function<void()>([self] {
                                      engine::Application::OpenURL(GameData::AndroidLink());
                                      if (self) self->ShowForceUpdatePopup();
                                  }));
}
