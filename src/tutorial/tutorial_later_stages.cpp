// The later stages of the first-run tutorial: the fishing spot upgraded to level 10, the cat house
// built and given its first room, the tutorial cat invited to stay and named, and the closing words.
#include <algorithm>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_talk.h"
#include "cats/name_edit_popup.h"
#include "facilities/cat_house_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/invite_condition.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_ports.h"
#include "world/camera_controller.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// Runs each later stage as a coroutine that opens a permission in the save, shows a message or a
// pointer, and then waits until the player's act shows up in the game's state: a window open, a
// level reached, a room bought, a cat invited. The permission flags are shared by the stages, so a
// stage sets the ones its own steps depend on. A window being pointed at is locked through
// preventClose and must be released before the step that closes it. Progress is recorded as a
// stage bit, and the next stage is started from the progress in the save.
constexpr float MessagePreDelay = 0.5f;
// The fishing spot's level the upgrade stage leads to.
constexpr int FishingSpotGoalLevel = 10;

// Prefers the cat the AI refers to and falls back on a Cat component of the same object. The
// result can be null, so callers test it before they use it.
Cat* CatOf(CatAI* ai) {
    if (!ai) return nullptr;
    return ai->cat ? ai->cat.get() : ai->GetComponent<Cat>();
}

// Asked for anew at each use and tested for null there, so no save pointer is carried across a
// wait.
SaveData* Save() {
    return PlayData::Data();
}

// Null while there is no facility manager, which lets FacilityLevel be polled inside a wait at any
// time.
Facility* FindFacility(const std::string& key) {
    return FacilityManager::HasInstance() ? FacilityManager::Instance()->FindFacility(key) : nullptr;
}

// Level 0 stands for a facility not found as well as for one without data, so a wait for level 1
// or more just goes on waiting in both cases.
int FacilityLevel(const std::string& key) {
    Facility* f = FindFacility(key);
    return f && f->data ? f->data->level : 0;
}

// Without a manager the count is -1, which is below 1: the room stage then behaves as if no room
// had been bought.
int CatHouseRooms() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance()->CatHouseRoomCount() : -1;
}

// An empty reference is skipped. Steps rely on this when they release a window that may have gone
// during a wait, or that was never of the expected kind.
void SetPreventClose(const Ref<Popup>& window, bool prevent) {
    if (window) window->preventClose = prevent;
}

}  // namespace

// ---- what the later stages share ----------------------------------------------------------------

void TutorialManager::MessageAlongside(const std::string& text) {
    // Started as a routine of its own and not awaited, so the caller can go on at once to its
    // pointer and its wait while the message is up. A step that must hold until the player has
    // clicked awaits Message instead.
    StartRoutine(OpenMessageAndWaitForClick(text, MessagePreDelay, 0));
}

// A null target is ignored, so callers hand over the result of a button lookup unchecked. The root
// canvas decides how the place is worked out: a RectTransform under a ScreenSpaceCamera root takes
// the camera canvas calls, and everything else, including an object under no canvas, takes the
// screen point calls.
void TutorialManager::PointAtUIObject(Transform* target, bool showFinger) {
    Highlighter* h = Pointers();
    if (!h || !target) return;
    auto* rect = dynamic_cast<RectTransform*>(target);
    Canvas* canvas = target->gameObject()->GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (rect && root && root->renderMode == RenderMode::ScreenSpaceCamera) {
        h->CircleCameraCanvasTransform(rect, -1);
        if (showFinger) h->FingerCameraCanvasTransform(rect, -1);
    } else {
        h->CircleScreenPointTransform(target, -1);
        if (showFinger) h->FingerScreenPointTransform(target, -1);
    }
}

// With no cat, or a cat without its talk part, the line is left out and the stage goes on.
void TutorialManager::TutorialTalk(const char* key) {
    if (Cat* cat = CatOf(TutorialCat()); cat && cat->catTalk) cat->catTalk->TutorialTalk(key, false);
}

// The index counts from 0 and the first failing row wins: rows met, unmet, unmet give 1. The
// result is -1 when every row is met, but also when the cat or its data is missing, so -1 means
// only that there is no row to show.
int TutorialManager::FirstUnmetInviteCondition() {
    Cat* cat = CatOf(TutorialCat());
    if (!cat || !cat->data) return -1;
    const std::vector<InviteConditionData> rows = InviteConditions::GetInviteConditions(cat->data->key);
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].IsMet()) return static_cast<int>(i);
    return -1;
}

// The tutorial cat pointed at until its window opens; then its line and a circle on one of its
// invite conditions.
Routine TutorialManager::ShowCatInviteCondition(int row, const char* talkKey, const char* openedEvent) {
    // The row counts from 0. The event is logged only once the window is open, and the pointers on
    // the cat are stopped before the circle is drawn in the window. Stopping that circle is left
    // to the caller, which locks the window and waits first.
    co_await PointAtTutorialCatUntil([this] { return IsCatInfoPopupOpen(); });
    LogEvent(openedEvent);
    StopPointers();
    TutorialTalk(talkKey);
    Routine circle = HighlightInviteCondition(row);
    co_await circle;
}

// ---- the fishing spot to level 10 ---------------------------------------------------------------

Routine TutorialManager::TutorialFacilityUpgrade() {
    // 1-3. The cat's window opens again; one left open is closed first.
    LogEvent("m_tutorial_complete_03_01_start");
    HudPort::Get().ShowTopUI(true, 1);
    Log::Warning("TutorialFacilityUpgrade");
    // Must be open before the cat is pointed at below, since that step ends only when the cat's
    // window opens.
    if (SaveData* data = Save()) data->canOpenCatInfoPopup = true;
    co_await WaitForSeconds{2};
    LogEvent("m_tutorial_complete_03_02_startMsg");
    co_await Message("tutorial.facilityupgrade0");
    LogEvent("m_tutorial_complete_03_03_clickMsg");
    // A window still open would satisfy the next step's wait at once, and the player would never
    // be led to tap the cat. Events 03_04 and 03_05 therefore appear only in runs where the window
    // had to be closed.
    if (IsCatInfoPopupOpen()) {
        LogEvent("m_tutorial_complete_03_04_ifpopupOpen");
        co_await CloseCatInfoPopupIfOpen();
        LogEvent("m_tutorial_complete_03_05_ifpopupClose");
    }

    // 4-7. The cat's wish: the fourth invite condition (the fishing spot's level).
    if (SaveData* data = Save()) data->canShowInviteCondition = true;
    // The permission to show conditions is set just before this, so it already holds when the
    // window opens.
    co_await ShowCatInviteCondition(3, "catTalk.Tutorial.usedFacility",
                                    "m_tutorial_complete_03_06_popupOpen");
    // Fetched only now, because the window exists only after the step above has seen it open.
    Ref<Popup> window(CurrentCatInfoPopup());
    SetPreventClose(window, true);
    co_await WaitForSeconds{2};
    StopPointers();
    // Released before the message, since the step after it needs a window that can be closed.
    SetPreventClose(window, false);
    co_await Message("tutorial.facilityupgrade1");

    // 8-9. The window closed.
    LogEvent("m_tutorial_complete_03_09_clickUpMsg");
    co_await CloseCatInfoPopupIfOpen();
    LogEvent("m_tutorial_complete_03_10_openPopup");
    StopPointers();
    co_await WaitForSeconds{1};

    // 10-19. The spot's window, its upgrade button to level 10, its bonus, and closed again.
    co_await UpgradeFishingSpotToTen();

    // 20. Done.
    LogEvent("m_tutorial_complete_03_22_closeFaPopup");
    StopPointers();
    // Adds this stage's bit to the progress, for example 15 to 31, after which the cat house stage
    // begins.
    FinishStage(TutorialProgress::FacilityUpgrade);
    LogEvent("m_tutorial_complete_03_23_finish");
}

// Goes by the spot's level and not by counted taps: it waits for level 2, then for level 10. A
// spot that is already at 10 passes the first wait at once and skips the second.
Routine TutorialManager::UpgradeFishingSpotToTen() {
    Transform* spot = HighlightFacility(TutorialNames::FishingSpot, true);
    CameraTo(spot);
    if (SaveData* data = Save()) data->canOpenFacilityInfoPopup = true;
    // Any facility's window ends this wait, not just the fishing spot's, hence the check of its
    // type below.
    co_await WaitUntil([this] { return IsFacilityPopupOpen(); });
    LogEvent("m_tutorial_complete_03_11_openfaPopup");
    StopPointers();
    // Only a normal facility window has the parts the steps point at; without one they skip their
    // pointer (the fishing spot's window is one).
    Ref<NormalFacilityPopup> window(dynamic_cast<NormalFacilityPopup*>(CurrentFacilityPopup()));
    // The stage carries on after this error. The empty reference turns the lock and the pointers
    // into no-ops, while the level waits still end once the spot is upgraded through its own
    // window.
    if (!window) Log::Error("TutorialFacilityUpgrade: the open facility window is not the fishing spot's");
    SetPreventClose(window, true);
    co_await WaitForSeconds{1};

    // Looks the button up at each call, so each pointer goes to the one that is active at that
    // moment. It gives null when the window is of another kind or has gone.
    auto upgradeButton = [window] {
        return window && window->UpgradeListMain
                   ? FirstActiveNamed(window->UpgradeListMain->transform(), TutorialNames::UpgradeButton)
                   : nullptr;
    };
    MessageAlongside(Locale::Get("tutorial.facilityupgrade2"));
    // Opened before the wait below, which can end only through an upgrade.
    if (SaveData* data = Save()) data->canUpgradeFacility = true;
    PointAtUIObject(upgradeButton(), true);
    co_await WaitforFacilityUpgrade(TutorialNames::FishingSpot, 2);

    LogEvent("m_tutorial_complete_03_13_clickUpBtn");
    StopPointers();
    MessageAlongside(Locale::Get("tutorial.facilityupgrade3"));
    if (Highlighter* h = Pointers(); h && window && window->goldText)
        h->CircleScreenPointTransform(window->goldText->transform(), -1);
    // The player can keep upgrading during these seconds, so the level is read again afterwards.
    co_await WaitForSeconds{3};

    StopPointers();
    // At level 7 the message names 10 as the goal and the wait runs until 10; at level 10 both are
    // skipped and the bonus comes next.
    if (FacilityLevel(TutorialNames::FishingSpot) < FishingSpotGoalLevel) {
        MessageAlongside(Locale::Get("tutorial.facilityupgrade4", FishingSpotGoalLevel));
        PointAtUIObject(upgradeButton(), true);
        co_await WaitforFacilityUpgrade(TutorialNames::FishingSpot, FishingSpotGoalLevel);
    }
    LogEvent("m_tutorial_complete_03_18_up10");
    StopPointers();
    co_await WaitForSeconds{2};
    co_await Message("tutorial.facilityupgrade5");
    LogEvent("m_tutorial_complete_03_19_clickMsg");
    MessageAlongside(Locale::Get("tutorial.facilityupgrade6"));
    if (Highlighter* h = Pointers(); h && window && window->levelBonusObject)
        h->CircleScreenPointPosition(window->levelBonusObject->transform()->position(), -1);
    co_await WaitForSeconds{3};

    StopPointers();
    // The lock has to go before the close button is pointed at, or the player would be shown a
    // button that does not work.
    SetPreventClose(window, false);
    co_await WaitForSeconds{1};
    // The window open now (the remembered one, or whichever the player has) is closed.
    Routine close = HighlightCloseButton(Ref<Popup>(CurrentFacilityPopup()), true);
    co_await close;
    // The stage is not finished while a facility window is open; if none is open, this passes at
    // once.
    co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
}

// ---- the cat house ------------------------------------------------------------------------------

Routine TutorialManager::TutorialCatHouseBuild() {
    // 1-3.
    HudPort::Get().ShowTopUI(true, 1);
    Log::Warning("TutorialCatHouseBuild");
    co_await WaitForSeconds{2};
    // Facility windows stay shut for the whole of this stage. TutorialCatHouseUpgrade opens them
    // again, as it needs the cat house's own window.
    if (SaveData* data = Save()) data->canOpenFacilityInfoPopup = false;
    co_await WaitForSeconds{1};
    LogEvent("m_tutorial_complete_04_01_waitMsg");
    co_await Message("tutorial.cathousebuild0");

    // 4-7. The cat's wish: the third invite condition (a house).
    LogEvent("m_tutorial_complete_04_02_MsgClicked");
    // Row 2 is the third condition, as rows count from 0.
    co_await ShowCatInviteCondition(2, "catTalk.Tutorial.beforeHouse",
                                    "m_tutorial_complete_04_03_catClicked");
    Ref<Popup> window(CurrentCatInfoPopup());
    // Locked for the three seconds the condition is circled, then released before the two messages
    // so that the window can be closed after them.
    SetPreventClose(window, true);
    LogEvent("m_tutorial_complete_04_04_showCondition");
    co_await WaitForSeconds{3};
    LogEvent("m_tutorial_complete_04_05_stopHighlight");
    StopPointers();
    SetPreventClose(window, false);
    co_await Message("tutorial.cathousebuild1");
    LogEvent("m_tutorial_complete_04_06_waitMsg");
    co_await Message("tutorial.cathousebuild2");

    // 8-9.
    LogEvent("m_tutorial_complete_04_07_waitMsg");
    co_await CloseCatInfoPopupIfOpen();
    LogEvent("m_tutorial_complete_04_08_popupClose");

    // 10-14. The sign over the cat house, its unlock window, built.
    co_await CatHouseBuildUnlock();
    // FinishStage is not called here, because CatHouseBuildUnlock has already written the bit. All
    // that is left is to start the stage that the new progress leads to.
    if (SaveData* data = Save()) StartTutorial(data->tutorialProgress);
}

Routine TutorialManager::CatHouseBuildUnlock() {
    StopPointers();
    if (FacilityManager::HasInstance())
        FacilityManager::Instance()->ShowUnlockableFacility(TutorialNames::CatHouse);
    if (UnlockFacilityUI* sign = UnlockFacilityUI::HasInstance() ? UnlockFacilityUI::Instance() : nullptr) {
        Transform* target = sign->button ? sign->button->transform() : sign->transform();
        PointAtUIObject(target, true);
        if (sign->facility) CameraTo(sign->facility->transform());
    } else {
        Log::Error("TutorialCatHouseBuild: the HUD has no unlock sign");
    }
    co_await WaitUntil([this] { return IsFacilityUnlockPopupOpen(); });
    LogEvent("m_tutorial_complete_04_09_openUnlock");
    StopPointers();
    Ref<Popup> unlock(CurrentFacilityUnlockPopup());
    Routine point = HighlightUIByName(unlock, TutorialNames::UnlockWindowButton, true);
    co_await point;
    SetPreventClose(unlock, true);
    co_await WaitUntil([] { return FacilityLevel(TutorialNames::CatHouse) >= 1; });

    LogEvent("m_tutorial_complete_04_10_clickUnlock");
    StopPointers();
    if (unlock) {
        unlock->preventClose = false;
        unlock->Close();
    }
    IslandFacilitiesPort::Get().HideNextUnlockable();
    // The bit is written before the last wait: a relaunch in it goes on with the next stage.
    Progress::SetTutorialComplete(TutorialProgress::CatHouseBuild);
    SaveService::Mark(SaveReason::tutorialStage);
    SaveService::CommitMarked(SaveReason::tutorialStage);
    LogEvent("m_tutorial_complete_04_11_finish");
    LogEvent("m_tutorial_complete_04_cathousebuild");
    co_await WaitForSeconds{facilityUnlockDuration - 1};
}

// The room count alone decides when the stage is over. A house that already has a room skips the
// loop and its message, and each pass that ends without a room starts over from the message.
Routine TutorialManager::TutorialCatHouseUpgrade() {
    HudPort::Get().ShowTopUI(true, 1);
    Log::Warning("TutorialCatHouseUpgrade");
    if (SaveData* data = Save()) data->canOpenFacilityInfoPopup = true;
    while (CatHouseRooms() < 1) {
        // 3-4. The cat house pointed at until a facility window opens.
        co_await Message("tutorial.cathouseupgrade0");
        CameraTo(HighlightFacility(TutorialNames::CatHouse, true));
        co_await WaitUntil([this] { return IsFacilityPopupOpen(); });
        StopPointers();
        // 5. Another facility's window: once it is closed, the message again.
        Ref<CatHouseFacilityPopup> house(dynamic_cast<CatHouseFacilityPopup*>(CurrentFacilityPopup()));
        // The player opened another facility's window. It is never locked, so it can be closed
        // freely, and the loop then begins again.
        if (!house) {
            co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
            co_await NextFrame{};
            continue;
        }
        // 6. Its room button until the room is bought.
        house->preventClose = true;
        // With no active room button this is null: the log says "none", no pointer is shown, and
        // the wait below still ends when a room is bought by any means.
        Transform* button =
            house->UpgradeList_catRoom
                ? FirstActiveNamed(house->UpgradeList_catRoom->transform(), TutorialNames::CatHouseRoomButton)
                : nullptr;
        Log::Warning(
            Format("cathouse button: {0}", button ? button->gameObject()->name() : std::string("none")));
        PointAtUIObject(button, true);
        co_await WaitUntil([] { return CatHouseRooms() >= 1; });
        // 7. Released, and its close button shown.
        if (house) house->preventClose = false;
        StopPointers();
        // The window may have closed in the meantime, in which case nothing is pointed at and the
        // wait below passes at once.
        if (Transform* close = house ? FirstActiveNamed(house->transform(), "CloseButton") : nullptr)
            if (Highlighter* h = Pointers()) {
                h->CircleScreenPointPosition(close->position(), -1);
                h->FingerScreenPointPosition(close->position(), -1);
            }
        co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
        // The next test of the loop's condition finds at least one room and leaves the loop.
        co_await NextFrame{};
    }
    StopPointers();
    FinishStage(TutorialProgress::CatHouseUpgrade);
    LogEvent("m_tutorial_complete_05_cathouseupgrade");
}

// ---- the invitation and the name ----------------------------------------------------------------

Routine TutorialManager::TutorialInviteCat() {
    HudPort::Get().ShowTopUI(true, 1);
    Log::Warning("TutorialInviteCat");
    if (SaveData* data = Save()) data->canOpenCatInfoPopup = false;
    firstTimeInvite = false;
    firstTimeInviteEvent = false;
    co_await WaitForSeconds{2};
    co_await Message("tutorial.invitecat0");

    // 3-4. The cat's window and its invite button, until the cat is invited.
    co_await InviteTheTutorialCat();

    // 5. Written at once; then the invite's camera sequence ends.
    Progress::SetTutorialComplete(TutorialProgress::InviteCat);
    SaveService::Commit(SaveReason::tutorialStage);
    StopPointers();
    co_await WaitUntil([this] { return firstTimeInviteEvent; });
    co_await NextFrame{};
    co_await WaitUntil([this] { return !cam || !cam->onEventSequence; });

    // 6.
    if (SaveData* data = Save()) StartTutorial(data->tutorialProgress);
    LogEvent("m_tutorial_complete_06_invitecat");
}

Routine TutorialManager::InviteTheTutorialCat() {
    // The invite is recognised by its flag or by the cat already being a resident, so the loop
    // also ends for a cat whose data says so without the flag.
    auto invited = [this] {
        Cat* cat = CatOf(TutorialCat());
        return firstTimeInvite || (cat && cat->data && cat->data->type == CatType::resident);
    };
    while (!invited()) {
        if (SaveData* data = Save()) data->canOpenCatInfoPopup = true;
        // Being invited ends this wait too, and it is tested again right after, so that no step
        // below looks for a window that is not needed any more.
        co_await PointAtTutorialCatUntil([this, invited] { return IsCatInfoPopupOpen() || invited(); });
        if (invited()) break;
        StopPointers();
        TutorialTalk("catTalk.Tutorial.beforeInvite");
        Ref<Popup> window(CurrentCatInfoPopup());
        // Locked only when the invite can happen: an unmet condition would keep the window shut
        // for good. Then the unmet row is shown and the window stays free.
        const int unmet = FirstUnmetInviteCondition();
        // With rows met and unmet the value is 1: row 1 is circled and the window stays unlocked.
        // Once the player closes it, the loop starts over and reads the conditions afresh, so one
        // fulfilled in the meantime lets the invite go ahead.
        if (unmet >= 0) {
            Log::Error(Format(
                "TutorialInviteCat: the invite condition {0} is not met; the window is left free", unmet));
            Routine circle = HighlightInviteCondition(unmet);
            co_await circle;
            co_await WaitUntil([this, invited] { return !IsCatInfoPopupOpen() || invited(); });
            StopPointers();
            co_await NextFrame{};
            continue;
        }
        SetPreventClose(window, true);
        PointAtUIObject(
            window ? FirstActiveNamed(window->transform(), TutorialNames::CatWindowInviteButton) : nullptr,
            true);
        // Either outcome ends the wait. The loop's condition then tells them apart: an invited cat
        // leaves the loop, a window that is merely gone sends the player back to the cat.
        co_await WaitUntil([this, invited] { return invited() || !IsCatInfoPopupOpen(); });
        // The invite releases and closes the window itself; a window gone otherwise starts over.
        SetPreventClose(window, false);
        StopPointers();
        co_await NextFrame{};
    }
}

Routine TutorialManager::TutorialNameEdit() {
    HudPort::Get().ShowTopUI(true, 1);
    // The line below uses the tutorial cat without a null check, so this wait must come first.
    co_await WaitForTutorialCat();
    CameraTo(TutorialCat()->transform());
    Log::Warning("TutorialNameEdit");
    if (SaveData* data = Save()) {
        // Both kinds of window are kept shut while the messages and the name window are up, and
        // allowed again after the naming.
        data->canOpenCatInfoPopup = false;
        data->canOpenFacilityInfoPopup = false;
    }
    co_await WaitForSeconds{2};
    co_await Message("tutorial.nameedit0");
    co_await Message("tutorial.nameedit1");

    // 3. The name window, free of charge right after the invite.
    Cat* named = CatOf(TutorialCat());
    Ref<Popup> nameWindow;
    // With no popup manager or no cat the reference stays empty. The error is logged, the wait
    // below passes at once, and the stage goes on without a name window.
    if (PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
        popups && named)
        nameWindow = Ref<Popup>(NameEditPopup::Open(named->data, true));
    if (!nameWindow) Log::Error("TutorialNameEdit: the name window did not open");
    // The reference turns empty when the window is gone, so closing it is what ends the wait; the
    // name itself is not looked at.
    auto nameGiven = [nameWindow] { return !nameWindow; };
    co_await WaitUntil(nameGiven);

    // 4-7. The cat's window with its new name, then closed.
    if (SaveData* data = Save()) {
        // The cat's window must be allowed again here, or the pointing below would wait for a
        // window that cannot open.
        data->canOpenFacilityInfoPopup = true;
        data->canOpenCatInfoPopup = true;
    }
    co_await PointAtTutorialCatUntil([this] { return IsCatInfoPopupOpen(); });
    StopPointers();
    Routine circle =
        HighlightUIByName(Ref<Popup>(CurrentCatInfoPopup()), TutorialNames::CatWindowNameText, false);
    co_await circle;
    TutorialTalk("catTalk.Tutorial.afterInvite");
    co_await WaitForSeconds{2};
    co_await CloseCatInfoPopupIfOpen();

    // 8.
    StopPointers();
    // Takes the progress from 255 to 511, and the closing words follow.
    FinishStage(TutorialProgress::NameEdit);
    LogEvent("m_tutorial_complete_07_nameedit");
}

Routine TutorialManager::TutorialComplete() {
    Log::Warning("TutorialComplete");
    co_await WaitForSeconds{2};
    // Each message is awaited, so the next one appears only after the player has clicked the one
    // before, and the tutorial is completed after the last.
    for (const char* key :
         {"tutorial.complete0", "tutorial.complete1", "tutorial.complete2", "tutorial.complete3"})
        co_await Message(key);
    CompleteTutorial();
}
