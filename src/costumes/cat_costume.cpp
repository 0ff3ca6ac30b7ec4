/*
 * Puts costume parts on a cat's skeleton and takes them off again. Two records are kept together:
 * the slot map, which says what hangs on the model, and the worn list in the cat's data. Init
 * replays the saved list through ApplyCostume, which empties a slot through RemoveCostume before
 * filling it. Instances are not stored anywhere; they carry the part's key as their object name
 * and are found again by walking the hierarchy.
 */
#include "costumes/cat_costume.h"

#include <algorithm>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

const CostumeData& Catalogue() { return *CostumeData::Instance(); }

// Lists parents before their children. An inactive object cuts off its whole branch, so bones and
// instances under it are not found.
void Collect(Transform* t, std::vector<Transform*>& out) {
    if (!t || !t->gameObject()->activeInHierarchy()) return;
    out.push_back(t);
    for (Transform* c : t->children()) Collect(c, out);
}

}  // namespace

void CatCostume::Init(std::shared_ptr<CatData> record, Transform* model) {
    data = std::move(record);
    meshTransform = Ref<Transform>(model ? model : transform());
    RefreshChilds();
    if (!data) {
        Log::Error("CatCostume.Init: no cat record");
        return;
    }
    // A copy: wearing a later part of a slot takes the earlier one out of the record's list.
    const std::vector<std::string> saved = data->equippedCostumes;
    // With saved keys A and B of the same slot, A is worn first, then B removes A's instances and
    // its list entry, leaving only B.
    for (const std::string& key : saved) {
        const CostumePartData* part = Catalogue().Find(key);
        if (!part) {
            Log::Warning("CatCostume.Init: the worn part '" + key + "' is in no catalogue row; it is kept, not worn");
            continue;
        }
        ApplyCostume(part->category, key);
    }
}

void CatCostume::RefreshChilds() {
    // These are raw pointers, stale once objects are added or destroyed, so the list is rebuilt
    // for each search.
    childs.clear();
    Collect(transform(), childs);
}

std::optional<std::string> CatCostume::GetMeshNameFromCat() const {
    Transform* root = meshTransform ? meshTransform.get() : const_cast<CatCostume*>(this)->transform();
    const std::string catName = const_cast<CatCostume*>(this)->gameObject()->name();
    for (Transform* child : root->children()) {
        auto* skin = child->gameObject()->GetComponent<SkinnedMeshRenderer>();
        if (!skin) continue;
        // The first child with a skin decides; when its mesh is missing or nameless, later
        // children are not tried.
        if (!skin->sharedMesh) {
            Log::Error("shared mesh not exist: " + catName);
            return std::nullopt;
        }
        if (skin->sharedMesh->name.empty()) {
            Log::Error("shared mesh name not valid: " + catName);
            return std::nullopt;
        }
        return skin->sharedMesh->name;
    }
    Log::Error("skinned mesh renderer not exist: " + catName);
    return std::nullopt;
}

void CatCostume::ApplyCostume(CostumeCategory category, const std::string& key) {
    Log::Warning(std::string("ApplyCostume ") + CostumeCategoryName(category) + ", " + key);
    // RemoveCostume blanks this same entry and erases the old key from the record's list, so `key`
    // must not be a reference into either of them. Init passes keys from its own copy.
    std::string& worn = equippedCostumeMap[category];
    if (!worn.empty()) RemoveCostume(category);
    const CostumePartData* part = Catalogue().Find(key);
    if (!part) {
        Log::Error("no costume data with name: " + key);
        return;
    }
    // The body mesh first: a cat whose mesh cannot be named gets no instance at all, so nothing is
    // left hanging on it unrecorded.
    const std::optional<std::string> meshName = GetMeshNameFromCat();
    if (!meshName) return;
    if (const auto bones = part->GetTargetTransformNames()) {
        for (const std::string& bone : *bones) {
            const std::string prefabPath = part->GetCostumePrefab(bone);
            const Prefab prefab = prefabPath.empty() ? Prefab() : Resources::Load(prefabPath);
            if (!prefab) {
                Log::Error("no prefab found: " + bone);
                continue;
            }
            // Rebuilt for each bone, since the instance placed for the bone before has changed the
            // hierarchy.
            RefreshChilds();
            auto at = std::find_if(childs.begin(), childs.end(),
                                   [&](Transform* t) { return t->gameObject()->name() == bone; });
            if (at == childs.end()) {
                Log::Error("no transform found: " + bone);
                continue;
            }
            GameObject* instance = Instantiate(prefab, *at);
            if (!instance) {
                Log::Error("no instance found: " + prefabPath);
                continue;
            }
            // The name is the only link back to the part: InstancesOf, and through it
            // RemoveCostume, searches by it.
            instance->set_name(key);
            // Without a fit for this mesh and bone the instance stays where the prefab puts it and
            // still counts as worn.
            if (const MinTransform* fit = part->GetCostumeTransform(*meshName, bone)) {
                instance->transform()->set_localPosition(fit->position);
                instance->transform()->set_localRotation(fit->rotation);
                instance->transform()->set_localScale(fit->scale);
            } else {
                Log::Error("costume transform was not set: " + key);
            }
        }
    }
    // Reached even when some bones were skipped above, so a part can be recorded with fewer
    // instances than it names.
    equippedCostumeMap[category] = key;
    // Init wears keys that are already in the list; the search keeps them from being added twice.
    if (data && std::find(data->equippedCostumes.begin(), data->equippedCostumes.end(), key) ==
                    data->equippedCostumes.end())
        data->equippedCostumes.push_back(key);
}

void CatCostume::RemoveCostume(CostumeCategory category) {
    const std::string key = equippedCostumeMap[category];
    if (key.empty()) return;
    // Destroyed at once, so that the next walk of the hierarchy, which may come in the same call
    // of ApplyCostume, no longer meets the old instances.
    for (Transform* t : InstancesOf(key)) DestroyImmediate(t->gameObject());
    if (data) std::erase(data->equippedCostumes, key);
    equippedCostumeMap[category] = "";
}

std::vector<Transform*> CatCostume::InstancesOf(const std::string& key) {
    RefreshChilds();
    std::vector<Transform*> out;
    // The cat's own object is left out, so a cat named like a part is not taken for one of its
    // instances.
    for (Transform* t : childs)
        if (t != transform() && t->gameObject()->name() == key) out.push_back(t);
    return out;
}

// Asks the record, while the overload by category asks the slot map. They can differ: a saved key
// missing from the catalogue is equipped here although no slot wears it.
bool CatCostume::IsEquipped(const std::string& key) const {
    return data && std::find(data->equippedCostumes.begin(), data->equippedCostumes.end(), key) !=
                       data->equippedCostumes.end();
}

bool CatCostume::IsEquipped(CostumeCategory category) const {
    auto it = equippedCostumeMap.find(category);
    return it != equippedCostumeMap.end() && !it->second.empty();
}

bool CatCostume::IsEquippedAnyCostume() const {
    for (CostumeCategory c : WearableCostumeCategories())
        if (IsEquipped(c)) return true;
    return false;
}

// Looking up a slot that was not touched before adds an empty entry for it.
std::string CatCostume::GetEquippedCostumeKey(CostumeCategory category) { return equippedCostumeMap[category]; }
