// The mini tutorials a quest's open action starts once the first-run tutorial is over: the frame
// they share (started, marked running, finished) and the routines of the quest window, the second
// facility, its upgrade, the second cat's invitation, the favourite cat and the daily quests.
#include <algorithm>
#include <memory>
#include <string>

#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_list_item.h"
#include "cats/cat_select_popup.h"
#include "cats/cats_popup.h"
#include "cats/favorite_cat_list.h"
#include "facilities/cat_house_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/invite_condition.h"
#include "facilities/marina_popup.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/quest_popup.h"
#include "records/marina_slot_data.h"
#include "records/quest_status.h"
#include "tutorial/awaited_mini_tutorials.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_names.h"

using namespace engine;

namespace {

// Leads the player through one task after the first-run tutorial by repeating a small pattern:
// point at a control, wait until the save or the open windows show that it was used, then take the
// pointers off. StartMiniTutorial starts a routine and keeps its handle; the routine sets the
// shared running mark and ends through FinishMiniTutorial, or through EndMiniTutorial when it
// can't go on. Windows can vanish during a wait, so they are held as Ref and tested again
// afterwards. A window locked with preventClose has to be released on the way out.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// Without a save or a main quest the phase is None, which a wait for WaitForReward treats as not
// there yet.
QuestPhase MainQuestPhase() {
    SaveData* data = PlayData::Data();
    return data && data->mainQuest ? data->mainQuest->questPhase : QuestPhase::None;
}

Facility* FindFacility(const std::string& key) {
    return FacilityManager::HasInstance() ? FacilityManager::Instance()->FindFacility(key) : nullptr;
}

// A missing facility counts as level 0, so tests such as "built" (above 0) or "goal reached" (10
// or more) stay false for it.
int LevelOf(const Ref<Facility>& facility) {
    return facility && facility->data ? facility->data->level : 0;
}

// Without a facility manager this is 0, which the invitation reads as a full cat house.
int EmptyRooms() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance()->EmptyCatHouseRoomCount() : 0;
}

bool HasResident(const std::string& catKey) {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    // Compares the kind's key, so any resident of that kind counts as invited. Empty entries in
    // the list are passed over.
    return std::any_of(data->residentCatDatas.begin(), data->residentCatDatas.end(),
                       [&catKey](const auto& cat) { return cat && cat->key == catKey; });
}

CatVisitPhase FirstVisitPhase() {
    SaveData* data = PlayData::Data();
    // Looks at the first visit alone, the counterpart of the first marina slot whose button the
    // boat steps watch.
    return data && !data->catVisits.empty() && data->catVisits.front() ? data->catVisits.front()->phase
                                                                       : CatVisitPhase::None;
}

// How long a press on the marina's visit button may take to start the visit.
constexpr double VisitAnswerSeconds = 1.0;

// An alert over the windows (a refusal, a missing connection).
bool AlertShown() {
    return FindObjectOfType<DialogPopup>() != nullptr;
}

// The HUD's button, found by name when the step runs.
Transform* HudButton(const char* what) {
    const char* name = TutorialNames::HudButton(what);
    GameObject* button = name ? GameObject::Find(name) : nullptr;
    // A button that exists but is hidden counts as missing, so no circle is drawn around something
    // the player can't press.
    if (!button || !button->activeInHierarchy()) {
        Log::Error(Format("mini tutorial: the HUD has no {0} button", std::string(what)));
        return nullptr;
    }
    return button->transform();
}

}  // namespace

// ---- the frame ----------------------------------------------------------------------------------

bool TutorialManager::IsMiniTutorialRunning(MiniTutorial tutorial) const {
    // Asks the routine handles and not currentMiniTutorial, because the single mark can't tell
    // which of several overlapping routines are alive.
    return std::any_of(miniTutorialRoutines_.begin(), miniTutorialRoutines_.end(),
                       [tutorial](const auto& r) { return r.first == tutorial && r.second.IsRunning(); });
}

void TutorialManager::StartMiniTutorial(MiniTutorial tutorial) {
    // Handles of routines that were stopped from outside are still in the list, since those never
    // reached EndMiniTutorial. They are dropped before the new one is added.
    std::erase_if(miniTutorialRoutines_, [](const auto& r) { return !r.second.IsRunning(); });
    if (IsMiniTutorialRunning(tutorial)) {
        Log::Warning(Format("StartMiniTutorial: {0} runs already", Enums::Name(tutorial)));
        return;
    }
    RoutineHandle handle;
    switch (tutorial) {
        case MiniTutorial::Quest:
            handle = StartRoutine(MiniTutorialQuest());
            break;
        case MiniTutorial::FacilityBuild02:
            handle = StartRoutine(MiniTutorialFacilityBuild02());
            break;
        case MiniTutorial::FacilityUpgrade02:
            handle = StartRoutine(MiniTutorialFacilityUpgrade02());
            break;
        case MiniTutorial::InviteCat02:
            handle = StartRoutine(MiniTutorialInviteCat02());
            break;
        case MiniTutorial::FavoriteCat:
            handle = StartRoutine(MiniTutorialFavoriteCat());
            break;
        case MiniTutorial::DailyQuest:
            handle = StartRoutine(MinitutorialDailyQuest());
            break;
        default:
            // The other groups get their turn first. A value they don't know is either a feature
            // still awaited, which is a warning, or an unsupported value, which is an error and
            // prints its number when it has no name.
            if (StartCatOrWorkshopMiniTutorial(tutorial, handle)) break;
            if (const char* feature = AwaitedFeatureOf(tutorial))
                Log::Warning(Format("StartMiniTutorial: {0} waits for {1}", Enums::Name(tutorial),
                                    std::string(feature)));
            else
                Log::Error(Format("StartMiniTutorial: not supported mini tutorial: {0}",
                                  Enums::Name(tutorial).empty() ? std::to_string(static_cast<int>(tutorial))
                                                                : Enums::Name(tutorial)));
            return;
    }
    // The routine's first step has already run inside StartRoutine. One that ended there, such as
    // FavoriteCat when it is complete already, must not be stored: its own clean-up would have
    // come before this entry existed.
    if (handle.IsRunning()) miniTutorialRoutines_.emplace_back(tutorial, handle);
}

void TutorialManager::MarkMiniTutorialRunning(MiniTutorial tutorial) {
    currentMiniTutorial = tutorial;
}

void TutorialManager::EndMiniTutorial(MiniTutorial tutorial) {
    // Called from inside the routine itself, so the value stops counting as running while the
    // routine still has its last lines to go. Completion is not written here, which leaves an
    // early end free to be started again.
    std::erase_if(miniTutorialRoutines_, [tutorial](const auto& r) { return r.first == tutorial; });
    // The mini tutorials share one running mark: the last one started owns it and the first to end
    // clears it, even while another still runs.
    currentMiniTutorial = MiniTutorial::None;
}

void TutorialManager::FinishMiniTutorial(MiniTutorial tutorial) {
    StopPointers();
    Progress::SetMiniTutorialComplete(tutorial);
    EndMiniTutorial(tutorial);
}

// ---- shared steps -------------------------------------------------------------------------------

Routine TutorialManager::CircleQuestButtonUntilOpen() {
    // A missing button costs the circle and not the step, as the wait below also ends when the
    // player opens the window another way. The circle is left on at the end; ClaimMainQuestReward
    // takes it off first thing.
    if (Highlighter* h = Pointers(); h && HudButton("quest"))
        h->CircleScreenPointTransform(HudButton("quest"), -1);
    co_await WaitUntil([this] { return IsQuestPopupOpen(); });
}

// The quest window's claim button until the reward is taken (or the window closed); then the quest
// and reward windows closed.
Routine TutorialManager::ClaimMainQuestReward() {
    StopPointers();
    QuestPopup* quests = CurrentQuestPopup();
    Transform* claim = nullptr;
    if (quests && quests->mainQuestItem)
        claim = FirstActiveNamed(quests->mainQuestItem->transform(), TutorialNames::QuestRewardButton);
    if (claim)
        PointAtUIObject(claim, true);
    else
        Log::Error("mini tutorial: the quest window shows no claim button");
    // Claimed once the phase moves on or the next quest of the chain has taken the record's place
    // (it may wait for its own reward at once).
    SaveData* save = PlayData::Data();
    // Kept to compare addresses and never read through, because the record may be replaced while
    // the routine waits.
    const QuestStatus* claimed = save ? save->mainQuest.get() : nullptr;
    co_await WaitUntil([this, claimed] {
        SaveData* data = PlayData::Data();
        const bool moved = !data || data->mainQuest.get() != claimed;
        // Three ways out: another record in the save, a phase other than WaitForReward, or a
        // closed quest window. The last one holds without a claim too, and the callers then go on
        // to finish.
        return moved || MainQuestPhase() != QuestPhase::WaitForReward || !IsQuestPopupOpen();
    });
    StopPointers();
    if (QuestPopup* open = CurrentQuestPopup()) open->Close();
    if (PopupManager* popups = Popups(); popups && popups->CurrentRewardPopup)
        popups->CurrentRewardPopup->Close();
    // The callers write their completion after this second, not at the moment of the claim.
    co_await WaitForSeconds{1};
}

// ---- Quest --------------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialQuest() {
    MarkMiniTutorialRunning(MiniTutorial::Quest);
    if (Highlighter* h = Pointers(); h && HudButton("quest"))
        h->CircleScreenPointTransform(HudButton("quest"), -1);
    // The second condition covers a quest that is done already or gets done meanwhile: the player
    // then need not open the window for the routine to go on.
    co_await WaitUntil(
        [this] { return IsQuestPopupOpen() || MainQuestPhase() == QuestPhase::WaitForReward; });
    StopPointers();
    // The phase is read after the wait, so a quest completed in the meantime skips the boat. In
    // phase Started the visit comes first; in WaitForReward the routine goes straight to the
    // claim.
    if (MainQuestPhase() <= QuestPhase::Started) {
        // Not done yet: a boat visit from the marina, then back to the quest window.
        co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
        co_await MarinaVisitSteps();
        StopPointers();
    }
    co_await CircleQuestButtonUntilOpen();
    co_await ClaimMainQuestReward();
    FinishMiniTutorial(MiniTutorial::Quest);
}

Routine TutorialManager::MarinaVisitSteps() {
    // One pass is one attempt at sending a boat. A refused visit leads to another pass with the
    // marina looked up and pointed at again; a visit under way ends in the co_return at the
    // bottom.
    while (true) {
        Ref<Facility> marina(FacilityManager::HasInstance() ? FacilityManager::Instance()->Marina()
                                                            : nullptr);
        if (marina) {
            PointAt(marina->transform());
            CameraTo(marina->transform());
        } else {
            Log::Error("MiniTutorialQuest: the island has no marina");
        }
        // The cast makes other facilities' windows not count, so the player may open and close
        // those without disturbing the step.
        co_await WaitUntil(
            [this] { return dynamic_cast<MarinaFacilityPopup*>(CurrentFacilityPopup()) != nullptr; });
        StopPointers();
        Ref<MarinaFacilityPopup> window(dynamic_cast<MarinaFacilityPopup*>(CurrentFacilityPopup()));
        // Locked while the visit button is pointed at. Both outcomes below unlock it: the refusal
        // before the player is asked to close it, the success before the close button is shown.
        window->preventClose = true;
        window->EnableChangeFacilityButton(false);
        co_await WaitForSeconds{0.1f};
        Routine point = HighlightUIByName(Ref<Popup>(window.get()), TutorialNames::MarinaVisitButton, true);
        co_await point;
        // A press on the visit button that starts no visit within a second is a refusal.
        auto pressedAt = std::make_shared<double>(-1.0);
        if (!window->marinaSlots.empty() && window->marinaSlots.front() &&
            window->marinaSlots.front()->actionButton)
            window->marinaSlots.front()->actionButton->onClick.AddListener(
                [pressedAt] { *pressedAt = Time::time(); });
        auto sent = [] { return FirstVisitPhase() == CatVisitPhase::OnGoing; };
        auto sentOrRefused = [window, pressedAt] {
            // With a press at 12.0 s, 12.9 s is still in time and 13.1 s is a refusal. Each new
            // press overwrites the moment, so the second is counted from the latest one.
            const bool refused = *pressedAt >= 0 && Time::time() - *pressedAt > VisitAnswerSeconds;
            return FirstVisitPhase() == CatVisitPhase::OnGoing || !window || AlertShown() || refused;
        };
        co_await WaitUntil(sentOrRefused);
        // The wait ends for success and refusal alike, so the visit itself is asked about again
        // here.
        if (!sent()) {
            // The marina refused the visit: the window is free again, and once the player has
            // closed it (or sent a boat after all) the steps go on.
            Log::Warning("MiniTutorialQuest: no visit started; the marina window is released");
            if (window) window->preventClose = false;
            StopPointers();
            // A boat sent late, after the second ran out, is still accepted: the steps then fall
            // through to the closing part and no new attempt is made.
            co_await WaitUntil([this, sent] { return sent() || !IsFacilityPopupOpen(); });
            if (!sent()) {
                co_await NextFrame{};
                continue;
            }
        }
        StopPointers();
        if (window) window->preventClose = false;
        Routine close = HighlightCloseButton(Ref<Popup>(CurrentFacilityPopup()), true);
        co_await close;
        co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
        co_return;
    }
}

// ---- FacilityBuild02 ----------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialFacilityBuild02() {
    MarkMiniTutorialRunning(MiniTutorial::FacilityBuild02);
    co_await WaitUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Quest); });
    Ref<Facility> scratcher(FindFacility(TutorialNames::Scratcher));
    auto built = [scratcher] { return LevelOf(scratcher) > 0; };
    if (!built()) {
        if (Highlighter* h = Pointers(); h && HudButton("quest"))
            h->CircleScreenPointTransform(HudButton("quest"), -1);
        auto questOpen = [this, built] {
            return IsQuestPopupOpen() || MainQuestPhase() == QuestPhase::WaitForReward || built();
        };
        co_await WaitUntil(questOpen);
        StopPointers();
    }
    if (!built()) {
        auto questClosed = [this, built] { return !IsQuestPopupOpen() || built(); };
        co_await WaitUntil(questClosed);
        // The sign over the next facility to build, a screen element of the HUD.
        if (UnlockFacilityUI* sign =
                UnlockFacilityUI::HasInstance() ? UnlockFacilityUI::Instance() : nullptr) {
            PointAtUIObject(sign->button ? sign->button->transform() : sign->transform(), true);
            if (sign->facility) CameraTo(sign->facility->transform());
        }
        auto windowOpen = [this, built] {
            return IsFacilityPopupOpen() || IsFacilityUnlockPopupOpen() || built();
        };
        co_await WaitUntil(windowOpen);
        StopPointers();
        co_await WaitUntil(built);
    }
    co_await CircleQuestButtonUntilOpen();
    co_await ClaimMainQuestReward();
    FinishMiniTutorial(MiniTutorial::FacilityBuild02);
}

// ---- FacilityUpgrade02 --------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialFacilityUpgrade02() {
    MarkMiniTutorialRunning(MiniTutorial::FacilityUpgrade02);
    if (Highlighter* h = Pointers(); h && HudButton("quest"))
        h->CircleScreenPointTransform(HudButton("quest"), -1);
    co_await WaitUntil(
        [this] { return IsQuestPopupOpen() || MainQuestPhase() == QuestPhase::WaitForReward; });
    StopPointers();
    Ref<Facility> scratcher(FindFacility(TutorialNames::Scratcher));
    constexpr int Goal = 10;
    auto reached = [scratcher] { return LevelOf(scratcher) >= Goal; };
    // One pass is one visit to the scratcher's window. If the player closes it at level 8, the
    // goal of 10 is not reached and the facility is pointed at again; at level 10 on arrival the
    // body is skipped.
    while (!reached()) {
        co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
        // Nothing can be pointed at here. Waiting, where another pass would do the same again,
        // keeps the error to a single line.
        if (!scratcher) {
            Log::Error("MiniTutorialFacilityUpgrade02: the island has no scratcher");
            co_await WaitUntil(reached);
            break;
        }
        CameraTo(HighlightFacility(TutorialNames::Scratcher, true));
        auto itsWindow = [this, scratcher] {
            FacilityBasePopup* open = CurrentFacilityPopup();
            // Compares the facility and not just the window type, because other facilities may use
            // the same kind of window.
            return open && scratcher && open->GetFacility() == scratcher.get();
        };
        co_await WaitUntil(itsWindow);
        StopPointers();
        if (auto* window = dynamic_cast<NormalFacilityPopup*>(CurrentFacilityPopup())) {
            window->EnableChangeFacilityButton(false);
            Transform* button =
                window->UpgradeListMain
                    ? FirstActiveNamed(window->UpgradeListMain->transform(), TutorialNames::UpgradeButton)
                    : nullptr;
            Log::Warning(Format("button: {0}", button ? button->gameObject()->name() : std::string("none")));
            PointAtUIObject(button, true);
        }
        auto upgradedOrClosed = [this, reached] { return reached() || !IsFacilityPopupOpen(); };
        co_await WaitUntil(upgradedOrClosed);
        StopPointers();
        // Puts a frame between two passes, so the next one sees the windows as they are after the
        // close.
        co_await NextFrame{};
    }
    StopPointers();
    // Reaching the goal ends the loop with the window usually still open. The quest button's turn
    // comes after the player has closed it.
    co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
    co_await CircleQuestButtonUntilOpen();
    co_await ClaimMainQuestReward();
    FinishMiniTutorial(MiniTutorial::FacilityUpgrade02);
}

// ---- InviteCat02 --------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialInviteCat02() {
    MarkMiniTutorialRunning(MiniTutorial::InviteCat02);
    if (Highlighter* h = Pointers(); h && HudButton("quest"))
        h->CircleScreenPointTransform(HudButton("quest"), -1);
    // Waits for the quest window to be closed, not opened: the next steps need the view or the
    // HUD. If it is closed already, the circle comes off again at once.
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    StopPointers();
    const std::string catKey = TutorialNames::InviteCat02Kind;
    // The steps are chosen anew on each pass from the save, so they may return early at any point.
    // With no empty room the cat house comes first; once a room is added, the next pass finds one
    // and goes to the cat list.
    while (!HasResident(catKey)) {
        if (EmptyRooms() <= 0)
            co_await InviteCat02CatHouseRoom(catKey);
        else
            co_await InviteCat02FromTheCatList(catKey);
        // Takes off whatever the steps left on when they returned early.
        StopPointers();
        co_await NextFrame{};
    }
    FinishMiniTutorial(MiniTutorial::InviteCat02);
}

// A full cat house: its room button, then its close button.
Routine TutorialManager::InviteCat02CatHouseRoom(std::string) {
    HighlightFacility(TutorialNames::CatHouse, true);
    co_await WaitUntil([this] { return IsFacilityPopupOpen(); });
    StopPointers();
    Ref<CatHouseFacilityPopup> house(dynamic_cast<CatHouseFacilityPopup*>(CurrentFacilityPopup()));
    // The wait accepts the window of any facility. A different one is left to the player to close,
    // and the caller then points at the cat house again.
    if (!house) {
        co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
        co_return;
    }
    house->EnableChangeFacilityButton(false);
    Transform* button = house->UpgradeList_catRoom ? FirstActiveNamed(house->UpgradeList_catRoom->transform(),
                                                                      TutorialNames::CatHouseRoomButton)
                                                   : nullptr;
    Log::Warning(Format("cathouse button: {0}", button ? button->gameObject()->name() : std::string("none")));
    PointAtUIObject(button, true);
    co_await WaitUntil([this] { return EmptyRooms() > 0 || !IsFacilityPopupOpen(); });
    StopPointers();
    // Closed without a new room: back to the caller, whose next pass starts over from the cat
    // house.
    if (EmptyRooms() <= 0 || !house) co_return;
    if (Transform* close = FirstActiveNamed(house->transform(), "CloseButton"))
        if (Highlighter* h = Pointers()) {
            h->CircleScreenPointPosition(close->position(), -1);
            h->FingerScreenPointPosition(close->position(), -1);
        }
    co_await WaitUntil([this] { return !IsFacilityPopupOpen(); });
}

// The cat list, its all-cats tab, the cat's row, its window and its invite button.
Routine TutorialManager::InviteCat02FromTheCatList(std::string catKey) {
    if (Highlighter* h = Pointers(); h && HudButton("cats"))
        h->CircleScreenPointTransform(HudButton("cats"), -1);
    co_await WaitUntil([] { return Popups() && CatsPopup::IsOpen(); });
    StopPointers();
    Ref<CatsPopup> list(Popups()->CurrentCatsPopup.get());
    // Locked until the cat's own window is open, so that the tab and the row stay there while they
    // are pointed at.
    list->preventClose = true;
    Routine tab = HighlightUIByName(Ref<Popup>(list.get()), TutorialNames::CatsAllTab, true);
    co_await tab;
    auto allShown = [list] {
        // A list that is gone counts as shown; otherwise the wait could not end once the window
        // was destroyed.
        return !list || (list->AllContainer() && list->AllContainer()->gameObject()->activeInHierarchy());
    };
    co_await WaitUntil(allShown);
    StopPointers();
    CatListItem* row = nullptr;
    // Searched after the tab has been switched, when the container of all cats is active. The
    // first row with the wanted key is taken.
    if (list && list->AllContainer())
        for (CatListItem* item : list->AllContainer()->gameObject()->GetComponentsInChildren<CatListItem>())
            if (item->Data && item->Data->key == catKey) {
                row = item;
                break;
            }
    if (!row) Log::Error(Format("MiniTutorialInviteCat02: the cat list has no row of {0}", catKey));
    PointAtUIObject(row ? row->transform() : nullptr, true);
    auto shown = [catKey] {
        CatInfoPopup* window = Popups() ? CatInfoPopup::Current() : nullptr;
        // The key has to match, so opening another cat's window from the list leaves the pointer
        // on the wanted row.
        return window && window->data && window->data->key == catKey;
    };
    auto windowOrGone = [list, shown] { return shown() || !list; };
    co_await WaitUntil(windowOrGone);
    if (list) list->preventClose = false;
    StopPointers();
    // The list went away before the cat's window opened. Its lock is off by now and the caller
    // starts a new pass.
    if (!shown()) co_return;
    Ref<CatInfoPopup> window(CatInfoPopup::Current());
    // Locked only when the invite can happen; an unmet condition would keep it shut for good.
    const bool met = InviteConditions::IsInviteConditionMet(InviteConditions::GetInviteConditions(catKey));
    if (met) window->preventClose = true;
    PointAtUIObject(window->inviteButton ? window->inviteButton->transform() : nullptr, true);
    auto invitedOrClosed = [catKey, window] { return HasResident(catKey) || !window; };
    co_await WaitUntil(invitedOrClosed);
    if (window) window->preventClose = false;
    // The cat's window closed without the invite (its conditions not met yet): the list is the
    // player's to leave, not locked again, and the steps start over once it is closed.
    if (!HasResident(catKey)) co_await WaitUntil([] { return !Popups() || !CatsPopup::IsOpen(); });
}

// ---- FavoriteCat --------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialFavoriteCat() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::FavoriteCat)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::FavoriteCat);
    if (SaveData* data = PlayData::Data()) data->canAddFavoriteCat = false;
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    Ref<Facility> spot(FindFacility(TutorialNames::FishingSpot));
    if (spot) CameraTo(spot->transform());
    HighlightFacility(TutorialNames::FishingSpot, true);
    co_await NextFrame{};
    auto spotWindow = [this, spot] {
        FacilityBasePopup* open = CurrentFacilityPopup();
        return open && spot && open->GetFacility() == spot.get();
    };
    co_await WaitUntil(spotWindow);
    StopPointers();
    Ref<NormalFacilityPopup> window(dynamic_cast<NormalFacilityPopup*>(CurrentFacilityPopup()));
    if (!window) {
        Log::Error("MiniTutorialFavoriteCat: the fishing spot's window is not a facility window");
        if (SaveData* data = PlayData::Data()) data->canAddFavoriteCat = true;
        EndMiniTutorial(MiniTutorial::FavoriteCat);
        co_return;
    }
    window->preventClose = true;
    window->EnableChangeFacilityButton(false);
    if (Highlighter* h = Pointers(); h && window->FavoriteCatLock())
        h->CircleScreenPointPosition(window->FavoriteCatLock()->position(), -1);
    co_await WaitForSeconds{2};
    co_await FavoriteCatChoice(Ref<GameObject>(window->gameObject()));
    StopPointers();
    if (window) {
        window->preventClose = false;
        window->EnableChangeFacilityButton(true);
    }
    FinishMiniTutorial(MiniTutorial::FavoriteCat);
}

// The slot opened, a cat picked in the choice window and confirmed.
Routine TutorialManager::FavoriteCatChoice(Ref<GameObject> windowObject) {
    StopPointers();
    // Set before UpdateDisplay, so that the redraw already finds adding a favourite allowed.
    if (SaveData* data = PlayData::Data()) data->canAddFavoriteCat = true;
    // This plain pointer is used up to the message and not after it. What is needed beyond that
    // wait is the slot, kept as a Ref.
    auto* window = windowObject ? windowObject->GetComponent<NormalFacilityPopup>() : nullptr;
    if (window) window->UpdateDisplay();
    Ref<FavoriteCatListItem> slot;
    if (window && window->FavoriteCatList())
        for (FavoriteCatListItem* item :
             window->FavoriteCatList()->GetComponentsInChildren<FavoriteCatListItem>()) {
            slot = Ref<FavoriteCatListItem>(item);
            break;
        }
    // The toast closes on a press anywhere, so the slot is made dead for that time; the same press
    // could otherwise open the choice window behind it.
    if (slot) slot->SetInteractable(false);
    co_await Message("tutorial.favoriteCat");
    if (slot) {
        if (Highlighter* h = Pointers()) h->CircleScreenPointTransform(slot->transform(), -1);
        slot->SetInteractable(true);
    } else {
        Log::Error("MiniTutorialFavoriteCat: the window shows no favourite slot");
    }
    co_await WaitUntil([] { return Popups() && CatSelectPopup::IsOpen(); });
    StopPointers();
    Ref<CatSelectPopup> choice(Popups()->CurrentCatSelectPopup.get());
    choice->UpdateCancelButton(false);
    // The first row is circled merely as a suggestion: the wait below accepts whichever cat gets
    // selected.
    if (choice->catList)
        for (CatListItem* row : choice->catList->gameObject()->GetComponentsInChildren<CatListItem>()) {
            if (Highlighter* h = Pointers()) h->CircleScreenPointTransform(row->transform(), -1);
            break;
        }
    auto picked = [choice] { return !choice || choice->selected != nullptr; };
    co_await WaitUntil(picked);
    StopPointers();
    if (choice && choice->ConfirmButton())
        if (Highlighter* h = Pointers())
            h->CircleScreenPointPosition(choice->ConfirmButton()->transform()->position(), -1);
    // Ends when the choice window is closed, however that happens; the saved favourite is not
    // checked here.
    co_await WaitUntil([] { return !Popups() || !CatSelectPopup::IsOpen(); });
}

// ---- DailyQuest ---------------------------------------------------------------------------------

Routine TutorialManager::MinitutorialDailyQuest() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::DailyQuest)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::DailyQuest);
    co_await WaitUntil([this] { return IsQuestPopupOpen(); });
    Ref<QuestPopup> window(CurrentQuestPopup());
    window->preventClose = true;
    Transform* target = nullptr;
    if (Transform* group = window->tutorialDailyQuestItemGroup.get())
        for (QuestItem* row : group->gameObject()->GetComponentsInChildren<QuestItem>()) {
            Transform* guide = FirstActiveNamed(row->transform(), TutorialNames::QuestGuideButton);
            if (guide && guide->gameObject()->activeInHierarchy() && guide->childCount() > 0)
                target = guide->GetChild(0);
            break;
        }
    if (!target) {
        // Ends here, not completed; the lock it took goes with it.
        Log::Error("no guide button!");
        window->preventClose = false;
        EndMiniTutorial(MiniTutorial::DailyQuest);
        co_return;
    }
    PointAtUIObject(target, true);
    auto guideStarted = [window] { return !window || window->tutorialDailyQuestGuideStarted; };
    co_await WaitUntil(guideStarted);
    if (window) {
        window->preventClose = false;
        window->Close();
    }
    FinishMiniTutorial(MiniTutorial::DailyQuest);
}
