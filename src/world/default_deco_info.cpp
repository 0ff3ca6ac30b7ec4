/*
 * Converts the decorations placed on an island into installed-decoration records and hides the
 * objects it has recorded. BuildRecords starts from an empty list, so calling it again replaces
 * the records instead of doubling them.
 */
#include "world/default_deco_info.h"

#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"

using namespace engine;

void DefaultDecoInfo::BuildRecords() {
    installedDecos.clear();
    for (const auto& go : defaultDecos) {
        if (!go) continue;
        // The object's name is the only key to its table row; an unmatched object is logged, gets
        // no record and stays visible.
        const DecoItem* row = GameData::FindDecoItemByPrefabName(go->name());
        if (!row) {
            Log::Error(Format("DefaultDecoInfo: island {0} holds {1}, which is no decoration", islandIndex,
                              go->name()));
            continue;
        }
        const glm::vec3 p = go->transform()->position();
        const glm::quat q = go->transform()->rotation();
        InstalledDecoData d;
        d.name = row->name;
        d.x = p.x;
        d.y = p.y;
        d.z = p.z;
        d.addY = 0;
        d.rotY = 0;
        d.islandIndex = islandIndex;
        // The full world rotation travels in this quaternion, which is why rotY stays 0.
        d.islandDecoRot = {q.x, q.y, q.z, q.w};
        d.set_decoItem(row);
        installedDecos.push_back(d);
        go->SetActive(false);
    }
}

std::string DefaultDecoInfo::ToString() const {
    std::string objects, records;
    for (const auto& go : defaultDecos) {
        if (!objects.empty()) objects += ", ";
        // Empty entries are printed here, although BuildRecords skips them, so the two lists can
        // differ in length.
        objects += go ? go->name() : std::string("null");
    }
    for (const auto& d : installedDecos) {
        if (!records.empty()) records += ", ";
        records += d.name;
    }
    return Format("islandIndex: {0}, defaultDecos: {1}, installedDecos: {2}", islandIndex, objects, records);
}
