#include "decorations/resource_search_popup.h"

#include <algorithm>
#include <cmath>

#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_ports.h"
#include "facilities/upgrade_button.h"
#include "foundation/analytics_manager.h"
#include "foundation/hud_port.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "rules/resource_search.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

// Gives null when no popup manager exists, so each caller tests the result and goes without a
// window instead of creating the manager.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

void SetShown(GameObject* go, bool visible) {
    if (go) go->SetActive(visible);
}
// For a component, this switches the whole game object it sits on, so anything else on that object
// appears and disappears with it. Parts the layout lacks are skipped.
template <class C>
void SetShown(const Ref<C>& part, bool visible) {
    if (part) part->gameObject()->SetActive(visible);
}
void SetShown(const Ref<GameObject>& go, bool visible) {
    SetShown(go.get(), visible);
}

void RequiredConnection() {
    if (PopupManager* popups = Popups()) popups->AlertError("required_connection", nullptr, "error.title");
}

// The building standing on the island is asked first. If it is absent or has no data, the level
// comes from the saved record with the key "atelier", and 0 is the answer when neither has one.
int AtelierLevel() {
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    Facility* atelier = facilities ? facilities->Atelier() : nullptr;
    if (atelier && atelier->data) return atelier->data->level;
    if (const SaveData* save = PlayData::Data())
        for (const auto& f : save->facilityDatas)
            if (f && f->key == "atelier") return f->level;
    Log::Warning("ResourceSearch: no atelier on the island");
    return 0;
}

// Each window writes itself here in OnCreated and is read back through its Current(), which leaves
// out a window that is closing. A newly created window simply replaces the earlier entry.
struct Windows {
    Ref<DecoResourceSearchPopup> search;
    Ref<ResourceSearchCatSelectPopup> choice;
};
EngineStatic<Windows> windows;

}  // namespace

// ---- the cat card -------------------------------------------------------------------------------

void CatSearchThumbnail::BindParts() {
    // The card's builder wired its parts; the card's own button is the row's.
    ListItemRenderer::BindParts();
}

// A card with no cat yields an empty key, so the lookups built on it need no null check of their
// own.
std::string CatSearchThumbnail::CatKey() const {
    return Data ? Data->key : std::string();
}

// Fills in the fixed cat details first, then lets UpdateUI choose the state to show. A cat without
// base data is shown with the "shy" character, so the picture and text keys are still complete.
// The mode must be set beforehand, because UpdateUI reads it.
void CatSearchThumbnail::OnInit() {
    gameObject()->SetActive(true);
    if (Data) {
        const ::CatBaseData* kind = Data->CatBaseData();
        const std::string character = kind ? Enums::Name(kind->catCharacter) : std::string("shy");
        if (characterImage) characterImage->set_sprite(ImageData::Get("CatCharacter." + character));
        if (characterText) characterText->set_text(Locale::Get(character));
        if (catName) catName->set_text(Data->Name());
        if (catIntimacyGradeImage)
            catIntimacyGradeImage->set_sprite(ImageData::Get(Format("IntimacyGrade.{0}", Data->grade)));
        if (catThumbnail) catThumbnail->set_sprite(Data->GetIcon());
    }
    HideAll();
    UpdateUI();
}

// Changes only what is visible. IsSelected keeps its value, which lets UpdateUI bring the
// selection mark back after hiding everything.
void CatSearchThumbnail::HideAll() {
    for (GameObject* go : {characterObject.get(), successObject.get(), successBG.get(), failObject.get(),
                           rewardCompletedObject.get(), selected.get()})
        SetShown(go, false);
}

void CatSearchThumbnail::SetSelected(bool value) {
    IsSelected = value;
    SetShown(selected.get(), value);
}

SearchResult CatSearchThumbnail::GetResult() const {
    return ResourceSearchManager::GetSearchResult(CatKey()).second;
}

bool CatSearchThumbnail::IsReceived() const {
    return ResourceSearchManager::GetReceivedReward(CatKey());
}

// Outside Finished mode the card shows just the cat's character. In Finished mode a received
// reward takes precedence over the result, so a collected card shows the completed mark and
// returns before a click is wired. Success and failure both go on to wire the tap, while a missing
// result leaves the card without a state or a new click.
void CatSearchThumbnail::UpdateUI() {
    const bool wasSelected = IsSelected;
    HideAll();
    SetShown(selected.get(), wasSelected);
    if (mode != SearchMode::Finished) {
        SetShown(characterObject.get(), true);
        return;
    }
    if (IsReceived()) {
        SetShown(rewardCompletedObject.get(), true);
        return;
    }
    const SearchResult result = GetResult();
    switch (result) {
        case SearchResult::success_normal:
        case SearchResult::success_great:
            SetShown(successObject.get(), true);
            SetShown(successBG.get(), true);
            if (successText)
                successText->set_text(Locale::Get("ui.catSearchThumbnail." + Enums::Name(result)));
            break;
        case SearchResult::fail:
            SetShown(failObject.get(), true);
            break;
        default:
            Log::Warning("UpdateFinishedUI: no result!");
            return;
    }
    // A find is collected by a tap, even when the cat has left the island since (the slot holds it).
    Ref<CatSearchThumbnail> self(this);
    onClick = [self] {
        if (self) self->OnClickListItem();
    };
}

void CatSearchThumbnail::OnClickListItem() {
    Log::Info("CatListItem onClick");
    if (GetResult() == SearchResult::None) {
        Log::Info("SearchResult.None");
        return;
    }
    GetRewardFromResult();
}

// Collects the reward for this card's cat. The key is copied at the start, because the follow-up
// callback may run later and must not depend on the card still having its Data. Nothing changes if
// the rules say there is nothing to collect.
void CatSearchThumbnail::GetRewardFromResult() {
    const std::string key = CatKey();
    if (!rules::CanCollectSearchReward(key)) {
        Log::Warning("GetRewardFromResult: nothing to collect for " + key);
        return;
    }
    if (DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::Current())
        scene->RemoveResource(key);
    std::optional<RewardBoxData> reward;
    if (!rules::CollectSearchReward(key, &reward)) return;
    // The click is removed before the redraw, so a second tap finds no handler. UpdateUI does not
    // put it back once the reward counts as received.
    onClick = nullptr;
    UpdateUI();
    Ref<CatSearchThumbnail> self(this);
    auto afterReward = [key] {
        HudPort::Get().ShowCanvasOverlay(false);
        if (DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::Current())
            scene->AfterReward(key);
    };
    // Without a popup manager or a reward to show, the follow-up runs directly. The canvas overlay
    // is then still switched off and the event scene still learns that this cat is done.
    if (Popups() && reward)
        RewardPopup::Open(*reward, afterReward);
    else
        afterReward();
    ResourceSearchManager::TryResetAllData();
}

// Rebuilds the list from scratch, one card per cat in the order given, and stops early if no
// further card is available. An empty vector therefore clears the list but still shows its object.
void SearchCatList::ShowList(const std::vector<std::shared_ptr<CatData>>& cats) {
    Init();
    Clear();
    for (const auto& cat : cats) {
        CatSearchThumbnail* card = GetNextListItem();
        if (!card) break;
        // Mode and selection are set before Init, because drawing a card depends on both. A
        // leftover selection would otherwise bring its mark back on another cat.
        card->SetMode(mode);
        card->IsSelected = false;
        card->Init(cat);
        Ref<SearchCatList> self(this);
        Ref<CatSearchThumbnail> cardRef(card);
        // Finished cards are left out, since they wire their own tap for collecting. The handler
        // looks up onClickItem at the moment of the tap, so the owner may set or change it after
        // the list is built.
        if (mode != SearchMode::Finished)
            card->onClick = [self, cardRef] {
                if (self && cardRef && self->onClickItem) self->onClickItem(cardRef.get());
            };
        if (onInitItem) onInitItem(card);
        // Draws once more after onInitItem, so whatever that hook changed on the card becomes
        // visible.
        card->UpdateUI();
        card->Show();
    }
    gameObject()->SetActive(true);
}

// ---- the resource toggle ------------------------------------------------------------------------

void DecoSearchResourceToggle::SetData(const std::string& resourceKey) {
    if (resourceImage) resourceImage->set_sprite(ImageData::Get("Resource." + resourceKey));
    if (resourceText) resourceText->set_text(Locale::Get("CatItem." + resourceKey));
}

// ---- the slot row -------------------------------------------------------------------------------

void DecoResourceSearchSlotItem::Init(std::shared_ptr<DecoResourceSearchSlotData> slot) {
    Data = std::move(slot);
    HideAll();
    SetUpToggles();
    UpdateUI();
}

void DecoResourceSearchSlotItem::HideAll() {
    SetShown(lockedGroup, false);
    SetShown(defaultGroup, false);
    SetShown(searchingGroup, false);
    SetShown(skipButton, false);
    SetShown(getRewardText, false);
    SetShown(showResultButton, false);
    SetShown(openNextIsland, false);
    SetShown(canUnlock, false);
}

// Runs only for an idle slot, so the resource of a search that is running or finished is never
// overwritten by the default choice.
void DecoResourceSearchSlotItem::SetUpToggles() {
    if (!Data || Data->phase != SearchPhase::Idle) return;
    Ref<DecoResourceSearchSlotItem> self(this);
    for (size_t i = 0; i < resourceToggles.size(); ++i) {
        Toggle* toggle = resourceToggles[i].get();
        if (!toggle) continue;
        // The position in resourceToggles is the enum value, so the toggles must stand in the same
        // order as DecoResource.
        const auto resource = static_cast<DecoResource>(static_cast<int>(i));
        if (auto* look = toggle->GetComponent<DecoSearchResourceToggle>())
            look->SetData(Enums::Name(resource));
        // Listeners are added on the first pass only, otherwise each reset would stack another
        // one. They read self->Data when fired, so they follow the row to a new slot after a later
        // Init.
        if (!togglesWired_)
            toggle->onValueChanged.AddListener([self, resource](bool on) {
                if (!on || !self || !self->Data) return;
                Log::Info("SelectResourceToggle: " + Enums::Name(resource));
                self->Data->resource = resource;
            });
        if (resourceToggleGroup) toggle->set_group(resourceToggleGroup.get());
    }
    togglesWired_ = true;
    // Switching off is allowed just long enough to clear the group. After that the group again
    // insists on one chosen toggle.
    if (resourceToggleGroup) {
        resourceToggleGroup->allowSwitchOff = true;
        resourceToggleGroup->SetAllTogglesOff(false);
        resourceToggleGroup->allowSwitchOff = false;
    }
    if (!resourceToggles.empty() && resourceToggles[0]) resourceToggles[0]->set_isOn(true);
    // Set directly as well, so the slot has a resource even when the row has no toggles. It must
    // agree with the first toggle, which means wood has to be the enum's zero value.
    Data->resource = DecoResource::wood;
}

// Redraws the row from its slot and may be called at any time. Everything is hidden first, then
// one state is shown: locked, searching, finished or the default choice. Buttons are wired even
// when there is no slot yet.
void DecoResourceSearchSlotItem::UpdateUI() {
    HideAll();
    Ref<DecoResourceSearchSlotItem> self(this);
    if (unlockButton) {
        unlockButton->RemoveOnClickListener();
        unlockButton->AddOnClickListener([self] {
            if (self) self->UnlockSlot();
        });
    }
    // Old listeners go before the new one is added, because this runs on every redraw and one tap
    // would otherwise start the action several times.
    auto rewire = [](Button* button, std::function<void()> action) {
        if (!button) return;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(action));
    };
    rewire(startButton.get(), [self] {
        if (self) self->OnClickStart();
    });
    rewire(skipButton.get(), [self] {
        if (self) self->OnClickSkip();
    });
    if (!Data) return;
    if (!Data->isOpen) {
        Log::Info("----Data: " + Data->ToString());
        ShowLocked();
        return;
    }
    Log::Info(Format("UpdateUI: {0}", static_cast<int>(Data->phase)));
    switch (Data->phase) {
        case SearchPhase::OnGoing:
            ShowSearching(false);
            return;
        case SearchPhase::Finished:
            if (ResourceSearchManager::IsSearchRewardReceived(*Data)) {
                Log::Info("Data.shouldResetUI!!!");
                // Once the rewards are received the slot is emptied and drawn again as a fresh
                // one. Reset has to come first: SetUpToggles ignores a slot that is not idle, and
                // the nested UpdateUI ends only because the phase is no longer Finished with its
                // rewards received.
                Data->Reset();
                SaveService::Mark(SaveReason::resourceSearch);
                SetUpToggles();
                UpdateUI();
                return;
            }
            ShowSearching(true);
            return;
        default:
            SetShown(defaultGroup, true);
            return;
    }
}

// A locked slot shows either the next island hint or the unlock button with its cost, never both.
void DecoResourceSearchSlotItem::ShowLocked() {
    SetShown(lockedGroup, true);
    if (!Data->canUnlock) {
        SetShown(openNextIsland, true);
        return;
    }
    SetShown(canUnlock, true);
    if (unlockButton) unlockButton->UpdateCost(slotUnlockCost);
}

// Serves both a running and a finished search, and needs Data, which UpdateUI has checked. A
// finished one swaps the progress bar for the result button and starts no timer.
void DecoResourceSearchSlotItem::ShowSearching(bool finished) {
    SetShown(searchingGroup, true);
    if (targetResourceIcon)
        targetResourceIcon->set_sprite(ImageData::Get("Resource." + Enums::Name(Data->resource)));
    if (onGoingText)
        onGoingText->set_text(Locale::Get(finished
                                              ? "ui.decoResourceSearchSlotItem.onGoingTitleText.finished"
                                              : "ui.decoResourceSearchSlotItem.onGoingTitleText.search"));
    if (searchingCatItems) {
        // The cards stay in Searching mode even when the search is over, so the row shows the
        // cats' characters and leaves results and collecting to Finished cards.
        searchingCatItems->SetMode(SearchMode::Searching);
        searchingCatItems->ShowList(Data->AllCatDatas());
    }
    if (finished) {
        SetShown(getRewardText, true);
        SetShown(showResultButton, true);
        SetShown(searchProgress, false);
        if (showResultButton) {
            Ref<DecoResourceSearchSlotItem> self(this);
            showResultButton->onClick.RemoveAllListeners();
            showResultButton->onClick.AddListener([self] {
                if (self) self->OnClickShowResult();
            });
        }
        return;
    }
    // A skip is offered only while it would still shorten the search.
    SetShown(skipButton, rules::IsSkipOffered(*Data, ResourceSearchManager::ServerNow()));
    SetShown(searchProgress, true);
    UpdateTimer();
    StartCheckTime();
}

// Writes the time left as hours, minutes and seconds, dropping fractions and stopping at zero.
// With 3725.9 seconds left, whole is 3725 and the text is 01:02:05. Hours are not wrapped into
// days, so they can pass 24.
std::string DecoResourceSearchSlotItem::RemainText(const DecoResourceSearchSlotData& slot, DateTime now) {
    const double left = std::max(0.0, (slot.GetFinishDate() - now).TotalSeconds());
    const auto whole = static_cast<int64_t>(left);
    return Format("{0:00}:{1:00}:{2:00}", static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                  static_cast<int>(whole % 60));
}

// Gives the share of the search that has passed, from 0 to 1. A search of 3600 seconds with 900
// left gives 0.75. Dates that cannot be read and a length of zero or less count as complete, which
// also avoids dividing by zero. The clamp covers a clock that is still before the start.
float DecoResourceSearchSlotItem::ElapsedShare(const DecoResourceSearchSlotData& slot, DateTime now) {
    const auto start = ParseDateTime(slot.startDate);
    const auto finish = ParseDateTime(slot.finishDate);
    if (!start || !finish) return 1.0f;
    const double total = (*finish - *start).TotalSeconds();
    if (total <= 0) {
        Log::Warning("ResourceSearch: a search of no length");
        return 1.0f;
    }
    const double left = std::max(0.0, (slot.GetFinishDate() - now).TotalSeconds());
    return static_cast<float>(std::clamp((total - left) / total, 0.0, 1.0));
}

void DecoResourceSearchSlotItem::UpdateTimer() {
    if (!Data || !searchProgress) return;
    if (Data->phase == SearchPhase::Finished) {
        searchProgress->UpdateProgress(1.0f, 1.0f);
        searchProgress->UpdateProgressText("00:00:00");
        return;
    }
    const DateTime now = ResourceSearchManager::ServerNow();
    searchProgress->UpdateProgress(ElapsedShare(*Data, now), 1.0f);
    searchProgress->UpdateProgressText(RemainText(*Data, now));
    // The skip goes as soon as the finish has passed.
    SetShown(skipButton, rules::IsSkipOffered(*Data, now));
}

// Stops any earlier timer first, so repeated redraws of a running search leave a single loop per
// row.
void DecoResourceSearchSlotItem::StartCheckTime() {
    if (!gameObject()->activeInHierarchy()) {
        Log::Warning("DecoResourceSearchSlotItem: the row is not active; no timer");
        return;
    }
    StopCheckTime();
    timer_ = StartRoutine(CheckTime());
}

void DecoResourceSearchSlotItem::StopCheckTime() {
    if (timer_) StopRoutine(timer_);
    timer_ = RoutineHandle();
}

// Refreshes the timer once a second until the slot's phase becomes Finished or the row has no
// slot. It does not compare dates to end the search, it only waits for the phase to change.
Routine DecoResourceSearchSlotItem::CheckTime() {
    while (true) {
        if (!Data || Data->phase == SearchPhase::Finished) {
            UpdateTimer();
            // The handle is cleared before the redraw, so a redraw that reaches StopCheckTime does
            // not try to stop the very routine it is running in.
            timer_ = RoutineHandle();
            UpdateUI();
            co_return;
        }
        UpdateTimer();
        co_await WaitForSeconds{1.0f};
    }
}

void DecoResourceSearchSlotItem::OnClickStart() {
    if (!GameManager::IsNetworkAvailable()) {
        RequiredConnection();
        return;
    }
    Ref<DecoResourceSearchSlotItem> self(this);
    ResourceSearchCatSelectPopup::Open(Data, [self] {
        if (self) self->UpdateUI();
    });
    TouchBlock::PreventTouchUntil(10);
}

void DecoResourceSearchSlotItem::OnClickSkip() {
    if (!GameManager::IsNetworkAvailable()) {
        RequiredConnection();
        return;
    }
    const auto slot = Data;
    auto onConfirm = [slot] {
        if (ResourceSearchManager::HasInstance()) ResourceSearchManager::Instance()->OnSkipAdConfirm(slot);
    };
    auto onWatchAd = [slot] {
        if (ResourceSearchManager::HasInstance())
            ResourceSearchManager::Instance()->SkipByAd(
                slot, [] { AnalyticsManager::LogEvent("watch_ad_have_ticket"); });
    };
    const std::string title = Locale::Get("ui.popup.search.skiptime");
    const std::string message = Locale::Get("ui.popup.search.skiptime.confirm");
    if (!MarinaServicesPort::Get().OpenAdConfirmPopup(title, message, onConfirm, onWatchAd))
        if (PopupManager* popups = Popups()) {
            const bool ticket = Wallet::HaveAdTicket(1);
            popups->Confirm(title, message, Locale::Get(ticket ? "ui.useAdTicket" : "ui.btn.yes"),
                            Locale::Get("ui.btn.no"), onConfirm);
        }
    TouchBlock::PreventTouchUntil(10);
}

void DecoResourceSearchSlotItem::OnClickShowResult() {
    const auto slot = Data;
    MarinaServicesPort::Get().SyncAction([slot] {
        // Checked inside the synced action against server time, so the result opens only when the
        // finish lies strictly in the past. A finish equal to the current time is still too early.
        if (!slot || !(slot->GetFinishDate() < ResourceSearchManager::ServerNow())) return;
        DecoResourceSearchEventPopup::OpenArriveCats(slot);
        TouchBlock::PreventTouchUntil(10);
    });
}

void DecoResourceSearchSlotItem::UnlockSlot() {
    ResourceSearchManager::UnlockSlot(Data);
    UpdateUI();
}

// ---- the search window --------------------------------------------------------------------------

DecoResourceSearchPopup* DecoResourceSearchPopup::Current() {
    DecoResourceSearchPopup* window = windows->search.get();
    return window && !window->IsClosing() ? window : nullptr;
}

// Returns the window already open if there is one, so a second call does not stack another. A
// closing window does not count and a new one is made. The templates are registered before the
// window is created from its path.
DecoResourceSearchPopup* DecoResourceSearchPopup::Open() {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    if (DecoResourceSearchPopup* open = Current()) return open;
    RegisterTemplates();
    auto* window = popups->CreatePopupAs<DecoResourceSearchPopup>(TemplatePath);
    if (!window) return nullptr;
    window->Show();
    return window;
}

void DecoResourceSearchPopup::OnCreated() {
    Popup::OnCreated();
    windows->search = Ref<DecoResourceSearchPopup>(this);
    if (resetAllButton) {
        SetShown(resetAllButton, Application::isDevelopmentBuild());
        Ref<DecoResourceSearchPopup> self(this);
        // The listener is added in every build. Only the button's visibility depends on the build
        // being a development one.
        resetAllButton->onClick.AddListener([self] {
            if (self) self->AdminResetAllSearchData();
        });
    }
    if (ResourceSearchManager::HasInstance()) ResourceSearchManager::Instance()->Init();
}

// Hides the HUD for as long as the window is open and brings it back through onClose. SetUpSlots
// must run before the rows ask for slots 0 and 1, since it prepares them for the current atelier
// level.
void DecoResourceSearchPopup::OnShow() {
    HudPort::Get().ShowUI(false, 1.0f, false, false);
    onClose.Add([] { HudPort::Get().ShowUI(true, 1.0f, true, false); });
    ResourceSearchManager::SetUpSlots(AtelierLevel());
    if (searchSlot1) searchSlot1->Init(ResourceSearchManager::GetSearchData(0));
    if (searchSlot2) searchSlot2->Init(ResourceSearchManager::GetSearchData(1));
    UpdateUI();
}

void DecoResourceSearchPopup::UpdateUI() {
    Log::Info("DecoResourceSearchPopup UpdateUI");
    if (searchSlot1) searchSlot1->UpdateUI();
    if (searchSlot2) searchSlot2->UpdateUI();
}

Button* DecoResourceSearchPopup::StartButton() const {
    return searchSlot1 ? searchSlot1->StartButton() : nullptr;
}

// Clearing the saved list leaves the rows holding the old records, so the slots are built again
// and both rows get Init with the new ones. A plain UpdateUI would go on drawing the discarded
// data.
void DecoResourceSearchPopup::AdminResetAllSearchData() {
    if (SaveData* save = PlayData::Data()) save->resourceSearchData.clear();
    ResourceSearchManager::SetUpSlots(AtelierLevel());
    if (searchSlot1) searchSlot1->Init(ResourceSearchManager::GetSearchData(0));
    if (searchSlot2) searchSlot2->Init(ResourceSearchManager::GetSearchData(1));
    UpdateUI();
    ResourceSearchManager::UpdateSearchPopup();
    TouchBlock::PreventTouchUntil(10);
}

// ---- the cat choice -----------------------------------------------------------------------------

ResourceSearchCatSelectPopup* ResourceSearchCatSelectPopup::Current() {
    ResourceSearchCatSelectPopup* window = windows->choice.get();
    return window && !window->IsClosing() ? window : nullptr;
}

ResourceSearchCatSelectPopup* ResourceSearchCatSelectPopup::Open(
    std::shared_ptr<DecoResourceSearchSlotData> slot, std::function<void()> onStarted) {
    PopupManager* popups = Popups();
    if (!popups || !slot) return nullptr;
    RegisterResourceSearchTemplates();
    auto* window = popups->CreatePopupAs<ResourceSearchCatSelectPopup>(TemplatePath);
    if (!window) return nullptr;
    window->SetSearchData(std::move(slot));
    window->Show();
    // Added to the confirm event, so this callback runs when the player confirms, whatever
    // StartSearch then answers.
    if (onStarted) window->onConfirm.Add(std::move(onStarted));
    return window;
}

void ResourceSearchCatSelectPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    windows->choice = Ref<ResourceSearchCatSelectPopup>(this);
}

void ResourceSearchCatSelectPopup::SetSearchData(std::shared_ptr<DecoResourceSearchSlotData> slot) {
    searchData = std::move(slot);
    Log::Info("SetSearchData: " + (searchData ? searchData->ToString() : std::string("none")));
}

// Lists the resident cats that can be sent. Those with the bonus character come first, and each
// group runs from high level to low, with equal levels kept in saved order. Bonus cats of level 3
// and 7 and others of level 5 and 9 come out as 7, 3, 9, 5.
std::vector<std::shared_ptr<CatData>> ResourceSearchCatSelectPopup::Candidates(CatCharacter bonus) {
    const SaveData* save = PlayData::Data();
    if (!save) return {};
    std::vector<std::shared_ptr<CatData>> first, rest;
    for (const auto& cat : save->residentCatDatas) {
        if (!cat) continue;
        (rules::HasCharacter(*cat, bonus) ? first : rest).push_back(cat);
    }
    auto byLevel = [](const auto& a, const auto& b) { return a->level > b->level; };
    std::stable_sort(first.begin(), first.end(), byLevel);
    std::stable_sort(rest.begin(), rest.end(), byLevel);
    first.insert(first.end(), rest.begin(), rest.end());
    // Cats named by any slot stay home, by key: the slots' records may be other copies.
    first.erase(std::remove_if(first.begin(), first.end(),
                               [](const auto& cat) { return rules::IsCatOnSearch(cat->key); }),
                first.end());
    return first;
}

void ResourceSearchCatSelectPopup::OnShow() {
    Ref<ResourceSearchCatSelectPopup> self(this);
    if (searchCatList)
        searchCatList->onClickItem = [self](CatSearchThumbnail* card) {
            if (self) self->OnClickSearchCat(card);
        };
    // The window is tested twice, on the tap and again inside the synced action, because it may be
    // gone by the time that action runs.
    onConfirm.Add([self] {
        if (!self) return;
        MarinaServicesPort::Get().SyncAction([self] {
            if (self) self->OnConfirm();
        });
    });
    // The bonus character has to be known before the lists and the success rate are built, as both
    // depend on it. Without a manager it is worked out from the device clock.
    if (ResourceSearchManager::HasInstance()) {
        ResourceSearchManager::Instance()->UpdateBonusCatCharacter();
        bonusCharacter = ResourceSearchManager::Instance()->BonusCatCharacter;
    } else {
        bonusCharacter = rules::BonusCatCharacterOn(DeviceClock::Now());
    }
    if (luckyCharacterDescText)
        luckyCharacterDescText->set_text(
            Locale::Get("ui.LuckyCharacterDesc", Locale::Get(Enums::Name(bonusCharacter))));
    selectedCats.clear();
    if (searchCatList) {
        searchCatList->SetMode(SearchMode::Wating);
        searchCatList->ShowList(Candidates(bonusCharacter));
    }
    // Starts empty and gets no click handler here, so cats are taken back by tapping them in the
    // main list.
    if (selectedSearchCatList) {
        selectedSearchCatList->SetMode(SearchMode::Wating);
        selectedSearchCatList->ShowList({});
    }
    UpdateSuccessRate();
    EnableConfirm(false);
}

void ResourceSearchCatSelectPopup::EnableConfirm(bool on) {
    if (confirmButton) confirmButton->set_interactable(on);
}

// A tap adds a cat or takes it back. With two already chosen, the oldest choice makes way: after A
// and B, tapping C leaves B and C, and A's card loses its mark. Cats are compared by pointer,
// which works because the selection holds the same objects as the cards. Confirm is enabled only
// with exactly two.
void ResourceSearchCatSelectPopup::OnClickSearchCat(CatSearchThumbnail* card) {
    if (!card || !card->Data) return;
    auto chosen = std::find(selectedCats.begin(), selectedCats.end(), card->Data);
    if (chosen != selectedCats.end()) {
        selectedCats.erase(chosen);
        card->SetSelected(false);
    } else {
        if (selectedCats.size() >= 2) {
            const auto dropped = selectedCats.front();
            selectedCats.erase(selectedCats.begin());
            if (searchCatList)
                for (CatSearchThumbnail* other : searchCatList->GetList())
                    if (other->Data == dropped) other->SetSelected(false);
        }
        selectedCats.push_back(card->Data);
        card->SetSelected(true);
    }
    EnableConfirm(selectedCats.size() == 2);
    if (selectedSearchCatList) selectedSearchCatList->ShowList(selectedCats);
    UpdateSuccessRate();
}

// The rate is the mean of the chosen cats' chances, and 0 with none chosen, which avoids dividing
// by zero. Chances of 0.5 and 0.75 give 0.625, shown as 63% after rounding. Only the text is
// rounded, sucessRate keeps the full value.
void ResourceSearchCatSelectPopup::UpdateSuccessRate() {
    sucessRate = 0;
    if (!selectedCats.empty()) {
        float sum = 0;
        for (const auto& cat : selectedCats) sum += rules::SuccessChance(*cat, bonusCharacter);
        sucessRate = sum / static_cast<float>(selectedCats.size());
    }
    if (successProbText) successProbText->set_text(Format("{0:0}%", std::round(sucessRate * 100.0f)));
}

// The scene and the quest event follow only a search that really started. If it is refused, the
// search window is still refreshed, so its rows match the slots again.
void ResourceSearchCatSelectPopup::OnConfirm() {
    ResourceSearchManager* manager =
        ResourceSearchManager::HasInstance() ? ResourceSearchManager::Instance() : nullptr;
    if (!manager || !manager->StartSearch(searchData, selectedCats)) {
        Log::Warning("ResourceSearchCatSelectPopup: the search did not start");
        ResourceSearchManager::UpdateSearchPopup();
        return;
    }
    DecoResourceSearchEventPopup::OpenSendCats(searchData);
    QuestEvents::Raise(&QuestEvents::onSearchDecoResource);
    ResourceSearchManager::UpdateSearchPopup();
}
