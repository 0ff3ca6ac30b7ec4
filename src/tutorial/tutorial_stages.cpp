// The first stages of the first-run tutorial: the first launch's set-up, the first cat's visit, the
// first facility, and the first use of a facility with its gift box.
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_talk.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/world_drop.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_ports.h"
#include "world/camera_controller.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

constexpr float MessagePreDelay = 0.5f;

// The cat of a behaviour (the behaviour knows it once the cat thinks; before, its object does).
Cat* CatOf(CatAI* ai) {
    if (!ai) return nullptr;
    return ai->cat ? ai->cat.get() : ai->GetComponent<Cat>();
}

CatAnimator* AnimatorOf(CatAI* ai) {
    if (!ai) return nullptr;
    return ai->animator ? ai->animator.get() : ai->GetComponent<CatAnimator>();
}

bool AnalyticsReady() {
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    return analytics && analytics->IsInitialized();
}

}  // namespace

Routine TutorialManager::Message(const char* key) {
    return OpenMessageAndWaitForClick(Locale::Get(key), MessagePreDelay, 0);
}

// ---- the first launch ---------------------------------------------------------------------------

Routine TutorialManager::FirstStartTutorial() {
    Log::Warning("Starting Tutorial...");
    HudPort::Get().ShowCanvasOverlay(false);
    // Analytics is waited for a few seconds at most: a service that never comes up must not keep
    // the HUD hidden and the first launch repeating.
    const float giveUpAt = Time::unscaledTime() + AnalyticsWaitSeconds;
    co_await WaitUntil([giveUpAt] { return AnalyticsReady() || Time::unscaledTime() >= giveUpAt; });
    if (!AnalyticsReady())
        Log::Warning(Format("FirstStartTutorial: analytics is not ready after {0} s; the tutorial goes on",
                            AnalyticsWaitSeconds));
    LogEvent("m_tutorial_start");
    const bool alphabet = GameData::RemoteConfigUseNumberFormatAlphabet();
    Log::Info(Format("[A/B Test] UseNumberFormatAlphabet: {0}", alphabet ? "True" : "False"));
    if (SaveData* data = PlayData::Data()) {
        data->numberFormatMode = alphabet ? NumberFormatMode::Alphabet : NumberFormatMode::Auto;
        Numbers::SetNumberFormatMode(data->numberFormatMode);
    }
    FinishStage(TutorialProgress::NotStarted);
}

// ---- the first cat ------------------------------------------------------------------------------

Routine TutorialManager::TutorialCatVisit() {
    // 1. The save is loaded and no cloud copy waits for the player's choice.
    co_await WaitUntil([] { return PlayData::isDataLoadedSuccesful() && !PlayData::isSaveRestricted(); });

    // 2. The tutorial cat comes by boat, on the walkable ground only.
    Log::Warning("TutorialCatVisit");
    HudPort::Get().ShowCanvasOverlay(false);
    CatRosterPort::Get().SpawnTutorialCat();
    co_await WaitForTutorialCat();
    if (CatAI* ai = TutorialCat()) ai->SetAreaMask(1 << NavMesh::GetAreaFromName("Walkable"));
    co_await WaitUntil([this] { return !cam || !cam->onEventSequence; });

    // 3. The camera on the cat, the pointers on it, and the cat's window may open.
    if (cam && cam->normalCam) cam->normalCam->transform()->set_position(cam->defaultPosition);
    co_await WaitForTutorialCat();
    Ref<CatAI> cat(TutorialCat());
    CameraTo(cat->transform());
    HudPort::Get().ShowCanvasOverlay(true);
    IslandFacilitiesPort::Get().HideNextUnlockable();
    PointAt(cat->transform());
    if (SaveData* data = PlayData::Data()) data->canOpenCatInfoPopup = true;
    co_await WaitUntil([this] { return IsCatInfoPopupOpen(); });

    // 4. The cat greets the player over its window, which stays open until the third message.
    StopPointers();
    if (Cat* visitor = CatOf(cat.get()); visitor && visitor->catTalk)
        visitor->catTalk->TutorialTalk("catTalk.Tutorial.visit", true);
    Ref<Popup> window(CurrentCatInfoPopup());
    if (window) window->preventClose = true;
    sequenceHandle_ = StartRoutine(CatVisitGreeting(window));
    co_await WaitUntil([this] { return !IsCatInfoPopupOpen(); });

    // 5. Closed: the stage is done.
    StopRoutine(sequenceHandle_);
    StopPointers();
    FinishStage(TutorialProgress::CatVisit);
    LogEvent("m_tutorial_complete_00_catvisit");
}

Routine TutorialManager::CatVisitGreeting(Ref<Popup> window) {
    std::vector<Routine> steps;
    steps.push_back(Message("tutorial.visit0"));
    steps.push_back(Message("tutorial.visit1"));
    steps.push_back(Message("tutorial.visit2"));
    steps.push_back(HighlightCloseButton(window, true));
    Routine all = SequentialCoroutine(std::move(steps));
    co_await all;
}

// ---- the first facility -------------------------------------------------------------------------

Routine TutorialManager::TutorialFacilityBuild() {
    // 1. The sign over the fishing spot, pointed at; the camera on the spot.
    HudPort::Get().ShowTopUI(true, 1);
    Log::Warning("TutorialFacilityBuild");
    StopPointers();
    if (FacilityManager::HasInstance())
        FacilityManager::Instance()->ShowUnlockableFacility(TutorialNames::FishingSpot);
    // The sign is a screen element of the HUD: a screen pointer on it, the camera on its facility.
    if (UnlockFacilityUI* sign = UnlockFacilityUI::HasInstance() ? UnlockFacilityUI::Instance() : nullptr) {
        Transform* target = sign->button ? sign->button->transform() : sign->transform();
        if (Highlighter* h = Pointers()) {
            h->CircleScreenPointTransform(target, -1);
            h->FingerScreenPointTransform(target, -1);
        }
        if (sign->facility) CameraTo(sign->facility->transform());
    } else {
        Log::Error("TutorialFacilityBuild: the HUD has no unlock sign");
    }
    co_await WaitUntil([this] { return IsFacilityUnlockPopupOpen(); });

    // 2-3. The unlock button pointed at; the window stays open until the spot is built.
    StopPointers();
    Ref<Popup> unlock(CurrentFacilityUnlockPopup());
    Routine point = HighlightUIByName(unlock, TutorialNames::UnlockWindowButton, true);
    co_await point;
    if (unlock) unlock->preventClose = true;
    Routine built = WaitforFacilityUpgrade(TutorialNames::FishingSpot, 1);
    co_await built;

    // 4. Built: the window goes, and so does the sign.
    StopPointers();
    if (unlock) {
        unlock->preventClose = false;
        unlock->Close();
    }
    IslandFacilitiesPort::Get().HideNextUnlockable();
    FinishStage(TutorialProgress::FacilityBuild);
    LogEvent("m_tutorial_complete_01_facilitybuild");
}

// ---- the first use of a facility and its reward -------------------------------------------------

Routine TutorialManager::CloseCatInfoPopupIfOpen() {
    if (!IsCatInfoPopupOpen()) co_return;
    Routine point = HighlightCloseButton(Ref<Popup>(CurrentCatInfoPopup()), true);
    co_await point;
    co_await WaitUntil([this] { return !IsCatInfoPopupOpen(); });
    StopPointers();
}

Routine TutorialManager::TutorialUseFacilityAndReward() {
    // 1. A fresh start of the stage: the reward gate shut, the cat's own facility use off.
    LogEvent("m_tutorial_complete_02_01_start");
    HudPort::Get().ShowTopUI(true, 1);
    ResetTutorialUseFacilityAndReward();
    co_await WaitForSeconds{facilityUnlockDuration};

    // 2. The message fades by itself; the cat's window, if open, is closed first.
    LogEvent("m_tutorial_complete_02_02_waitUnlock");
    OpenMessage(Locale::Get("tutorial.facility0"), MessagePreDelay, 3);
    LogEvent("m_tutorial_complete_02_03_clickMsg");
    co_await CloseCatInfoPopupIfOpen();

    // 3-9. The cat fishes; the player opens its window and turns the view; the cat leaves the spot
    // and drops its gift box.
    co_await UseFacilityWithCat(true);

    // 10-11. The reward is announced; the cat's window is closed.
    LogEvent("m_tutorial_complete_02_09_endFish");
    Log::Warning("firstTimeUsedFacility, ResetTutorialCatThink");
    Log::Warning("TutorialReward");
    StopPointers();
    Routine reward0 = Message("tutorial.reward0");
    co_await reward0;
    Routine reward1 = Message("tutorial.reward1");
    co_await reward1;
    LogEvent("m_tutorial_complete_02_10_rewardMsg");
    co_await CloseCatInfoPopupIfOpen();

    // 12-13. The box is opened (made again when none lies in the world); the bit is written.
    co_await OpenFirstReward();
    LogEvent("m_tutorial_complete_02_11_getReward");
    StopPointers();
    Progress::SetTutorialComplete(TutorialProgress::UseFacilityAndReward);
    SaveService::Commit(SaveReason::tutorialStage);
    co_await WaitUntil([this] { return firstTimeRewardPopupClosed; });

    // 14. The next stage.
    if (SaveData* data = PlayData::Data()) StartTutorial(data->tutorialProgress);
    LogEvent("m_tutorial_complete_02_12_finish");
}

Routine TutorialManager::UseFacilityWithCat(bool sendEvents) {
    auto event = [sendEvents](const char* name) {
        if (sendEvents) LogEvent(name);
    };
    // 3-4. The cat goes to a facility once it is free, and sits there fishing.
    co_await WaitForTutorialCat();
    co_await WaitUntil([this] {
        CatAI* cat = TutorialCat();
        return cat && !TutorialCatBehaviourPort::Get().IsBusy(*cat);
    });
    event("m_tutorial_complete_02_04_waitcatNotBusy");
    Ref<CatAI> cat(TutorialCat());
    TutorialCatBehaviourPort::Get().TutorialUseFacility(*cat.get());
    cat->SetAreaMask(NavMesh::AllAreas);
    Ref<CatAnimator> animator(AnimatorOf(cat.get()));
    auto fishing = [animator] {
        return animator && animator->currentState.name == TutorialNames::FishingState;
    };
    co_await WaitUntil(fishing);
    if (!sendEvents) {
        // Made again: the cat leaves the spot at once and drops a new box.
        firstTimeUsedFacility = false;
        if (animator) animator->aniFinished = true;
        co_await WaitUntil([this] { return firstTimeUsedFacility; });
        co_return;
    }

    // 5-6. The cat pointed at until its window opens; the window stays open for the messages.
    event("m_tutorial_complete_02_05_waitFishing");
    if (cat) {
        PointAt(cat->transform());
        CameraTo(cat->transform());
    }
    co_await WaitUntil([this] { return IsCatInfoPopupOpen(); });
    event("m_tutorial_complete_02_06_catinfoPopup");
    StopPointers();
    Ref<Popup> window(CurrentCatInfoPopup());
    if (window) window->preventClose = true;
    co_await WaitForSeconds{1};

    // 7-8. How to turn the view; then the window may close.
    Routine focus0 = Message("tutorial.focuscamera0");
    co_await focus0;
    Routine focus1 = Message("tutorial.focuscamera1");
    co_await focus1;
    event("m_tutorial_complete_02_07_clickRotMsg");
    if (window) window->preventClose = false;
    co_await WaitForSeconds{3};

    // 9. The endless fishing ends; the cat leaves the spot and drops its box.
    event("m_tutorial_complete_02_08_waitRotate");
    if (animator) animator->aniFinished = true;
    Log::Warning("!!!waiting for firstTimeUsedFacility");
    co_await WaitUntil([this] { return firstTimeUsedFacility; });
}

Routine TutorialManager::OpenFirstReward() {
    while (true) {
        Ref<WorldDrop> box;
        for (const auto& drop : WorldDrop::currentDrops())
            if (drop && !drop->IsOpened()) {
                box = drop;
                break;
            }
        if (box) {
            PointAt(box->transform());
            CameraTo(box->transform());
            if (SaveData* data = PlayData::Data()) data->canOpenRewardBox = true;
            co_await WaitUntil([this] { return firstTimeOpenedReward; });
            co_return;
        }
        // No box to open: waiting for one would keep the gate shut for ever. The cat fishes again
        // and drops a new one.
        Log::Error(
            "TutorialUseFacilityAndReward: no gift box lies on the island; the cat makes the drop again");
        co_await UseFacilityWithCat(false);
    }
}
