#include "decorations/resource_search_manager.h"

#include <algorithm>
#include <cctype>

#include "decorations/resource_search_popup.h"
#include "facilities/marina_ports.h"
#include "foundation/analytics_manager.h"
#include "foundation/popup_manager.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "rules/resource_search.h"

namespace {

// True for an empty string as well, since all_of holds on an empty range. The unsigned char
// matters: isspace is undefined for negative char values, which UTF-8 bytes can give.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// May be null while no save is loaded, so callers test the result before using it.
SaveData* Save() {
    return PlayData::Data();
}

void HideWaiting() {
    if (PopupManager::HasInstance()) PopupManager::Instance()->HideWaitingPopup();
}

// A slot a damaged save left with a finish that does not read: it would never finish and would keep
// both cats from every other search. The finish is mended to eight hours after the start (or after
// now, when the start does not read either).
bool RepairFinishDate(DecoResourceSearchSlotData& slot) {
    // An idle slot has no search to finish, so its dates are left alone.
    if (slot.phase != SearchPhase::OnGoing && slot.phase != SearchPhase::Finished) return false;
    if (engine::ParseDateTime(slot.finishDate)) return false;
    auto start = engine::ParseDateTime(slot.startDate);
    if (!start) {
        // With both dates unreadable at 11:00, the start becomes 11:00 and the finish 19:00.
        start = ResourceSearchManager::ServerNow();
        slot.startDate = engine::FormatDateTime(*start);
    }
    // Logged before the finish is overwritten, so that the message shows the damaged text.
    engine::Log::Error("ResourceSearch: the finish '" + slot.finishDate +
                       "' does not read; mended to the start + 8 h");
    slot.finishDate = engine::FormatDateTime(start->AddHours(rules::SearchHours));
    return true;
}

}  // namespace

// ---- the clock --------------------------------------------------------------------------------------

engine::DateTime ResourceSearchManager::ServerNow() {
    return PlayData::ServerUtcNow();
}

bool ResourceSearchManager::ClockSynced() {
    return NetworkTimeSynchronizer::Synced();
}

// ---- start-up and the finishing check --------------------------------------------------------------

void ResourceSearchManager::Init() {
    bool mended = false;
    for (const auto& slot : Slots())
        if (slot && RepairFinishDate(*slot)) mended = true;
    // Dates are mended in memory only; without this mark the repair would not be queued for
    // saving.
    if (mended) SaveService::Mark(SaveReason::resourceSearch);
    TryResetAllData();
}

void ResourceSearchManager::Update() {
    // The timer counts up to CheckInterval; frames before that only add their time.
    if (timer < CheckInterval) {
        timer += engine::Time::deltaTime();
        return;
    }
    timer = 0;
    if (!ClockSynced()) {
        // Starting from -3, the timer needs 4 seconds to reach 1, so the next try comes about four
        // seconds after an unsynchronised one.
        timer = -UnsyncedDelay;
        return;
    }
    CheckFinished();
    ApplyPendingAdSkips();
    // The checking frame's own time counts towards the next interval, because the reset above
    // dropped it.
    timer += engine::Time::deltaTime();
}

void ResourceSearchManager::CheckFinished() {
    // Repeated here although Update has tested it, because this method can also be called
    // directly.
    if (!ClockSynced()) return;
    const engine::DateTime now = ServerNow();
    bool finished = false;
    for (const auto& slot : Slots()) {
        if (!slot || slot->phase != SearchPhase::OnGoing) continue;
        // Strict: a search due at 18:00:00 still runs at exactly 18:00:00 and finishes at the
        // first check after it.
        if (slot->GetFinishDate() < now) {
            slot->phase = SearchPhase::Finished;
            finished = true;
        }
    }
    if (finished) SaveService::Mark(SaveReason::resourceSearch);
}

// Reads the device clock, not the server clock that times the searches. StartSearch passes on the
// stored value, so it stays the same until this runs again.
void ResourceSearchManager::UpdateBonusCatCharacter() {
    BonusCatCharacter = rules::BonusCatCharacterOn(engine::DeviceClock::Now());
}

// ---- the slots --------------------------------------------------------------------------------------

std::vector<std::shared_ptr<DecoResourceSearchSlotData>> ResourceSearchManager::Slots() {
    // The list is a copy but its pointers are shared with the save: editing a slot changes the
    // save, while adding or removing elements does not.
    SaveData* data = Save();
    if (!data) return {};
    return {data->resourceSearchData.begin(), data->resourceSearchData.end()};
}

// Null without a save or for an index outside the list.
std::shared_ptr<DecoResourceSearchSlotData> ResourceSearchManager::GetSearchData(int index) {
    SaveData* data = Save();
    if (!data || index < 0 || index >= static_cast<int>(data->resourceSearchData.size())) return nullptr;
    return data->resourceSearchData[index];
}

void ResourceSearchManager::SetUpSlots(int atelierLevel) {
    SaveData* data = Save();
    if (!data) return;
    auto& slots = data->resourceSearchData;
    // If either of the first two slots is absent, the whole list is rebuilt, so later code can
    // index 0 and 1 freely.
    const bool missing = slots.size() < 2 || !slots[0] || !slots[1];
    if (missing) {
        slots.clear();
        for (int i = 0; i < 2; ++i) {
            auto slot = std::make_shared<DecoResourceSearchSlotData>();
            slot->Reset();
            slots.push_back(slot);
        }
        slots[0]->isOpen = true;
        slots[0]->canUnlock = true;
    }
    DecoResourceSearchSlotData& second = *slots[1];
    // Closing touches only the two flags; a search running in the second slot keeps its phase and
    // cats. From index 2 on, isOpen is left as it was, so a bought slot stays open.
    if (data->currentIslandIndex <= 1) {
        second.isOpen = false;
        second.canUnlock = false;
    } else {
        second.canUnlock = true;
    }
    // Must come after the island rule to override it: island 0 with atelier level 2 ends open.
    if (atelierLevel >= 2) {
        second.isOpen = true;
        second.canUnlock = true;
    }
    SaveService::Mark(SaveReason::resourceSearch);
}

bool ResourceSearchManager::IsIdle() {
    for (const auto& slot : Slots())
        if (slot && slot->isOpen && slot->phase == SearchPhase::Idle) return true;
    return false;
}

bool ResourceSearchManager::IsFinished() {
    for (const auto& slot : Slots())
        if (slot && slot->isOpen && slot->phase == SearchPhase::Finished) return true;
    return false;
}

// ---- the cats ---------------------------------------------------------------------------------------

std::vector<SearchCatData*> ResourceSearchManager::AllSearchCatDatas() {
    std::vector<SearchCatData*> entries;
    for (const auto& slot : Slots())
        if (slot)
            for (auto& entry : slot->searchCatDatas) entries.push_back(&entry);
    return entries;
}

std::vector<std::shared_ptr<CatData>> ResourceSearchManager::AllCatDatas() {
    std::vector<std::shared_ptr<CatData>> cats;
    for (SearchCatData* entry : AllSearchCatDatas()) cats.push_back(entry->catData);
    return cats;
}

bool ResourceSearchManager::IsSearchingCat(const std::string& catKey) {
    return rules::IsCatOnSearch(catKey);
}

std::shared_ptr<DecoResourceSearchSlotData> ResourceSearchManager::GetDecoResourceSearchSlotData(
    const std::string& catKey) {
    return rules::SlotOfCat(catKey);
}

SearchCatData* ResourceSearchManager::GetSearchCatData(const std::string& catKey) {
    // Without this, a blank key could match an entry whose own key is blank.
    if (IsBlank(catKey)) return nullptr;
    for (SearchCatData* entry : AllSearchCatDatas())
        if (entry->catKey == catKey) return entry;
    return nullptr;
}

std::pair<DecoResource, SearchResult> ResourceSearchManager::GetSearchResult(const std::string& catKey) {
    const SearchCatData* entry = GetSearchCatData(catKey);
    // An unknown cat gives none/None rather than an error.
    if (!entry) return {DecoResource::none, SearchResult::None};
    return {entry->resource, entry->searchResult};
}

bool ResourceSearchManager::GetReceivedReward(const std::string& catKey) {
    const SearchCatData* entry = GetSearchCatData(catKey);
    return entry && entry->receivedReward;
}

bool ResourceSearchManager::IsSearchRewardReceived(const DecoResourceSearchSlotData& slot) {
    // Needed first: a slot that is idle or still running never counts as collected, whatever its
    // entries' flags say.
    if (slot.phase != SearchPhase::Finished) return false;
    return std::all_of(slot.searchCatDatas.begin(), slot.searchCatDatas.end(),
                       [](const SearchCatData& e) { return e.receivedReward; });
}

// ---- actions ----------------------------------------------------------------------------------------

bool ResourceSearchManager::StartSearch(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                                        const std::vector<std::shared_ptr<CatData>>& cats) {
    // The result is only reported; the window is redrawn after a refusal too.
    const bool started = static_cast<bool>(rules::StartSearch(slot, cats, BonusCatCharacter, ServerNow()));
    UpdateSearchPopup();
    return started;
}

bool ResourceSearchManager::CollectReward(const std::string& catKey) {
    const bool granted = static_cast<bool>(rules::CollectSearchReward(catKey));
    // Collecting the first cat's find leaves the slot Finished; collecting the second lets this
    // call return it to Idle. Until then both cats count as away.
    TryResetAllData();
    return granted;
}

void ResourceSearchManager::OnSkipAdConfirm(const std::shared_ptr<DecoResourceSearchSlotData>& slot) {
    if (Wallet::HaveAdTicket(1))
        SkipByTicket(slot);
    else
        SkipByAd(slot);
}

void ResourceSearchManager::SkipByTicket(const std::shared_ptr<DecoResourceSearchSlotData>& slot) {
    if (!rules::SkipSearchByTicket(slot, ServerNow())) return;
    MarinaServicesPort::Get().GuideCompleteWatchAd();
    UpdateSearchPopup();
}

void ResourceSearchManager::SkipByAd(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                                     std::function<void()> onWatchAdWithTicket) {
    // Tested before the waiting window opens, since no ad callback would follow to hide it.
    if (!slot) return;
    if (PopupManager::HasInstance()) PopupManager::Instance()->ShowWaitingPopup(false);
    // The ad may end after this component is gone; the Ref then tests false and the callback
    // stops, where a bare this would dangle.
    engine::Ref<ResourceSearchManager> self(this);
    auto onSuccess = [self, slot, onWatchAdWithTicket] {
        AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", "searchdeco")});
        AnalyticsManager::LogEvent("ad_reward_searchdeco");
        if (!self) return;
        // Queued even when the clock is synchronised, so both cases go through
        // ApplyPendingAdSkips, which also hides the waiting window.
        self->pendingAdSkips_.push_back({slot, onWatchAdWithTicket});
        // With the clock synchronised the skip applies now; otherwise at the first check after it is.
        if (ClockSynced()) self->ApplyPendingAdSkips();
    };
    auto onError = [](const std::string& code) {
        HideWaiting();
        if (PopupManager::HasInstance()) PopupManager::Instance()->AlertError(code, nullptr, "error.title");
    };
    MarinaServicesPort::Get().ShowRewardedAd(onSuccess, onError);
}

void ResourceSearchManager::ApplyPendingAdSkips() {
    if (pendingAdSkips_.empty() || !ClockSynced()) return;
    HideWaiting();
    // The queue is emptied by the swap before any callback runs: a callback that adds another skip
    // then can't disturb this loop, and no skip is applied twice.
    std::vector<PendingAdSkip> pending;
    pending.swap(pendingAdSkips_);
    for (PendingAdSkip& skip : pending) {
        // A refused skip doesn't stop the others, and its callback still runs; only the guide step
        // depends on success.
        if (rules::SkipSearchByAd(skip.slot, ServerNow())) MarinaServicesPort::Get().GuideCompleteWatchAd();
        if (skip.onWatchAdWithTicket) skip.onWatchAdWithTicket();
    }
    UpdateSearchPopup();
}

bool ResourceSearchManager::UnlockSlot(const std::shared_ptr<DecoResourceSearchSlotData>& slot) {
    const bool bought = static_cast<bool>(rules::UnlockSearchSlot(slot));
    if (bought) UpdateSearchPopup();
    return bought;
}

void ResourceSearchManager::TryResetAllData() {
    bool reset = false;
    for (const auto& slot : Slots())
        if (slot && slot->TryReset()) reset = true;
    if (reset) SaveService::Mark(SaveReason::resourceSearch);
    // Runs even when nothing was reset, so CollectReward relies on it to show a single collected
    // find.
    UpdateSearchPopup();
}

void ResourceSearchManager::UpdateSearchPopup() {
    if (DecoResourceSearchPopup* window = DecoResourceSearchPopup::Current()) window->UpdateUI();
}
