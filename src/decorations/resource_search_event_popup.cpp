#include "decorations/resource_search_event_popup.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/cat_data.h"
#include "rules/resource_search.h"

using namespace engine;

namespace {

struct Scene {
    // Set when a window is created and not reset on closing. Current() therefore has to filter out
    // a window that is gone or on its way out.
    Ref<DecoResourceSearchEventPopup> current;
};
EngineStatic<Scene> scene;

void SetShown(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

// The parent is set before the position, so the position counts from the stage and not from the
// world. The new object hangs under the stage and goes when the stage is destroyed.
Transform* Anchor(GameObject* stage, const char* name, glm::vec3 local) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(stage->transform(), false);
    go->transform()->set_localPosition(local);
    return go->transform();
}

}  // namespace

// A window that is already closing counts as none, so that a caller does not hand new work to a
// scene that is about to vanish.
DecoResourceSearchEventPopup* DecoResourceSearchEventPopup::Current() {
    DecoResourceSearchEventPopup* window = scene->current.get();
    return window && !window->IsClosing() ? window : nullptr;
}

DecoResourceSearchEventPopup* DecoResourceSearchEventPopup::OpenSendCats(
    std::shared_ptr<DecoResourceSearchSlotData> slot) {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups || !slot) return nullptr;
    RegisterTemplate();
    auto* window = popups->CreatePopupAs<DecoResourceSearchEventPopup>(TemplatePath);
    if (!window) return nullptr;
    // The slot has to be set before the show method, which reads it at once to find the cats;
    // without it the window would open with no cats.
    window->SetSearchData(std::move(slot));
    window->Show_SendCats();
    return window;
}

DecoResourceSearchEventPopup* DecoResourceSearchEventPopup::OpenArriveCats(
    std::shared_ptr<DecoResourceSearchSlotData> slot) {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups || !slot) return nullptr;
    // If a scene is already open, it is returned as it is: the slot passed in is dropped and
    // nothing is started again.
    if (DecoResourceSearchEventPopup* open = Current()) return open;
    RegisterTemplate();
    auto* window = popups->CreatePopupAs<DecoResourceSearchEventPopup>(TemplatePath);
    if (!window) return nullptr;
    window->SetSearchData(std::move(slot));
    window->Show_ArriveCats();
    return window;
}

void DecoResourceSearchEventPopup::OnCreated() {
    Popup::OnCreated();
    scene->current = Ref<DecoResourceSearchEventPopup>(this);
    // The stage: the cats' anchors and a camera that draws only the UI layer, where the display
    // cats are, over the island and under the windows.
    GameObject* root = GameObject::Create("DecoResourceSearchStage");
    root->transform()->set_position(StagePosition);
    stage = Ref<GameObject>(root);
    cat0Position = Anchor(root, "cat0Position", {-0.9f, 0, 0});
    cat1Position = Anchor(root, "cat1Position", {0.9f, 0, 0});
    cat0_exitPosition = Anchor(root, "cat0_exitPosition", {-6.0f, 0, 1.5f});
    cat1_exitPosition = Anchor(root, "cat1_exitPosition", {6.0f, 0, 1.5f});
    // This point lies behind the camera, at z -12 against the camera's -8. A cat that turns
    // towards it therefore faces the viewer.
    front_position = Anchor(root, "front_position", {0, 0, -12.0f});
    Transform* eye = Anchor(root, "StageCamera", {0, 1.3f, -8.0f});
    eye->set_localEulerAngles({5, 0, 0});
    Camera* camera = eye->gameObject()->AddComponent<Camera>();
    // Only depth is cleared, so the island drawn before stays visible behind the cats.
    camera->clearFlags = CameraClearFlags::Depth;
    // The mask has one bit per layer: a layer numbered 5, for example, gives 1 << 5 = 32.
    camera->cullingMask = 1 << LayerMask::NameToLayer("UI");
    camera->fieldOfView = 40;
    camera->depth = 5;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 50;
    stageCamera = Ref<Camera>(camera);
    // The callback holds its own handle instead of the window, and checks it, because the stage
    // may be gone by the time the window closes.
    Ref<GameObject> stageRef = stage;
    onClose.Add([stageRef] {
        if (stageRef) Destroy(stageRef.get());
    });
}

void DecoResourceSearchEventPopup::OnShown() {
    // From here the window is locked. ExitPopup lifts the lock, as does a return scene that opens
    // with nothing to collect.
    preventClose = true;
    // The search window steps aside for the scene: the cats stand where it would be.
    if (DecoResourceSearchPopup* search = DecoResourceSearchPopup::Current()) {
        Ref<GameObject> hidden(search->gameObject());
        search->gameObject()->SetActive(false);
        // The search window may be destroyed while the scene runs, so it is held by a handle and
        // checked. It is made active first and refreshed afterwards, as the search may have
        // changed meanwhile.
        onClose.Add([hidden] {
            if (!hidden) return;
            hidden->SetActive(true);
            ResourceSearchManager::UpdateSearchPopup();
        });
    }
    // The resting spots are remembered in world space, so that ShowCats can move the anchors away
    // and put them back exactly.
    cat0DefaultPosition = cat0Position ? cat0Position->position() : glm::vec3(0.0f);
    cat1DefaultPosition = cat1Position ? cat1Position->position() : glm::vec3(0.0f);
    HudPort::Get().ShowCanvasOverlay(false);
}

std::shared_ptr<CatData> DecoResourceSearchEventPopup::RecordOf(int entry) const {
    if (!data || entry < 0 || entry >= static_cast<int>(data->searchCatDatas.size())) return nullptr;
    // This list is read with the same index as searchCatDatas, so the two must stay in step, with
    // a null where a cat can no longer be found.
    const auto cats = data->AllCatDatas();
    if (cats[entry]) return cats[entry];
    // The cat has left the island since: its figure still comes back with the find.
    const std::string& key = data->searchCatDatas[entry].catKey;
    return key.empty() ? nullptr : std::make_shared<CatData>(key);
}

Cat* DecoResourceSearchEventPopup::SpawnCat(const std::shared_ptr<CatData>& record, Transform* anchor) {
    CatManager* roster = CatManager::HasInstance() ? CatManager::Instance() : nullptr;
    if (!roster || !record || !anchor) return nullptr;
    // A cat made here is also listed in displayCats, where RemoveResource later finds it by key.
    // With no record, anchor or manager the result is null, and the routines carry on without a
    // figure.
    Cat* cat = roster->SpawnRenderOnlyCat(record, anchor, true);
    if (cat) displayCats.emplace_back(cat);
    return cat;
}

CatAnimState DecoResourceSearchEventPopup::Pick(const std::vector<CatAnimState>& table) {
    if (table.empty()) return CatAnimState::sit_idle_wait;
    // The upper bound is not drawn, so a table of four gives an index from 0 to 3.
    return table[static_cast<size_t>(Random::Range(0, static_cast<int>(table.size())))];
}

void DecoResourceSearchEventPopup::Play(Cat* cat, CatAnimState state) {
    if (!cat || !cat->animator) return;
    // This one state is started with explicit arguments and the others with the defaults, so poses
    // should be started through Play and not on the animator directly.
    if (state == CatAnimState::sit_pose_ulaula_loop)
        cat->animator->StartAni(state, false, false, 3.0f, 3);
    else
        cat->animator->StartAni(state);
}

Routine DecoResourceSearchEventPopup::WaitPose(Ref<Cat> cat) {
    // A pose has started when the animator no longer reports the last one finished.
    co_await NextFrame{};
    // A cat that is gone or has no animator counts as finished. Otherwise the routine would wait
    // for good, and in the send-off the window would never close.
    auto finished = [cat] { return !cat || !cat->animator || cat->animator->aniFinished; };
    co_await WaitUntil(finished);
}

// ---- the send-off -------------------------------------------------------------------------------

void DecoResourceSearchEventPopup::Show_SendCats() {
    Popup::Show();
    OnShown();
    SetShown(arriveUIGroup, false);
    SetShown(talkBallon0, false);
    SetShown(talkBallon1, false);
    SetShown(sendingText, true);
    // The count goes back to zero before the routines start, as they add to it and wait for it to
    // pass one.
    sendCompleteCount = 0;
    if (!data) return;
    // Both routines start even when an entry has no cat, because the closing count needs both. The
    // second gets a random delay so that the cats do not move in step.
    routines_.push_back(StartRoutine(SendCats(RecordOf(0), cat0Position, cat0_exitPosition, 0)));
    routines_.push_back(
        StartRoutine(SendCats(RecordOf(1), cat1Position, cat1_exitPosition, Random::Range(0.3f, 0.6f))));
}

// The record and handles are taken by value because the routine outlives the call that starts it.
// A cat or anchor that disappears between two waits is noticed by the checks after each one.
Routine DecoResourceSearchEventPopup::SendCats(std::shared_ptr<CatData> record, Ref<Transform> start,
                                               Ref<Transform> exit, float delay) {
    Ref<Cat> cat(SpawnCat(record, start.get()));
    Play(cat.get(), CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{delay};
    Play(cat.get(), Pick(ani_send));
    co_await WaitPose(cat);
    if (cat && exit) {
        DOLookAt(cat->transform(), exit->position(), 0.4f, AxisConstraint::Y);
        Play(cat.get(), CatAnimState::stand_run_fast);
    }
    // Matches the 0.4 seconds of the turn, so the cat faces the exit before it starts to move.
    co_await WaitForSeconds{0.4f};
    if (cat && exit) DOMove(cat->transform(), exit->position(), 2.0f);
    // The run takes 2 seconds but is counted as done after 1.5, so the scene can end while the cat
    // is still running and does not linger on an empty stage.
    co_await WaitForSeconds{1.5f};
    sendCompleteCount += 1;
    // The cat that finishes first waits here for the other.
    co_await WaitUntil([this] { return sendCompleteCount > 1; });
    ExitPopup();
}

// ---- the return ---------------------------------------------------------------------------------

void DecoResourceSearchEventPopup::Show_ArriveCats() {
    Popup::Show();
    OnShown();
    SetShown(talkBallon0, false);
    SetShown(talkBallon1, false);
    SetShown(sendingText, false);
    SetShown(arriveUIGroup, true);
    if (!data) return;
    // The results are read once and passed by value, so each routine plays the outcome as it stood
    // when the scene opened.
    const SearchResult r0 = data->searchCatDatas[0].searchResult;
    const SearchResult r1 = data->searchCatDatas[1].searchResult;
    routines_.push_back(StartRoutine(
        ArriveCats(RecordOf(0), cat0_exitPosition, cat0Position, r0, talkBallon0, talkBallonText0, 0)));
    routines_.push_back(StartRoutine(ArriveCats(RecordOf(1), cat1_exitPosition, cat1Position, r1, talkBallon1,
                                                talkBallonText1, Random::Range(0.3f, 0.9f))));
    if (searchCatList) {
        searchCatList->SetMode(SearchMode::Finished);
        // A cat that has left the island keeps its card (made from its key): its find is collected too.
        searchCatList->ShowList({RecordOf(0), RecordOf(1)});
    }
    // A scene with nothing to collect (no result drawn, finds taken already) may be closed.
    if (!AnythingLeftToCollect()) preventClose = false;
}

Routine DecoResourceSearchEventPopup::ArriveCats(std::shared_ptr<CatData> record, Ref<Transform> start,
                                                 Ref<Transform> end, SearchResult result,
                                                 Ref<GameObject> balloon, Ref<Text> balloonText,
                                                 float delay) {
    Ref<Cat> cat(SpawnCat(record, start.get()));
    // A find that was already taken must not be shown again, so such a cat comes back without one.
    const bool collected = record && ResourceSearchManager::GetReceivedReward(record->key);
    if (cat && record && !collected) {
        DecoResource resource = ResourceSearchManager::GetSearchResult(record->key).first;
        // If the stored result names no resource, the one the slot was sent out for is shown
        // instead.
        if (resource == DecoResource::none && data) resource = data->resource;
        cat->RenderResourceResult(resource, result);
    }
    co_await WaitForSeconds{delay};
    if (cat && end) {
        cat->transform()->LookAt(end->position());
        // The run is linear and lasts 1 second, the same as the wait below, so the cat arrives
        // just as it is turned to the front.
        DOMove(cat->transform(), end->position(), 1.0f).SetEase(Ease::Linear);
        Play(cat.get(), CatAnimState::stand_run_fast);
    }
    co_await WaitForSeconds{1.0f};
    if (cat && front_position)
        DOLookAt(cat->transform(), front_position->position(), 0.15f, AxisConstraint::Y);
    // Only a failure and a great success speak through the balloon. A result that was never drawn
    // falls to the default and gets a neutral pose.
    switch (result) {
        case SearchResult::fail:
            SetShown(balloon, true);
            if (balloonText) balloonText->set_text(Locale::Get("ui.catSearch.failMessage"));
            Play(cat.get(), Pick(ani_fail));
            break;
        case SearchResult::success_normal:
            Play(cat.get(), Pick(ani_success));
            break;
        case SearchResult::success_great:
            SetShown(balloon, true);
            if (balloonText) balloonText->set_text(Locale::Get("ui.catSearch.success_great"));
            Play(cat.get(), Pick(ani_success_great));
            break;
        default:
            Play(cat.get(), CatAnimState::sit_pose_ok);
            break;
    }
    co_await WaitPose(cat);
    Play(cat.get(), CatAnimState::sit_idle_wait);
    // The balloon stays up for the length of the pose and 3 seconds more.
    co_await WaitForSeconds{3.0f};
    SetShown(balloon, false);
    // The idle poses repeat until the cat is gone or ExitPopup stops the routine. WaitPose gives
    // up at least one frame each round, so the loop cannot hold up the game.
    while (cat) {
        Play(cat.get(), Pick(ani_idle));
        co_await WaitPose(cat);
        co_await WaitForSeconds{0.2f};
    }
}

bool DecoResourceSearchEventPopup::AnythingLeftToCollect() const {
    // Before the search is finished there is nothing to collect, whatever the entries say. After
    // that one cat with an open reward is enough, and entries without a key are skipped.
    if (!data || data->phase != SearchPhase::Finished) return false;
    for (const SearchCatData& entry : data->searchCatDatas)
        if (!entry.catKey.empty() && rules::CanCollectSearchReward(entry.catKey)) return true;
    return false;
}

void DecoResourceSearchEventPopup::AfterReward(const std::string& catKey) {
    const auto slot = ResourceSearchManager::GetDecoResourceSearchSlotData(catKey);
    Log::Info("searchData: " + (slot ? slot->ToString() : std::string("none")));
    // With two finds, the first reward leaves the window open for the second cat and the second
    // reward ends the scene. A slot that can no longer be found by the cat's key ends it too.
    if (!slot || !AnythingLeftToCollect()) ExitPopup();
}

void DecoResourceSearchEventPopup::RemoveResource(const std::string& catKey) {
    // The first figure with this key loses its find and the search stops there. A key that matches
    // none changes nothing, and cats already destroyed are passed over.
    for (const auto& cat : displayCats)
        if (cat && cat->data && cat->data->key == catKey) {
            cat->RemoveResource();
            return;
        }
}

void DecoResourceSearchEventPopup::ExitPopup() {
    // The routines are stopped first, so none of them wakes up and acts on a window that is
    // closing. The lock set in OnShown is lifted before Close() for the same reason it was set: it
    // is there to hold the window open.
    for (const RoutineHandle& handle : routines_) StopRoutine(handle);
    routines_.clear();
    preventClose = false;
    HudPort::Get().ShowCanvasOverlay(true);
    Close();
}
