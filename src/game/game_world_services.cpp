// The world's services as the game answers them: windows through the scene's popup manager, the
// start-up's services, the server clock, the drops and the scene's renderer and camera. Each call
// looks its owner up when it is made, so a reloaded scene is found afresh.
#include <map>
#include <memory>
#include <utility>

#include "accounts/authentication_manager.h"
#include "cats/animation_state.h"
#include "devtools/admin.h"
#include "devtools/scripted_states.h"
#include "foundation/back_button_handler.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "foundation/widgets.h"
#include "game/game_ports.h"
#include "game/scene_lookup.h"
#include "game/world_content.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/render/light.h"
#include "platform/render/static_batching.h"
#include "player/network_time_synchronizer.h"
#include "player/offline_reward_manager.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "player/world_drop.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/touch_blocker.h"

using engine::Log;
using engine::Ref;

namespace {

// The message windows the start-up opened, by the handle it was given.
struct OpenMessages {
    // The last handle given out. The first window gets 1, so 0 stays free to mean that no window
    // opened.
    int next = 0;
    // An entry can outlast its window, so each Ref is tested before it is used.
    std::map<int, Ref<MessagePopup>> windows;
};
engine::EngineStatic<OpenMessages> openMessages;

// The sequences the start-up and the island entry ask for by name.
bool IsStartUpCameraEvent(const std::string& name) {
    // These names must match the choice in EnterCameraEvent, whose last branch takes whatever is
    // neither of the first two as the third island's sequence. A name added here alone would play
    // that one.
    return name == "LogoStart" || name == "EnterIsland02Event" || name == "EnterIsland03Event";
}

// Game needs a default constructor and must implement the port's interface. The object is made
// only when the port is empty, so an implementation put in earlier stays.
template <class Port, class Game>
void InstallIfEmpty() {
    if (!Port::IsInstalled()) Port::Install(std::make_shared<Game>());
}

}  // namespace

// ---- windows ---------------------------------------------------------------------------------

void GameWorldWindows::SetBackNoMoreToClose(std::function<void()> action) {
    // With no handler in the scene the action is dropped, not kept for a later scene, so the
    // caller has to set it again after a reload.
    if (BackButtonHandler* back = SceneManagerOf<BackButtonHandler>())
        back->onNoMoreToClose = std::move(action);
}
bool GameWorldWindows::Confirm(ConfirmRequest request) {
    PopupManager* popups = Popups();
    if (!popups) return false;
    // The request came by value, so its callbacks can be moved on to the window. The result tells
    // whether a window opened; with no popup manager neither callback is run from here.
    return popups->Confirm(request.title, request.message, request.confirmText, request.cancelText,
                           std::move(request.onConfirm), std::move(request.onClose)) != nullptr;
}
bool GameWorldWindows::Alert(const std::string& title, const std::string& message,
                             std::function<void()> onClose) {
    PopupManager* popups = Popups();
    return popups && popups->Alert(title, message, std::move(onClose)) != nullptr;
}
// Returns a handle that CloseMessage takes, or 0 when there is no popup manager or it gave no
// window.
int GameWorldWindows::OpenMessage(const MessageRequest& request) {
    PopupManager* popups = Popups();
    if (!popups) return 0;
    MessagePopup* window = popups->OpenMessagePopup(request.text, request.delay, request.topMargin,
                                                    request.bottomMargin, request.showNext);
    if (!window) return 0;
    OpenMessages& open = *openMessages;
    // Windows that closed themselves leave the table.
    for (auto it = open.windows.begin(); it != open.windows.end();)
        it = it->second ? std::next(it) : open.windows.erase(it);
    // The number only grows, so a handle is not reused after its entry goes: if windows 1 and 2
    // have closed, the next one is still 3. An old handle therefore cannot close a newer window.
    const int handle = ++open.next;
    open.windows[handle] = Ref<MessagePopup>(window);
    return handle;
}
void GameWorldWindows::CloseMessage(int handle) {
    OpenMessages& open = *openMessages;
    auto it = open.windows.find(handle);
    // An unknown handle is ignored, which covers 0 and one that was closed before or swept out by
    // a later OpenMessage.
    if (it == open.windows.end()) return;
    // A message takes no input, so only its opener closes it: it fades out at once.
    if (MessagePopup* window = it->second.get(); window && !window->isClosing) window->Close(0.0f);
    // The entry goes even if its window was already gone or closing, so a second call with this
    // handle finds nothing.
    open.windows.erase(it);
}
bool GameWorldWindows::ExistPopup() {
    PopupManager* popups = Popups();
    return popups && popups->ExistPopup();
}
bool GameWorldWindows::IsWaitingPopupOpen() {
    PopupManager* popups = Popups();
    return popups && popups->IsWaitingPopupOpen();
}
bool GameWorldWindows::OpenCollectedDropsReward(const std::vector<RewardBoxData>& rewards) {
    OfflineRewardManager* offline = SceneManagerOf<OfflineRewardManager>();
    // Checked before the gifts are touched, so a false result leaves the manager's list as it was.
    if (!offline || !Popups()) return false;
    // The window counts the gifts the manager holds.
    std::vector<RewardBoxData>& gifts = offline->OfflineRewards();
    // The caller may pass the manager's own list, which needs no copy. Any other list replaces the
    // gifts rather than adding to them: three held and two passed in leave two.
    if (&gifts != &rewards) gifts = rewards;
    OpenOfflineRewardWindow();
    return true;
}

// ---- the start-up's services -------------------------------------------------------------------

void GameWorldServices::AdminInit() {
    if (Admin* admin = Admin::Instance()) admin->Init();
}
void GameWorldServices::AdminRunOnInit() {
#if VELMORA_DEVELOPMENT_BUILD
    ScriptedStates::RunPendingSecondPhase();
#endif
    Admin::RunOnInit();
}
bool GameWorldServices::AdminRestartPending() {
#if VELMORA_DEVELOPMENT_BUILD
    return ScriptedStates::IsSecondPhasePending();
#else
    return false;
#endif
}
std::string GameWorldServices::UserId() {
    AuthenticationManager* auth = AuthenticationManager::Instance();
    return auth ? auth->UserId() : std::string();
}
void GameWorldServices::SoundInitialize() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Initialize();
}
void GameWorldServices::PlayMainBgm() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
}
void GameWorldServices::PlayWaveAmbience() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayLoopingSFx(SfxClip::waveEmbient, 1.0f, SoundStartMode::Immediately);
}
void GameWorldServices::ShowOfflineReward() {
    if (OfflineRewardManager* offline = SceneManagerOf<OfflineRewardManager>()) offline->ShowOfflineReward();
}

// ---- the server clock ----------------------------------------------------------------------------

bool GameWorldClock::Synced() {
    return NetworkTimeSynchronizer::Synced();
}
std::optional<engine::DateTime> GameWorldClock::Now() {
    return NetworkTimeSynchronizer::GetCurrentTime();
}
void GameWorldClock::SetOnSyncedAttendance(std::function<void()> action) {
    // Registered under its own key, apart from the offline reward's action below, since both wait
    // for the same sync.
    NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::Attendance, std::move(action));
}
void GameWorldClock::SetOnSyncedOfflineReward(std::function<void()> action) {
    NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::OfflineRewardByGameManager, std::move(action));
}
bool GameWorldClock::SaveToServer(int reason) {
    // The port carries the reason as a plain int and the cast does not check it, so callers must
    // pass the number of a SaveReason value.
    SaveService::Commit(static_cast<SaveReason>(reason));
    return true;
}
bool GameWorldClock::CloudLoadFinished() {
    // HasInstance comes first, so Instance() is reached only when a manager exists. Without one
    // the load counts as not finished.
    return AuthenticationManager::HasInstance() && AuthenticationManager::Instance()->loadDataInitialized;
}

// ---- drops -------------------------------------------------------------------------------------

std::vector<LiveDrop> GameWorldDrops::CurrentDrops() {
    std::vector<LiveDrop> live;
    // Empty references are skipped, so each entry returned had a live drop when the list was
    // built. The result is a separate vector, and later changes to the current drops do not alter
    // its length.
    for (const Ref<WorldDrop>& drop : WorldDrop::currentDrops())
        if (drop) live.push_back({drop->rewardBox, Ref<engine::GameObject>(drop->gameObject())});
    return live;
}
void GameWorldDrops::ClearDrops() {
    // Only the list is emptied here; nothing in this call destroys the drops' game objects.
    WorldDrop::currentDrops().clear();
}

// ---- the scene -----------------------------------------------------------------------------------

void GameWorldScene::CombineStatic(engine::GameObject* go) {
    engine::StaticBatchingUtility::Combine(go);
}
void GameWorldScene::SetAmbientLight(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground) {
    engine::RenderSettings& rs = engine::RenderSettings::Current();
    rs.ambientSkyColor = sky;
    rs.ambientEquatorColor = equator;
    rs.ambientGroundColor = ground;
}
void GameWorldScene::BindAnimationEventPlay(engine::GameObject* go, std::function<void()> play) {
    if (!go) return;
    // The search includes inactive children, so a relay on a hidden part is found too. One relay
    // gets the action, replacing what it held; with none found the action is dropped.
    if (auto* relay = go->GetComponentInChildren<::AnimationEvent>(true)) relay->onPlay = std::move(play);
}
void GameWorldScene::CameraInit() {
    InitWorldCamera();
}
void GameWorldScene::EnterCameraEvent(const std::string& name) {
    CameraController* controller = SceneManagerOf<CameraController>();
    CameraEvent* events = controller ? controller->camEvent.get() : nullptr;
    // Without a controller or its camera event the call ends quietly, before the name is looked
    // at.
    if (!events) return;
    // Must stand before the choice below, which has no branch for an unknown name:
    // "EnterIsland04Event" is logged and ignored here, but would otherwise start the third
    // island's sequence.
    if (!IsStartUpCameraEvent(name)) {
        Log::Warning("CameraEvent: no sequence named " + name);
        return;
    }
    // Only the chosen sequence is created, as the conditional evaluates one branch. The Cut style
    // asks for no gradual blend into it.
    controller->EnterEvent(name == "LogoStart"            ? events->LogoStart()
                           : name == "EnterIsland02Event" ? events->EnterIsland02Event()
                                                          : events->EnterIsland03Event(),
                           engine::CameraBlendStyle::Cut);
}
void GameWorldScene::PrepareLogoCamera() {
    CameraController* controller = SceneManagerOf<CameraController>();
    if (CameraEvent* events = controller ? controller->camEvent.get() : nullptr)
        events->SetEventCamBeforeLogoStart();
}

void InstallWorldServices() {
    InstallIfEmpty<WorldWindowsPort, GameWorldWindows>();
    InstallIfEmpty<WorldServicesPort, GameWorldServices>();
    InstallIfEmpty<WorldClockPort, GameWorldClock>();
    InstallIfEmpty<WorldDropsPort, GameWorldDrops>();
    InstallIfEmpty<WorldScenePort, GameWorldScene>();
    InstallIfEmpty<TouchBlockPort, MainSceneTouchBlock>();
}
