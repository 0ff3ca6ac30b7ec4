#pragma once
// ResourceSearchManager: the resource search of the main scene. Two resident cats are sent from a
// slot to look for one of the four crafting resources for eight hours of server time, and each
// brings back its own find (fail, normal or great), collected in the return scene. The manager
// holds the bonus character of the day, sets the two slots up when the search window opens,
// finishes running searches once a second against the server clock, runs the skips (an ad ticket
// or a rewarded ad) and keeps the books of collected finds. The actions themselves are rules
// (rules/resource_search.h); the saved state is the save's `resourceSearchData`.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "records/deco_resource_search_slot_data.h"

class CatData;

class ResourceSearchManager : public Singleton<ResourceSearchManager> {
public:
    // The slot row's gold price of the second slot.
    static constexpr double SlotUnlockCost = 2e12;
    // Seconds between two finishing checks, and the wait after one that found the clock unsynced.
    static constexpr float CheckInterval = 1.0f;
    static constexpr float UnsyncedDelay = 3.0f;

    // The bonus character of the day; shy until first computed.
    CatCharacter BonusCatCharacter = CatCharacter::shy;
    float timer = 0;

    // Resets every finished slot whose finds were all collected, and mends slots a damaged save left
    // unreadable. Run at start-up and whenever the search window is made.
    void Init();
    void Update() override;
    // The finishing check, without the pacing: every running slot whose finish lies strictly before
    // the server time becomes finished. Nothing while the clock is not synchronised.
    void CheckFinished();

    void UpdateBonusCatCharacter();

    // ---- the slots --------------------------------------------------------------------------
    // Two slots in the save (made when fewer), the second closed on the first two islands, opened
    // by an atelier at level 2 or more. Run by the search window before it draws its rows.
    static void SetUpSlots(int atelierLevel);
    static std::shared_ptr<DecoResourceSearchSlotData> GetSearchData(int index);
    static std::vector<std::shared_ptr<DecoResourceSearchSlotData>> Slots();
    // Some open slot is idle / finished (the HUD's badge).
    static bool IsIdle();
    static bool IsFinished();
    static bool IsIdleOrFinished() { return IsIdle() || IsFinished(); }

    // ---- the cats ---------------------------------------------------------------------------
    static std::vector<SearchCatData*> AllSearchCatDatas();
    static std::vector<std::shared_ptr<CatData>> AllCatDatas();
    static bool IsSearchingCat(const std::string& catKey);
    static std::shared_ptr<DecoResourceSearchSlotData> GetDecoResourceSearchSlotData(
        const std::string& catKey);
    static SearchCatData* GetSearchCatData(const std::string& catKey);
    static std::pair<DecoResource, SearchResult> GetSearchResult(const std::string& catKey);
    static bool GetReceivedReward(const std::string& catKey);
    static bool IsSearchRewardReceived(const DecoResourceSearchSlotData& slot);

    // ---- actions ----------------------------------------------------------------------------
    // Starts the slot's search with the two cats in the order chosen (refused, logged, when a cat
    // is already on a search or the slot is not idle). True when it started.
    bool StartSearch(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                     const std::vector<std::shared_ptr<CatData>>& cats);
    // Collects the cat's find; true when it was granted.
    bool CollectReward(const std::string& catKey);
    // The skip question's confirm: a ticket when the player holds one, else an ad.
    void OnSkipAdConfirm(const std::shared_ptr<DecoResourceSearchSlotData>& slot);
    void SkipByTicket(const std::shared_ptr<DecoResourceSearchSlotData>& slot);
    // A rewarded ad; once watched the skip applies at once, or, while the clock is not synchronised,
    // when it synchronises (every watched ad counts: they wait in a queue).
    void SkipByAd(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                  std::function<void()> onWatchAdWithTicket = nullptr);
    // Watched ads waiting for the clock.
    size_t PendingAdSkips() const { return pendingAdSkips_.size(); }
    // Buys the closed second slot; true when bought.
    static bool UnlockSlot(const std::shared_ptr<DecoResourceSearchSlotData>& slot);

    // Resets the slots whose finds were all collected; refreshes the open search window.
    static void TryResetAllData();
    static void UpdateSearchPopup();

    // The server clock's time now, and whether it is synchronised.
    static engine::DateTime ServerNow();
    static bool ClockSynced();

private:
    // Applies the watched ads held for the clock.
    void ApplyPendingAdSkips();
    struct PendingAdSkip {
        std::shared_ptr<DecoResourceSearchSlotData> slot;
        std::function<void()> onWatchAdWithTicket;
    };
    std::vector<PendingAdSkip> pendingAdSkips_;
};
