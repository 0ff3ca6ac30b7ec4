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
        return std::tuple{Field("x", &DecoRotation::x), Field("y", &DecoRotation::y), Field("z", &DecoRotation::z),
                          Field("w", &DecoRotation::w)};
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

class DecoData {
public:
    inline static const std::string DefaultDecoSetName = "defaultDeco";

    std::vector<bool> havingDefaultDecos{false, false, false};
    SharedList<InstalledDecoData> installedDecos;
    SharedList<InventoryDecoData> inventoryDecos;

    // Copies held: placed ones plus every stored stack of the name.
    int GetTotalCount(const std::string& decoName) const;
    int GetTotalCount(const DecoItem& decoItem) const { return GetTotalCount(decoItem.name); }
    // The first stack of the name, or nothing.
    InventoryDecoData* FindInvenDeco(const std::string& decoName) const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("havingDefaultDecos", &DecoData::havingDefaultDecos),
                          Field("installedDecos", &DecoData::installedDecos),
                          Field("inventoryDecos", &DecoData::inventoryDecos)};
    }
};
