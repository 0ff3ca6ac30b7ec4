#include "tutorial/tutorial_manager.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/quest_popup.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_ports.h"
#include "world/camera_controller.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using namespace engine;

namespace {

// True on the frame a press begins, by mouse or by touch. Just the first touch in the list is
// examined, so a second finger put down while the first rests on the screen does not count.
bool PrimaryPointerDown() {
    if (Input::GetMouseButtonDown(0)) return true;
    const auto& touches = Input::touches();
    return !touches.empty() && touches.front().phase == TouchPhase::Began;
}

// Gives null when there is no popup manager, so callers can test one pointer instead of asking
// HasInstance before each use.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

}  // namespace

// Depth-first search that tests the root itself before its children and returns the first match in
// child order. An inactive object ends the search of its whole branch, so a hidden control that
// shares the name is passed over in favour of a visible one.
Transform* TutorialManager::FirstActiveNamed(Transform* root, const std::string& name) {
    if (!root || !root->gameObject()->activeInHierarchy()) return nullptr;
    if (root->gameObject()->name() == name) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (Transform* found = FirstActiveNamed(root->GetChild(i), name)) return found;
    return nullptr;
}

void TutorialManager::LogEvent(const std::string& eventName) {
    AnalyticsManager::LogEvent(eventName);
}

// Looks the highlighter up again whenever the cached reference is empty, so one that appears after
// Init is still found. The result can be null and callers must test it.
Highlighter* TutorialManager::Pointers() {
    if (!highlighter && Highlighter::HasInstance()) highlighter = Ref<Highlighter>(Highlighter::Instance());
    return highlighter.get();
}

void TutorialManager::Init() {
    cam = Ref<CameraController>(CameraController::HasInstance() ? CameraController::Instance() : nullptr);
    highlighter = Ref<Highlighter>(Highlighter::HasInstance() ? Highlighter::Instance() : nullptr);
    // The click test is kept as a replaceable function; the toast routines wait on whatever is
    // stored here and fall back to this same default when it is empty.
    waitForClick = PrimaryPointerDown;
}

// ---- choosing and starting a stage --------------------------------------------------------------

TutorialProgress TutorialManager::GetNextTutorial(int tutorialProgress) {
    // The order of the enum table is the order of the stages: the first value that shares no bit
    // with the mask wins. If the first two entries were 1 and 2, a mask of 1 would skip the first
    // and return the second.
    for (const auto& [value, name] : EnumInfo<TutorialProgress>::values) {
        if ((tutorialProgress & static_cast<int>(value)) == 0) {
            Log::Warning(Format("GetNextTutorial: {0}", name));
            return value;
        }
    }
    // Reached when each value in the table already has a bit in the mask. StartTutorial tells this
    // apart from a pending Complete stage by testing the Complete bit itself.
    return TutorialProgress::Complete;
}

void TutorialManager::StartTutorial(int tutorialProgress) {
    HudPort::Get().ShowUI(false, 0, false, false);
    // Writes out the progress that FinishStage marked, before the next stage can change anything
    // else.
    SaveService::CommitMarked(SaveReason::tutorialStage);
    const TutorialProgress next = GetNextTutorial(tutorialProgress);
    Log::Warning(Format("StartTutorial: {0}, tutorialProgress: {1}", Enums::Name(next), tutorialProgress));
    // A finished tutorial is never played again.
    if ((tutorialProgress & static_cast<int>(TutorialProgress::Complete)) != 0) return;
    // The chosen stage runs as its own routine, and StartTutorial returns without waiting for it.
    // The stage goes on to the next one through FinishStage.
    switch (next) {
        case TutorialProgress::NotStarted:
            StartRoutine(FirstStartTutorial());
            return;
        case TutorialProgress::CatVisit:
            StartRoutine(TutorialCatVisit());
            return;
        case TutorialProgress::FacilityBuild:
            StartRoutine(TutorialFacilityBuild());
            return;
        case TutorialProgress::UseFacilityAndReward:
            StartRoutine(TutorialUseFacilityAndReward());
            return;
        case TutorialProgress::FacilityUpgrade:
            StartRoutine(TutorialFacilityUpgrade());
            return;
        case TutorialProgress::CatHouseBuild:
            StartRoutine(TutorialCatHouseBuild());
            return;
        case TutorialProgress::CatHouseUpgrade:
            StartRoutine(TutorialCatHouseUpgrade());
            return;
        case TutorialProgress::InviteCat:
            StartRoutine(TutorialInviteCat());
            return;
        case TutorialProgress::NameEdit:
            StartRoutine(TutorialNameEdit());
            return;
        case TutorialProgress::Complete:
            StartRoutine(TutorialComplete());
            return;
    }
}

void TutorialManager::FinishStage(TutorialProgress stage) {
    Progress::SetTutorialComplete(stage);
    // The bit is marked for the save at the start of the next stage: a relaunch resumes after it.
    SaveService::Mark(SaveReason::tutorialStage);
    if (SaveData* data = PlayData::Data()) StartTutorial(data->tutorialProgress);
}

void TutorialManager::CompleteTutorial() {
    HudPort::Get().ShowTopUI(true, 1);
    IslandFacilitiesPort::Get().ShowNextUnlockable();
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    LogEvent("m_tutorial_complete");
    SaveService::Commit(SaveReason::tutorialStage);
    if (IsFacilityPopupOpen() || IsCatInfoPopupOpen())
        HudPort::Get().ShowTopUI(true, 1);
    else
        HudPort::Get().ShowUI(true, 1, true, false);
    QuestBoardPort::Get().Init();
    WorldServicesPort::Get().AdCreateAndLoadAd();
}

// Puts the reward stage back to its starting state: both first-time flags are cleared, the reward
// box is locked, the cat window is allowed, and the cat is told to leave the facility alone. The
// flags and the cat are handled even when there is no save data.
void TutorialManager::ResetTutorialUseFacilityAndReward() {
    firstTimeOpenedReward = false;
    firstTimeRewardPopupClosed = false;
    if (SaveData* data = PlayData::Data()) {
        data->canOpenRewardBox = false;
        data->canOpenCatInfoPopup = true;
    }
    if (CatAI* cat = TutorialCat()) TutorialCatBehaviourPort::Get().TutorialNotUseFacility(*cat);
    IslandFacilitiesPort::Get().HideNextUnlockable();
}

void TutorialManager::OnFirstTimeOpenedReward() {
    firstTimeOpenedReward = true;
    if (Highlighter* h = Pointers()) h->StopCircle();
    // The box's grant is saved already; the bit goes with it, in the same frame.
    if (!Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward)) {
        Progress::SetTutorialComplete(TutorialProgress::UseFacilityAndReward);
        SaveService::Commit(SaveReason::tutorialStage);
    }
}

// ---- cats ---------------------------------------------------------------------------------------

CatAI* TutorialManager::TutorialCat() {
    if (tutorialCat && tutorialCat->gameObject()) return tutorialCat.get();
    tutorialCat = Ref<CatAI>();
    if (!CatManager::HasInstance()) return nullptr;
    const auto& cats = CatManager::Instance()->cats;
    // Searched from the back, so the last cat in the list that has an AI is taken. Entries that
    // are null or have no AI are skipped.
    for (auto it = cats.rbegin(); it != cats.rend(); ++it)
        if (*it && (*it)->ai) {
            tutorialCat = (*it)->ai;
            return tutorialCat.get();
        }
    return nullptr;
}

// Picks one resident by chance and then keeps returning it until its game object is gone, so
// repeated calls within a stage agree. Returns null when there is no cat manager or no resident
// with an AI.
CatAI* TutorialManager::RandomResidentCat() {
    if (randomResidentCat && randomResidentCat->gameObject()) return randomResidentCat.get();
    randomResidentCat = Ref<CatAI>();
    if (!CatManager::HasInstance()) return nullptr;
    std::vector<std::pair<int, Cat*>> keyed;
    for (Cat* cat : CatManager::Instance()->ResidentCats())
        if (cat && cat->ai) keyed.emplace_back(Random::Range(0, 100), cat);
    // Each cat drew a random key and the lowest key wins. The sort is stable, so equal keys keep
    // the resident order: with keys 40, 7, 7 the second cat is chosen.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (keyed.empty()) {
        Log::Error("RandomResidentCat: the island has no resident cat");
        return nullptr;
    }
    randomResidentCat = keyed.front().second->ai;
    return randomResidentCat.get();
}

// Finishes at once when a cat is available. Otherwise it asks again through TutorialCat, which
// also caches the cat as soon as one turns up.
Routine TutorialManager::WaitForTutorialCat() {
    if (TutorialCat()) co_return;
    Log::Error("TutorialCat: no cat is on the island yet; the tutorial waits for one");
    co_await WaitUntil([this] { return TutorialCat() != nullptr; });
}

namespace {

// A message's room below it: at least this, or this share of the screen's height.
constexpr float MessageBottomMargin = 500.0f;
constexpr float MessageBottomShare = 0.52f;

// How far the held cat may stand from where the camera was brought before it is brought again.
constexpr float CatRecentreDistance = 0.5f;

// Lets the tutorial cat go when the pointing ends, however it ends.
struct CatHold {
    engine::Ref<CatAI> cat;
    explicit CatHold(CatAI* held) : cat(held) {
        if (cat) TutorialCatBehaviourPort::Get().HoldStill(*cat, true);
    }
    ~CatHold() {
        if (cat) TutorialCatBehaviourPort::Get().HoldStill(*cat, false);
    }
    // A copy would release the cat in its own destructor while the first holder still needs it
    // held.
    CatHold(const CatHold&) = delete;
    CatHold& operator=(const CatHold&) = delete;
};

}  // namespace

// Keeps the tutorial cat still with ring, finger and camera on it until the condition holds. The
// condition is checked once per frame, after the pointers are placed. The ring and finger are not
// removed here, so the caller has to stop them.
Routine TutorialManager::PointAtTutorialCatUntil(std::function<bool()> done) {
    co_await WaitForTutorialCat();
    CatHold hold(TutorialCat());
    PointAt(hold.cat->transform());
    CameraTo(hold.cat->transform());
    // The spot the camera was last sent to, not where the cat is now; the loop measures drift
    // against it.
    glm::vec3 aimed = hold.cat->transform()->position();
    while (!done()) {
        // The camera is sent again when the cat has drifted more than 0.5 from the last aim and no
        // camera move is running, so a move in progress is never restarted. A drift of 0.3 is
        // ignored, while 0.6 moves the camera and makes the new position the reference.
        if (hold.cat && cam && !cam->IsTweening &&
            glm::distance(hold.cat->transform()->position(), aimed) > CatRecentreDistance) {
            CameraTo(hold.cat->transform());
            aimed = hold.cat->transform()->position();
        }
        co_await NextFrame{};
    }
}

// ---- toasts -------------------------------------------------------------------------------------

Routine TutorialManager::OpenMessageAndWaitForClick(std::string msg, float preDelay, float closeDelay) {
    // High on the screen, under the top bar: what the camera brings to the middle (the cat over its
    // window, a building) stays in view under the message.
    PopupManager* popups = Popups();
    const float screenHeight =
        popups && popups->popupUILayerOverlay ? popups->popupUILayerOverlay->rect().height : 0.0f;
    // The larger of the two limits applies. A layer 1920 high gives 1920 * 0.52 = 998.4, while one
    // 900 high gives 468 and so falls back to 500. With no overlay layer the height counts as 0
    // and the result is also 500.
    const float bottomMargin = std::max(MessageBottomMargin, screenHeight * MessageBottomShare);
    Routine toast =
        OpenMessageAndWaitForClickWithMargin(std::move(msg), 0, bottomMargin, preDelay, closeDelay);
    co_await toast;
}

Routine TutorialManager::OpenMessageAndWaitForClickWithMargin(std::string msg, float topMargin,
                                                              float bottomMargin, float preDelay,
                                                              float closeDelay) {
    PopupManager* popups = Popups();
    // With no popup manager the routine ends at once, without waiting for a click on a message
    // nobody can see.
    if (!popups) co_return;
    Ref<MessagePopup> toast(popups->OpenMessagePopup(msg, 0, topMargin, bottomMargin, true));
    // Presses made during this delay are not noticed, so a tap left over from the previous step
    // cannot dismiss the message before it has been seen.
    co_await WaitForSeconds{preDelay};
    if (!waitForClick) waitForClick = PrimaryPointerDown;
    co_await WaitUntil(waitForClick);
    // The toast may have been closed by something else during the wait, hence the test.
    if (toast) toast->Close(closeDelay);
    // Holds the next step back until the close delay plus one second has passed: a closeDelay of
    // 0.5 waits 1.5 seconds.
    co_await WaitForSeconds{closeDelay + 1.0f};
}

// Variant that opens the message under a given parent with a fixed bottom margin of 500. Unlike
// the margin version it returns right after asking the toast to close, so the next step can start
// while the toast is still there.
Routine TutorialManager::OpenMessageAndWaitForClick(std::string msg, Ref<GameObject> parent, float preDelay,
                                                    float closeDelay) {
    PopupManager* popups = Popups();
    if (!popups) co_return;
    Transform* under = parent ? parent->transform() : nullptr;
    Ref<MessagePopup> toast(popups->OpenMessagePopup(under, msg, 0, 0, 500, true));
    co_await WaitForSeconds{preDelay};
    if (!waitForClick) waitForClick = PrimaryPointerDown;
    co_await WaitUntil(waitForClick);
    if (toast) toast->Close(closeDelay);
}

// Shows a message and returns immediately; it neither waits for a click nor keeps a handle to
// close it with.
void TutorialManager::OpenMessage(const std::string& msg, float, float closeDelay) {
    if (PopupManager* popups = Popups()) popups->OpenMessagePopup(msg, closeDelay, 0, 500, false);
}

// ---- pointers -----------------------------------------------------------------------------------

Transform* TutorialManager::HighlightFacility(const std::string& facilityKey, bool showFinger) {
    if (!FacilityManager::HasInstance()) return nullptr;
    for (const auto& facility : FacilityManager::Instance()->facilities) {
        if (!facility || facility->key() != facilityKey) continue;
        // The touch area is preferred, so that the ring marks where a tap counts; a facility
        // without that child is marked at its own transform.
        Transform* target = facility->transform()->Find("TouchCollider");
        if (!target) target = facility->transform();
        if (Highlighter* h = Pointers()) {
            h->CircleWorldTransform(target, -1);
            if (showFinger) h->FingerWorldTransform(target, -1);
        }
        return target;
    }
    return nullptr;
}

Routine TutorialManager::HighlightCloseButton(Ref<Popup> popup, bool showFinger) {
    if (popup) {
        // The window must be allowed to close before the player is told to close it. This happens
        // even when the button is not found.
        popup->preventClose = false;
        Transform* button = FirstActiveNamed(popup->transform(), "CloseButton");
        if (!button) {
            Log::Error("HighlightCloseButton: " + popup->gameObject()->name() + " has no active CloseButton");
        } else if (Highlighter* h = Pointers()) {
            // A fixed position is passed, not the transform, so the ring does not follow a button
            // that moves later. Call this once the window has settled.
            h->CircleScreenPointPosition(button->position(), -1);
            if (showFinger) h->FingerScreenPointPosition(button->position(), -1);
        }
    }
    co_await NextFrame{};
}

namespace {

// Where the finger touches a control: near its lower edge, so the finger stays off the label.
glm::vec3 FingerSpotOf(Transform* target) {
    auto* rect = dynamic_cast<RectTransform*>(target);
    if (!rect) return target->position();
    const auto corners = rect->GetWorldCorners();
    const float height = corners[1].y - corners[0].y;
    return {target->position().x, corners[0].y + height * 0.15f, target->position().z};
}

}  // namespace

// Rings an active control inside a popup, found by name. A missing control is logged and ends the
// routine at once, while a null popup simply passes one frame.
Routine TutorialManager::HighlightUIByName(Ref<Popup> popup, std::string objectName, bool showFinger) {
    if (popup) {
        Transform* target = FirstActiveNamed(popup->transform(), objectName);
        if (!target) {
            Log::Error("HighlightUIByName: " + popup->gameObject()->name() + " has no active " + objectName);
            co_return;
        }
        if (Highlighter* h = Pointers()) {
            h->CircleScreenPointPosition(target->position(), -1);
            // The ring goes round the control, clear of its label.
            h->FitCircleAround(dynamic_cast<RectTransform*>(target));
            if (showFinger) h->FingerScreenPointPosition(FingerSpotOf(target), -1);
        }
        Log::Warning(
            Format("HighlightUIByName: {0}, objectName: {1}", popup->gameObject()->name(), objectName));
    }
    co_await NextFrame{};
}

// Same job for a plain UI root, with a choice of how positions are read: a control on a camera
// canvas is handed over as a transform, others as a screen point.
Routine TutorialManager::HighlightUIByName(Ref<GameObject> uiRoot, std::string objectName, bool showFinger,
                                           bool isCanvasCamera) {
    if (uiRoot) {
        Transform* target = FirstActiveNamed(uiRoot->transform(), objectName);
        if (!target) {
            Log::Error("HighlightUIByName: " + uiRoot->name() + " has no active " + objectName);
            co_return;
        }
        Log::Warning(Format("HighlightUIByName: {0}, objectName: {1}", uiRoot->name(), objectName));
        auto* rect = dynamic_cast<RectTransform*>(target);
        Highlighter* h = Pointers();
        // The camera-canvas calls need a RectTransform, so a target without one takes the
        // screen-point branch even when isCanvasCamera is set.
        if (h && isCanvasCamera && rect) {
            h->CircleCameraCanvasTransform(rect, -1);
            if (showFinger) h->FingerCameraCanvasTransform(rect, -1);
        } else if (h) {
            h->CircleScreenPointPosition(target->position(), -1);
            h->FitCircleAround(rect);
            if (showFinger) h->FingerScreenPointPosition(FingerSpotOf(target), -1);
        }
    }
    co_await NextFrame{};
}

// A negative index rings the invite window as a whole; from 0 upwards it rings that condition row.
// With three rows, index 2 is the last valid one and 3 is logged as an error. Without an open cat
// window or a highlighter it just passes one frame.
Routine TutorialManager::HighlightInviteCondition(int index) {
    TutorialCatWindow& window = TutorialCatWindowPort::Get();
    if (Highlighter* h = Pointers(); window.CurrentCatInfoPopup() && h) {
        if (index < 0) {
            if (RectTransform* invite = window.InviteWindow())
                h->CircleScreenPointPosition(invite->position(), -1);
        } else {
            const std::vector<RectTransform*> rows = window.InviteConditionRows();
            if (index < static_cast<int>(rows.size()) && rows[index])
                h->CircleScreenPointTransform(rows[index], -1);
            else
                Log::Error(Format("HighlightInviteCondition: the invite conditions have {0} rows, no row {1}",
                                  static_cast<int>(rows.size()), index));
        }
    }
    co_await NextFrame{};
}

// Puts both ring and finger on an object in the world, or does nothing if the target or the
// highlighter is missing.
void TutorialManager::PointAt(Transform* target) {
    Highlighter* h = Pointers();
    if (!target || !h) return;
    h->CircleWorldTransform(target, -1);
    h->FingerWorldTransform(target, -1);
}

void TutorialManager::CameraTo(Transform* target) {
    if (cam) cam->MoveTo(target, -1);
}

void TutorialManager::StopPointers() {
    if (Highlighter* h = Pointers()) h->StopAll();
}

// ---- waits --------------------------------------------------------------------------------------

Routine TutorialManager::WaitforFacilityUpgrade(std::string facilityKey, int level) {
    // The facility is looked up once, before the wait, so it has to be on the island when this
    // routine starts.
    Ref<Facility> facility;
    if (FacilityManager::HasInstance())
        for (const auto& f : FacilityManager::Instance()->facilities)
            if (f && f->key() == facilityKey) {
                facility = f;
                break;
            }
    if (!facility) Log::Error("WaitforFacilityUpgrade: the island has no facility " + facilityKey);
    // The comparison accepts higher levels, so a facility already at 4 satisfies a wait for level
    // 3 straight away.
    auto reached = [facility, level] { return facility && facility->data && facility->data->level >= level; };
    co_await WaitUntil(reached);
}

// Runs the routines strictly one after another. The list is taken by value, so the routines live
// in this coroutine's own frame while they are awaited.
Routine TutorialManager::SequentialCoroutine(std::vector<Routine> enumerators) {
    for (Routine& routine : enumerators) {
        co_await routine;
        // One frame separates a routine from the next, and one more follows the loop: two routines
        // cost three extra frames, an empty list costs one.
        co_await NextFrame{};
    }
    co_await NextFrame{};
}

void TutorialManager::OpenReviewURL() {
    Application::OpenURL(GameData::ReviewURL());
}

// ---- windows ------------------------------------------------------------------------------------

bool TutorialManager::IsFacilityPopupOpen() const {
    return CurrentFacilityPopup() != nullptr;
}
FacilityBasePopup* TutorialManager::CurrentFacilityPopup() const {
    PopupManager* p = Popups();
    return p ? p->CurrentFacilityPopup.get() : nullptr;
}
bool TutorialManager::IsCatInfoPopupOpen() const {
    return CurrentCatInfoPopup() != nullptr;
}
Popup* TutorialManager::CurrentCatInfoPopup() const {
    return TutorialCatWindowPort::Get().CurrentCatInfoPopup();
}
bool TutorialManager::IsFacilityUnlockPopupOpen() const {
    return CurrentFacilityUnlockPopup() != nullptr;
}
FacilityUnlockPopup* TutorialManager::CurrentFacilityUnlockPopup() const {
    PopupManager* p = Popups();
    return p ? p->CurrentFacilityUnlockPopup.get() : nullptr;
}
bool TutorialManager::IsQuestPopupOpen() const {
    return CurrentQuestPopup() != nullptr;
}
QuestPopup* TutorialManager::CurrentQuestPopup() const {
    PopupManager* p = Popups();
    return p ? QuestPopup::Current() : nullptr;
}
bool TutorialManager::IsDecoItemCraftPopupOpen() const {
    return CurrentDecoItemCraftPopup() != nullptr;
}
DecoItemCraftPopup* TutorialManager::CurrentDecoItemCraftPopup() const {
    PopupManager* p = Popups();
    return p ? p->CurrentDecoItemCraftPopup.get() : nullptr;
}
bool TutorialManager::IsDecoItemCountPopupOpen() const {
    return CurrentDecoItemCountPopup() != nullptr;
}
DecoItemCountPopup* TutorialManager::CurrentDecoItemCountPopup() const {
    PopupManager* p = Popups();
    return p ? p->CurrentDecoItemCountPopup.get() : nullptr;
}
bool TutorialManager::IsCatCostumePopupOpen() const {
    return CurrentCatCostumePopup() != nullptr;
}
Popup* TutorialManager::CurrentCatCostumePopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentCatCostumePopup();
}
Popup* TutorialManager::CurrentCatCostumeTradePopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentCatCostumeTradePopup();
}
Popup* TutorialManager::CurrentGiveCostumePopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentGiveCostumePopup();
}
bool TutorialManager::IsShopPopupOpen() const {
    return CurrentShopPopup() != nullptr;
}
Popup* TutorialManager::CurrentShopPopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentShopPopup();
}
bool TutorialManager::IsDecoResearchPopupOpen() const {
    return CurrentDecoResourceSearchPopup() != nullptr;
}
Popup* TutorialManager::CurrentDecoResourceSearchPopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentDecoResourceSearchPopup();
}
Popup* TutorialManager::CurrentResourceSearchCatSelectPopup() const {
    return TutorialFeatureWindowsPort::Get().CurrentResourceSearchCatSelectPopup();
}
