#pragma once
// The player's decorations: which islands' pre-placed decorations have been taken over, every
// placed decoration of every island and the stored stacks. Placed copies keep their scene object
// while the island scene stands.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/data_rows.h"
#include "foundation/shared_record.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/json/record.h"

// A rotation saved as its four components.
struct DecoRotation {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const DecoRotation&) const = default;
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("x", &DecoRotation::x), Field("y", &DecoRotation::y),
                          Field("z", &DecoRotation::z), Field("w", &DecoRotation::w)};
    }
};

// One placed decoration.
class InstalledDecoData {
public:
    std::string name;
    float x = 0, y = 0, z = 0;
    float addY = 0;
    float rotY = 0;
    int islandIndex = -1;
    int defaultDecoIndex = -1;
    DecoRotation islandDecoRot;
    // The placed scene object; not saved, set when placed or rebuilt.
    engine::Ref<engine::GameObject> obj;

    // The catalogue row, looked up by name on first read; can be set directly.
    const DecoItem* decoItem() const;
    void set_decoItem(const DecoItem* item) { decoItem_ = item; }

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("name", &InstalledDecoData::name),
                          Field("x", &InstalledDecoData::x),
                          Field("y", &InstalledDecoData::y),
                          Field("z", &InstalledDecoData::z),
                          Field("addY", &InstalledDecoData::addY),
                          Field("rotY", &InstalledDecoData::rotY),
                          Field("islandIndex", &InstalledDecoData::islandIndex),
                          Field("defaultDecoIndex", &InstalledDecoData::defaultDecoIndex),
                          Field("islandDecoRot", &InstalledDecoData::islandDecoRot)};
    }

private:
    mutable const DecoItem* decoItem_ = nullptr;
};

// One stored stack.
struct InventoryDecoData {
    std::string name;
    int count = 0;
    int islandIndex = -1;
    int defaultDecoIndex = -1;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("name", &InventoryDecoData::name), Field("count", &InventoryDecoData::count),
                          Field("islandIndex", &InventoryDecoData::islandIndex),
                          Field("defaultDecoIndex", &InventoryDecoData::defaultDecoIndex)};
    }
};

class ActionDecoItem;

class DecoData {
public:
    inline static const std::string DefaultDecoSetName = "defaultDeco";

    std::vector<bool> havingDefaultDecos{false, false, false};
    SharedList<InstalledDecoData> installedDecos;
    SharedList<InventoryDecoData> inventoryDecos;

    // ---- counting ----
    // Copies held: placed ones plus every stored stack of the name.
    int GetTotalCount(const std::string& decoName) const;
    int GetTotalCount(const DecoItem& decoItem) const { return GetTotalCount(decoItem.name); }
    // The first stack of the name, or nothing.
    InventoryDecoData* FindInvenDeco(const std::string& decoName) const;

    // ---- the store ----
    // Adds copies that were made: refused (nothing, nothing changes) once the held count has
    // reached the row's maxCount. The amount is not cut to the limit: the workshop checks held +
    // amount before it pays. Saves when forceToSave.
    InventoryDecoData* AddDecoToInven(const DecoItem& decoItem, int amount, bool forceToSave);
    // Puts copies the player already holds into the store: no limit (they were counted when they
    // were made or came with an island).
    InventoryDecoData* StoreDeco(const std::string& decoName, int amount);

    // ---- recipes and sets ----
    // Owned recipes whose row belongs to the set (the row's setName equals it). Names without a
    // row do not count.
    static int GetOwnedRecipeNumber(const std::vector<std::string>& recipes, const std::string& setName);
    // Rows of the set, open or not (0 for a set no row names).
    static int GetTotalRecipeNumber(const std::string& setName);
    // Sets other than the island defaults whose every recipe is owned.
    static int GetCompletedSetCount(const std::vector<std::string>& recipes);
    // Each complete set adds half of the base earning.
    static constexpr float GoldBonusPerSet = 0.5f;
    static float GoldBonusOf(const std::vector<std::string>& recipes) {
        return static_cast<float>(GetCompletedSetCount(recipes)) * GoldBonusPerSet;
    }

    // ---- the budget ----
    // Budget points of every placed copy on every island (skies, materials, island defaults too).
    int GetCurrentDecoCost() const;
    static int GetTotalDecoSetCost(const std::string& setId);
    int GetInstalledDecoCostBySet(const std::string& setId) const;
    // Whether a copy of this row fits the budget next to what is placed.
    bool FitsBudget(const DecoItem& decoItem) const;

    // ---- placing and storing ----
    // Places one stored copy: false (nothing changes) without a stack holding one.
    bool AddInstalledItem(const DecoItem& decoItem, engine::GameObject* installedObj, float baseY, float addY,
                          float rotY);
    void ModifyInstalledItem(InstalledDecoData& installedDeco, engine::GameObject* installedObj, float baseY,
                             float addY, float rotY);
    // Takes a placed copy back into the store; an island default marks its island as taken over.
    // The scene object is the caller's to remove.
    void MoveDecoMapToInven(const std::shared_ptr<InstalledDecoData>& mapDeco);
    // Every one of these records back into the store, and the save written once for all of them.
    void MoveDecoMapsToInven(const std::vector<std::shared_ptr<InstalledDecoData>>& mapDecos);
    void MoveDecoMapToInvenByType(DecoItemType type);
    void MoveDecoMapToInvenByMaterial(int matIndex);

    // ---- island defaults ----
    void AddDefaultDecos(const std::vector<InstalledDecoData>& records);
    // Takes up to count copies of the name out of the default set's stored stacks; no save.
    void RemoveDefaultDecos(const std::string& name, int count);

    // The seat of a placed action decoration, drawn at random; nothing when none stands.
    ActionDecoItem* GetActionDeco() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("havingDefaultDecos", &DecoData::havingDefaultDecos),
                          Field("installedDecos", &DecoData::installedDecos),
                          Field("inventoryDecos", &DecoData::inventoryDecos)};
    }

private:
    void MoveBack(const std::shared_ptr<InstalledDecoData>& mapDeco);
};
