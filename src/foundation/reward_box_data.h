#pragma once
// The one reward road's record, and the rows of the reward-box and random-box tables.
//
// `RewardBoxData` holds amounts of the currencies and counted items, item and costume counts by key,
// the delivery-box flag and an optional random-box key. Code never grants a table row itself:
// `RewardBoxData::Find` hands out a fresh copy of the row, with one prize of its random box drawn
// anew on every call. `RandomBoxData` holds the weight of each prize kind and the amount each gives.
//
// A row of the game data (foundation/data_rows.h includes it), so it stands on the table base, the
// enumerations and the keyed maps alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/data_table.h"
#include "foundation/game_enums.h"
#include "foundation/keyed_maps.h"
#include "platform/json/record.h"

class RewardBoxData : public DataTable<RewardBoxData> {
public:
    bool boxOpen = false;
    int32_t churu = 0;
    int32_t gold = 0;
    int32_t goldSecond = 0;
    int32_t gem = 0;
    int32_t adTicket = 0;
    int32_t catnip = 0;
    int32_t seasonEventPass = 0;
    int32_t seasonEventPoint = 0;
    int32_t sandGlass = 0;
    std::string randomBox;
    // Authoring texts "key#count"; the game reads the maps.
    std::vector<std::string> catItem;
    std::vector<std::string> costume;
    KeyAndCount invenItemDic;
    KeyAndCount costumeDic;

    RewardBoxData() = default;

    // The copy the reward road hands on: ID, boxOpen, randomBox and the nine amounts, both maps in
    // their order; the authoring texts are left empty.
    static RewardBoxData CopyOf(const RewardBoxData& c);
    // A fresh copy of the row named `key` with its random prize drawn; nothing (warned) when the
    // table has no such row.
    static std::optional<RewardBoxData> Find(const std::string& key);
    // The box of a resource search result: "decoResourceSearchResult_{result}_{resource}".
    static std::optional<RewardBoxData> GetResourceRewardData(DecoResource resource, SearchResult result);

    // Adds one prize drawn from the random box this record names. A box key without a row, a failed
    // draw or a prize kind with no candidate logs an error and adds nothing.
    void ConfirmRandomItems();
    void AddInvenItem(const std::string& key, int count);
    void AddCostumeItem(const std::string& key, int count);
    // Builds both maps from the authoring texts.
    void InitItems();

    KeyAndCount& InvenItems() { return invenItemDic; }
    const KeyAndCount& InvenItems() const { return invenItemDic; }
    KeyAndCount& CostumeItems() { return costumeDic; }
    const KeyAndCount& CostumeItems() const { return costumeDic; }
    // Items, then costumes, then gold, goldSecond and gem, then the six counted amounts (summed
    // into an item of the same key).
    KeyAndCount AllItems() const;
    bool IsRandomBox() const { return !randomBox.empty(); }
    // The sprite key of the first kind of amount the record holds ("" when it holds none).
    std::string RewardImageKey() const;
    // One "key: count" line per entry of AllItems.
    std::string ToString() const;

    // Adds b's amounts into a (the season pass stays a 0/1 flag) and appends b's authoring texts.
    friend RewardBoxData& operator+(RewardBoxData& a, const RewardBoxData& b);

    // (A costume prize draws from the costume catalogue's random-box group of its rarity:
    // CostumeCataloguePort, foundation/costume_catalogue_port.h.)

    // The row's stored form in the content tables.
    template <class V>
    void VisitFields(V& v) {
        v("ID", ID);
        v("boxOpen", boxOpen);
        v("churu", churu);
        v("gold", gold);
        v("goldSecond", goldSecond);
        v("gem", gem);
        v("adTicket", adTicket);
        v("catnip", catnip);
        v("seasonEventPass", seasonEventPass);
        v("seasonEventPoint", seasonEventPoint);
        v("sandGlass", sandGlass);
        v("randomBox", randomBox);
        v("costume", costume);
        v("invenItemDic", invenItemDic);
        v("costumeDic", costumeDic);
    }

    // The record's form inside the save (world drops kept for the player's return).
    static constexpr auto Fields() {
        using engine::json::Field;
        using R = RewardBoxData;
        return std::tuple{Field("ID", &R::ID),
                          Field("boxOpen", &R::boxOpen),
                          Field("churu", &R::churu),
                          Field("gold", &R::gold),
                          Field("goldSecond", &R::goldSecond),
                          Field("gem", &R::gem),
                          Field("adTicket", &R::adTicket),
                          Field("catnip", &R::catnip),
                          Field("seasonEventPass", &R::seasonEventPass),
                          Field("seasonEventPoint", &R::seasonEventPoint),
                          Field("sandGlass", &R::sandGlass),
                          Field("randomBox", &R::randomBox),
                          Field("costume", &R::costume),
                          Field("invenItemDic", &R::invenItemDic),
                          Field("costumeDic", &R::costumeDic)};
    }
};

class RandomBoxData : public DataTable<RandomBoxData> {
public:
    int32_t churuCount_min = 0;
    int32_t churuCount_max = 0;
    int32_t catItemCount = 0;
    int32_t goldSecond = 0;
    int32_t costumeCount = 0;
    int32_t facilityAddOnCount = 0;
    RatioDctionary ratioDict;
    int32_t sum = 0;

    // One weighted draw over the weights in stored order; none (logged) when the stored sum is
    // larger than the weights.
    RandomItems PickItem() const;

    template <class V>
    void VisitFields(V& v) {
        v("ID", ID);
        v("churuCount_min", churuCount_min);
        v("churuCount_max", churuCount_max);
        v("catItemCount", catItemCount);
        v("goldSecond", goldSecond);
        v("costumeCount", costumeCount);
        v("facilityAddOnCount", facilityAddOnCount);
        v("ratioDict", ratioDict);
        v("sum", sum);
    }
};
