#pragma once
// The wallet: the player's currencies (gold, gems), the five counted items (churu, ad tickets,
// catnip, season points, sand glasses), the inventory and costume stocks, the decoration resources
// and the reward grant.
//
// The save record (PlayData::Data()) is the one place the values live: every verb changes the
// record first and then tells the observables, and the observables are brought back to the record
// whenever they are read, so what a window shows is what the next save writes. With no record loaded
// the observables hold the values alone (nothing is saved then).
//
// Every change is kept through the save service (player/save_service.h): gems, the counted items but
// churu and a reward commit at once (a mark inside a rule's SaveHold); gold spent, churu, inventory
// items, costumes and decoration resources ask for a write within a moment (SaveCommit::Soon); gold
// earned marks. Changes of gems, items and costumes also go to the economy event log (DBManager).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/observable.h"
#include "player/save_data.h"

class Wallet {
public:
    // ---- the observables ------------------------------------------------------------------------
    // Gold and gems as the record holds them; subscribe to follow them, change them by the verbs.
    static engine::Observable<double>& Golds();
    static engine::Observable<int32_t>& Gems();
    // The holders of the counted items' inventory entries (the record's own entries); they announce
    // a new entry (load, reset), not a change of count.
    static engine::Observable<std::shared_ptr<InvenItemData>>& Churu();
    static engine::Observable<std::shared_ptr<InvenItemData>>& AdTicket();
    static engine::Observable<std::shared_ptr<InvenItemData>>& Catnip();
    static engine::Observable<std::shared_ptr<InvenItemData>>& SeasonEventPoint();
    static engine::Observable<std::shared_ptr<InvenItemData>>& SandGlass();
    // Announces the record's values (after a load, a reset, a developer change of the record).
    static void LoadFromRecord();

    // ---- currencies ----------------------------------------------------------------------------
    // False, nothing changed, when a spend is more than there is or the result leaves what gold
    // can hold.
    static bool AddGold(double amount);
    // Sets the gold; a value that is not an amount of gold (negative, not finite, above the most a
    // save holds) is refused and logged.
    static void SetGold(double amount);
    static bool HaveGold(double amount);
    static void AddGem(int amount, const std::string& reason);
    static void SetGem(int amount);
    static bool HaveGem(int amount);

    // ---- counted items -------------------------------------------------------------------------
    static void AddChuru(int amount, const std::string& reason);
    static bool HaveChuru(int amount);
    static void AddAdTicket(int amount, const std::string& reason);
    static bool HaveAdTicket(int amount);
    static void AddCatnip(int amount, const std::string& reason);
    static bool HaveCatnip(int amount);
    static void AddSeasonEventPoint(int amount, const std::string& reason);
    static int SeasonEventPointCount();
    static void AddSandGlass(int amount, const std::string& reason);
    static bool HaveSandGlass(int amount);

    // Entry getters: the entry of the key, created with count 0 when missing.
    static std::shared_ptr<InvenItemData> ChuruData();
    static std::shared_ptr<InvenItemData> AdTicketData();
    static std::shared_ptr<InvenItemData> CatnipData();
    static std::shared_ptr<InvenItemData> SeasonEventPointData();
    static std::shared_ptr<InvenItemData> SandGlassData();
    static std::shared_ptr<InvenItemData> WoodData();
    static std::shared_ptr<InvenItemData> ClothData();
    static std::shared_ptr<InvenItemData> SeedData();
    static std::shared_ptr<InvenItemData> ShootingStarData();

    // ---- inventory and costumes ----------------------------------------------------------------
    static std::shared_ptr<InvenItemData> FindInvenItem(const std::string& itemKey);
    static bool HaveInvenItem(const std::string& key, int amount);
    static void AddInvenItem(const std::string& key, int amount, const std::string& reason);
    static std::shared_ptr<InvenItemData> FindCostumeItem(const std::string& itemKey);
    static std::shared_ptr<InvenItemData> GetCostumeItem(const std::string& itemKey);
    static bool HaveCostumeItem(const std::string& key, int amount);
    static void AddCostumeItem(const std::string& key, int amount, const std::string& reason);
    // Something new came into the bag since the player last looked (the bag button's dot).
    static bool GotNewItem();
    static void set_GotNewItem(bool value);

    // ---- decoration resources ------------------------------------------------------------------
    static bool AddDecoResource(const std::string& key, int amount);
    // Pays amount x price of the first two entries, all or nothing; false when something is short.
    static bool PurchaseDecoResource(const std::vector<std::pair<std::string, int>>& resources, int amount);

    // ---- the reward grant ----------------------------------------------------------------------
    // The analytics event "i_get_reward", the amounts in a fixed order, items and costumes, one
    // commit (SaveReason::reward).
    static void AddReward(const RewardBoxData* reward, const std::string& reason);
    static void AddReward(const std::optional<RewardBoxData>& reward, const std::string& reason) {
        AddReward(reward ? &*reward : nullptr, reason);
    }
};
