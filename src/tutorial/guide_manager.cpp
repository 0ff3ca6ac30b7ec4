/*
 * Leads the player to an action by opening the window it needs, pointing at a button there and
 * waiting until the player is done. StartGuide picks the guide by its type; for advertisements it
 * first draws one of the offers available now, two of which are carried out through
 * GuideWindowsPort. The marina routines wait on shouldEndGuide, which the GuideComplete calls set,
 * StartGuide clears before a guide and the routines clear after it. StartGuide leaves
 * currentGuideType alone, yet end requests are accepted only according to that field.
 */
#include "tutorial/guide_manager.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "quests/quest_manager.h"
#include "world/camera_controller.h"

using engine::GameObject;
using engine::Log;

namespace {

// True for any facility's window, not just the marina's; OpenMarinaWindow tells them apart.
bool FacilityWindowOpen() {
    return PopupManager::HasInstance() && FacilityBasePopup::IsOpen();
}

bool CatWindowOpen() {
    return CatLinksPort::Get().CatInfoPopupCat() != nullptr;
}

// A button under a hidden parent does not count, even if it is switched on itself.
bool Active(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy();
}

// The first active button of the rows whose slot is in `phase`, `first` looked for before `second`
// over all of them.
GameObject* RowButton(MarinaFacilityPopup& window, CatVisitPhase phase,
                      engine::Ref<engine::Button> MarinaSlotItem::*first,
                      engine::Ref<engine::Button> MarinaSlotItem::*second) {
    // The button kind is the outer loop, so a preferred button in a later row beats the other kind
    // in an earlier one. If row 1 shows only `second` and row 2 shows `first`, row 2's button is
    // returned.
    for (auto member : {first, second})
        for (const auto& row : window.marinaSlots) {
            // Empty or hidden rows and rows without data are passed over before their phase is
            // read.
            if (!row || !row->gameObject()->activeInHierarchy() || !row->Data || row->Data->phase != phase)
                continue;
            engine::Button* button = ((*row).*member).get();
            if (Active(button)) return button->gameObject();
        }
    return nullptr;
}

bool AnySearchOnGoing() {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    return std::any_of(save->resourceSearchData.begin(), save->resourceSearchData.end(),
                       [](const auto& slot) { return slot && slot->phase == SearchPhase::OnGoing; });
}

bool AnyMarinaVisitOnGoing() {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    return std::any_of(save->catVisits.begin(), save->catVisits.end(),
                       [](const auto& slot) { return slot && slot->phase == CatVisitPhase::OnGoing; });
}

// A berth the marina window has not shown yet (the one the tutorial's first visit leaves) turns
// idle as soon as the window shows it, so a visit can start there.
bool AnyMarinaBerthUnshown() {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    return std::any_of(save->catVisits.begin(), save->catVisits.end(),
                       [](const auto& slot) { return slot && slot->phase == CatVisitPhase::None; });
}

}  // namespace

// ---- the guide state ------------------------------------------------------------------------------

GuideType GuideManager::Goal2Guide(GoalType goalType) {
    return QuestManager::Goal2Guide(goalType);
}

bool GuideManager::IsCurrentGuideType(GoalType type) const {
    return currentGuideType == Goal2Guide(type);
}

GuideType GuideManager::CurrentGuideType() {
    return HasInstance() ? Instance()->currentGuideType : GuideType::none;
}

// ---- starting guides ------------------------------------------------------------------------------

void GuideManager::StartGuide(GuideType guideType) {
    // An end request left by an action done while no guide waited would cut this one short.
    shouldEndGuide = false;
    // Types without a case start nothing here.
    switch (guideType) {
        case GuideType::watchAd:
            StartGuideWatchAd();
            break;
        case GuideType::shareScreenshot:
            StartRoutine(StartGuideShareScreenshot());
            break;
        case GuideType::catVisit:
            StartRoutine(StartGuideCatVisit());
            break;
        default:
            break;
    }
}

// Collects the advertisements that could be watched at this moment. The order of the checks
// matters slightly, because DrawWatchAdOffer settles equal draws in favour of the earlier offer.
std::vector<std::string> GuideManager::WatchAdOffers() {
    std::vector<std::string> offers;
    GuideWindows& windows = GuideWindowsPort::Get();
    if (PlayData::CanGetFreeReward() && windows.CanGuideFreeBox()) offers.push_back(OfferFreeBox);
    // An ad must be left and a visit must be under way, since MarinaAdTarget looks only at rows in
    // the OnGoing phase.
    if (MarinaManager::MarinaLeftAdCount() > 0 && AnyMarinaVisitOnGoing()) offers.push_back(OfferMarina);
    if (QuestManager::IsQuestCompleted(ResourceSearchQuestId) && AnySearchOnGoing() &&
        windows.CanGuideResourceSearch())
        offers.push_back(OfferResourceSearch);
    return offers;
}

// Gives each offer a random number and takes the lowest. With draws of 40, 7 and 63 the second
// offer wins; with 7, 7 and 63 the stable sort keeps the first one in front.
std::string GuideManager::DrawWatchAdOffer(const std::vector<std::string>& offers) {
    std::vector<std::pair<int, std::string>> drawn;
    for (const std::string& offer : offers) drawn.emplace_back(engine::Random::Range(0, 100), offer);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return drawn.empty() ? std::string() : drawn.front().second;
}

void GuideManager::StartGuideWatchAd() {
    const std::string offer = DrawWatchAdOffer(WatchAdOffers());
    if (offer == OfferMarina) {
        StartRoutine(GuideWatchAdMarina());
    } else if (offer == OfferFreeBox) {
        GuideWindowsPort::Get().StartFreeBoxGuide();
    } else if (offer == OfferResourceSearch) {
        GuideWindowsPort::Get().StartResourceSearchGuide();
    }
    // No offer: nothing to show; the guide type stays watchAd.
}

// ---- the end requests -----------------------------------------------------------------------------

void GuideManager::GuideComplete() {
    // A request made while no guide is current is dropped, so it cannot linger and end a later
    // one.
    if (currentGuideType != GuideType::none) shouldEndGuide = true;
}

void GuideManager::GuideCompleteCatVisit() {
    GuideComplete();
}

void GuideManager::GuideCompleteWatchAd() {
    // Narrower than GuideComplete: watching an advertisement does not end a guide of another type.
    if (currentGuideType == GuideType::watchAd) shouldEndGuide = true;
}

// ---- pointing -------------------------------------------------------------------------------------

void GuideManager::PointAt(GameObject* target) {
    // A null target is ignored, so callers can pass the result of a search without checking it.
    if (target) GuidePointerPort::Get().CircleAndFinger(target);
}

void GuideManager::EndPointing() {
    GuidePointerPort::Get().Clear();
}

// ---- the marina -----------------------------------------------------------------------------------

bool GuideManager::ShowMarina() {
    // Brings the camera to the marina and opens its window. False means there is no marina or no
    // popup manager, and the calling routine then stops before it waits for anything.
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    Facility* marina = facilities ? facilities->Marina() : nullptr;
    if (!marina || !PopupManager::HasInstance()) {
        Log::Warning("GuideManager: there is no marina to guide to");
        return false;
    }
    if (CameraController::HasInstance())
        CameraController::Instance()->SetFocusTarget(marina->gameObject(), "marina");
    // A facility window that is already open is left in place, even if it belongs to another
    // facility.
    if (!FacilityWindowOpen()) FacilityBasePopup::Open(marina);
    return true;
}

MarinaFacilityPopup* GuideManager::OpenMarinaWindow() {
    if (!PopupManager::HasInstance()) return nullptr;
    // The cast gives null when the open window belongs to another facility or none is open, and
    // both marina routines allow for that.
    return dynamic_cast<MarinaFacilityPopup*>(PopupManager::Instance()->CurrentFacilityPopup.get());
}

GameObject* GuideManager::MarinaAdTarget(MarinaFacilityPopup& window) {
    // For an advertisement the skip button is preferred, and the action button is used only if no
    // ongoing row shows a skip button.
    return RowButton(window, CatVisitPhase::OnGoing, &MarinaSlotItem::skipInviteButton,
                     &MarinaSlotItem::actionButton);
}

GameObject* GuideManager::MarinaVisitTarget(MarinaFacilityPopup& window) {
    // For a new visit the preference is reversed and only idle rows count.
    return RowButton(window, CatVisitPhase::Idle, &MarinaSlotItem::actionButton,
                     &MarinaSlotItem::skipInviteButton);
}

engine::Routine GuideManager::GuideWatchAdMarina() {
    if (!ShowMarina()) co_return;
    // The deadline uses unscaled time, so it still passes while the game's time scale is zero.
    const double until = engine::Time::unscaledTime() + WindowWaitSeconds;
    co_await engine::WaitUntil(
        [until] { return FacilityWindowOpen() || engine::Time::unscaledTime() > until; });
    // If the wait ran out there is no window to point into; the next wait then ends at once,
    // because no facility window is open, and the cleanup still runs.
    if (MarinaFacilityPopup* window = OpenMarinaWindow()) PointAt(MarinaAdTarget(*window));
    co_await engine::WaitUntil([this] { return !FacilityWindowOpen() || shouldEndGuide; });
    EndPointing();
    // The request is used up here so that it does not remain set once this guide is over.
    shouldEndGuide = false;
    co_await engine::NextFrame{};
}

engine::Routine GuideManager::StartGuideCatVisit() {
    // Goes on if the marina is idle or has a berth whose phase is still None; otherwise no visit
    // could be started.
    if (!MarinaManager::IsMarinaIdle() && !AnyMarinaBerthUnshown()) co_return;
    if (!ShowMarina()) co_return;
    const double until = engine::Time::unscaledTime() + WindowWaitSeconds;
    co_await engine::WaitUntil(
        [until] { return FacilityWindowOpen() || engine::Time::unscaledTime() > until; });
    MarinaFacilityPopup* window = OpenMarinaWindow();
    // Unlike the advertisement guide, this one gives up at once when there is nothing to point at,
    // instead of waiting for the window to close.
    GameObject* target = window ? MarinaVisitTarget(*window) : nullptr;
    if (!target) co_return;  // no idle berth on screen
    PointAt(target);
    co_await engine::WaitUntil([this] { return !FacilityWindowOpen() || shouldEndGuide; });
    EndPointing();
    shouldEndGuide = false;
    co_await engine::NextFrame{};
}

// ---- the screenshot -------------------------------------------------------------------------------

engine::Routine GuideManager::StartGuideShareScreenshot() {
    std::vector<Cat*> residents;
    if (CatManager::HasInstance()) residents = CatManager::Instance()->ResidentCats();
    // Null entries are removed before the emptiness check, so a list holding nothing else counts
    // as no residents and the drawn cat can be dereferenced below.
    residents.erase(std::remove(residents.begin(), residents.end(), nullptr), residents.end());
    if (residents.empty()) {
        // The guide goes through a resident's window: with none there is nothing to show.
        Log::Warning("GuideManager: no resident cat for the screenshot guide");
        co_return;
    }
    std::vector<std::pair<int, Cat*>> drawn;
    // The same lowest-number draw as for the offers: with 52 for the first cat and 18 for the
    // second, the second is chosen.
    for (Cat* cat : residents) drawn.emplace_back(engine::Random::Range(1, 100), cat);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Cat* cat = drawn.front().second;
    CatLinksPort::Get().OpenCatInfoPopup(*cat);
    if (CameraController::HasInstance()) CameraController::Instance()->SetFocusTarget(cat->gameObject(), "");
    const double until = engine::Time::unscaledTime() + WindowWaitSeconds;
    co_await engine::WaitUntil([until] { return CatWindowOpen() || engine::Time::unscaledTime() > until; });
    // If the cat's window did not open in time, the routine ends before anything is pointed at.
    if (!CatWindowOpen()) co_return;
    PointAt(GuideWindowsPort::Get().CatInfoScreenshotButton());
    // Ends when the window closes or screenshot mode begins. shouldEndGuide is not read here, so
    // GuideComplete does not cut this guide short; a request made meanwhile stays set until
    // StartGuide clears it.
    co_await engine::WaitUntil([] { return !CatWindowOpen() || HudPort::Get().IsScreenshotMode(); });
    EndPointing();
    co_await engine::NextFrame{};
}
