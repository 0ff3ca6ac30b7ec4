#pragma once
// MarinaManager: the marina's visit slots. Each level of the marina is one slot; in a free slot the
// player starts a visit (a rarity and a cat kind are drawn and a wait of 2, 4 or 8 hours runs on the
// server clock), and when the wait is over the player invites the visitor, who comes by boat as a
// guest. A running wait can be cut by 4 hours with a rewarded ad or an ad ticket, at most ten times
// a day and once every 3 minutes. The slots are the save's catVisits, so visits run on while the
// game is closed.
//
// The rules of starting, inviting and skipping live here; the marina window's rows call them and
// redraw. What the marina needs of the features beside it goes through its ports (marina_ports.h:
// the roster, the server clock, ads, the tutorial's guides).
#include <functional>
#include <memory>
#include <string>

#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "records/marina_slot_data.h"

class CatData;
class FacilityData;

class MarinaManager : public Singleton<MarinaManager> {
public:
    // ---- state tests -----------------------------------------------------------------------------
    // Some saved slot is Idle (a slot in None does not count).
    static bool IsMarinaIdle();
    static bool IsMarinaVisitReady();
    // Some slot is OnGoing, skips are left today and the skip cool-down is over.
    static bool IsMarinaAdAvailable();
    // Skips left today, never below 0.
    static int MarinaLeftAdCount();

    // ---- slots -----------------------------------------------------------------------------------
    // The saved record of the marina (nothing when the save has none).
    static std::shared_ptr<FacilityData> MarinaData();
    // Tops the saved list up to the marina's level with new records.
    static void FixCatVisitData();
    // The saved record at the index; nothing (warned) outside the list.
    static std::shared_ptr<MarinaSlotData> GetMarinaSlotData(int slotNum);
    // Slots this island allows: 2 on the first island, 3 on the second, 4 further on.
    static int SlotCountOfIsland(int islandIndex);

    // ---- a visit ---------------------------------------------------------------------------------
    // Starts a visit in the slot after a clock refresh; `onStarted` runs when it did start.
    void StartSearchVisitCat(int slotIndex, std::function<void()> onStarted = nullptr);
    // Draws the visitor into the record; false (nothing more changed) when no kind can come.
    static bool ConfirmVisitCat(MarinaSlotData& data);
    // After a clock refresh, invites the slot's visitor when its wait is over.
    void RequestInviteCat(int slotIndex, std::function<void()> onInvited = nullptr);
    // Sends the visitor now; false (the slot stays ready, an alert says why) with six guests on the
    // island or every berth taken.
    bool InviteCat(int slotIndex);

    // ---- skips -----------------------------------------------------------------------------------
    // After a clock refresh, offers the skip when one is available.
    void OnSkipInviteButtonClickTimeCheck(int slotIndex);
    void OnSkipInviteButtonClick(int slotIndex);
    // A ticket when one is held, else an ad; nothing once ten skips were used today.
    void OnSkipAdConfirm(int slotIndex);
    void SkipByTicket(int slotIndex);
    void SkipByAd(int slotIndex);
    // One skip: 4 hours off, the day's count and the cool-down.
    static void ReduceMarinaCooldown(MarinaSlotData& data);

    // The server time (NetworkManager's clock; the device's UTC without one).
    static engine::DateTime Now();
    // The wait of a rarity: 2, 4 or 8 hours; 0 for any other.
    static int WaitHours(Grade grade);
    // The marina's own draws: Normal 0.6, Rare 0.3, Special the rest; a kind of that rarity that is
    // not a resident (empty when none).
    static Grade DrawVisitCatGrade();
    static std::string DrawRandomCatKey(Grade grade);

    static constexpr float SkipHours = 4;

protected:
    void OnCreated() override;
    void Update() override;

private:
    void Sync(std::function<void()> onSuccess);
};
