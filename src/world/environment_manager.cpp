/*
 * Keeps the main scene's look in step with the saved decorations. SetUpScene must come first: it
 * takes the scene's objects and clears the sky state, and InitBySceneLoad then adds the islands'
 * default records to the save and places every saved record. Skies go through ChangeSky, land
 * materials through one ChangeLandMat pass, and other rows become objects under "Deco". The sky
 * state, _decoSky and _currentSky, is shared by the load and by later edits.
 */
#include "world/environment_manager.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/text_format.h"
#include "platform/render/mesh_renderer.h"
#include "player/play_data.h"
#include "world/world_materials.h"
#include "world/world_services.h"

using engine::Log;

namespace {

// Depth-first search that takes at most one match from each list of siblings. A child that does
// not match is searched before its next sibling, so a deeper match can come out ahead of a
// shallower one.
void SearchByName(engine::Transform* parent, const std::string& name, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* child : parent->children()) {
        if (child->gameObject()->name() == name) {
            // The first match of a list ends that list; its own children are not searched.
            out.push_back(child->gameObject());
            return;
        }
        SearchByName(child, name, out);
    }
}

}  // namespace

// The position in this array is the island index used by the records and by havingDefaultDecos, so
// the order must not change. The names must equal the scene objects' names exactly, "(Clone)"
// included.
const std::array<std::string, 3>& EnvironmentManager::islandNames() {
    static const std::array<std::string, 3> names{"velmora01", "velmora02(Clone)", "velmora03(Clone)"};
    return names;
}

void EnvironmentManager::SetUpScene(const EnvironmentScene* scene) {
    // The sky object of the previous scene went with it; the saved decorations are the truth the
    // set-up places again.
    _decoSky.reset();
    // ChangeSky treats a repeat of _decoSky as a request to remove it. Were it kept over a reload,
    // placing the saved sky would take that sky away.
    _currentSky = {};
    waterScript = scene ? scene->waterScript : engine::Ref<models::WaterSurface>();
    defaultSky = scene ? scene->defaultSky : engine::Ref<engine::GameObject>();
    defaultReflectionProbe = scene ? scene->defaultReflectionProbe : engine::Ref<engine::GameObject>();
    // Without an environment the object references above are already empty, so nothing points into
    // the old scene; the colours and material paths keep their last values.
    if (!scene) return;
    defaultAmbientSkyColor = scene->defaultAmbientSkyColor;
    defaultAmbientEquatorColor = scene->defaultAmbientEquatorColor;
    defaultAmbientGroundColor = scene->defaultAmbientGroundColor;
    defaultWaterMaterial = scene->defaultWaterMaterial;
    defaultLandMaterial1 = scene->defaultLandMaterial1;
    defaultLandMaterial2 = scene->defaultLandMaterial2;
    defaultLandMaterial3 = scene->defaultLandMaterial3;
    // The scene starts from the default look, and a saved sky replaces it later in
    // InitBySceneLoad.
    SetDefaultSky();
}

void EnvironmentManager::InitBySceneLoad(bool forceToAdd) {
    // This runs before the list is read, so default decorations joining the save now are also
    // placed during this load.
    ApplyIslandDeco(forceToAdd);
    SaveData* data = PlayData::Data();
    if (!data) return;
    engine::GameObject* decoParent = engine::GameObject::Find("Deco");
    bool landMaterial = false;
    // A snapshot: placing a sky never changes the list, but nothing here depends on that.
    const auto installed = data->decoData.installedDecos;
    for (const auto& record : installed) {
        if (!record) continue;
        const DecoItem* row = GameData::FindDecoItem(record->name);
        if (!row) {
            Log::Error("Couldn't find deco " + record->name);
            continue;
        }
        if (row->type == DecoItemType::sky) {
            ChangeSky(*row);
        } else if (row->type == DecoItemType::material) {
            // Land materials are only noted here, because ChangeLandMat reads the whole list
            // itself and one call covers them all.
            landMaterial = true;
        } else {
            engine::Prefab prefab = engine::Resources::Load(row->PrefabPath());
            if (!prefab) {
                Log::Error("Couldn't find the object of deco " + record->name + " at " + row->PrefabPath());
                continue;
            }
            engine::GameObject* go =
                engine::Instantiate(prefab, decoParent ? decoParent->transform() : nullptr);
            if (!go) continue;
            // The snapshot copies pointers, not records, so this links the saved record itself to
            // its object.
            record->obj = engine::Ref<engine::GameObject>(go);
            // addY is a lift on top of the stored height: y 2 with addY 0.5 stands at 2.5.
            go->transform()->set_position({record->x, record->y + record->addY, record->z});
            // The template's own rotation is still on the fresh instance and serves as the base
            // for rotY.
            SetObjectRot(go->transform(), go->transform()->rotation(), record->rotY);
        }
    }
    if (landMaterial) ChangeLandMat();
}

void EnvironmentManager::ApplyIslandDeco(bool forceToAdd) {
    SaveData* data = PlayData::Data();
    if (!data) return;
    DecoData& deco = data->decoData;
    auto& flags = deco.havingDefaultDecos;
    // A shorter list, an empty one included, is filled up with false, meaning that island has not
    // given its decorations yet.
    if (flags.size() < 3) flags.resize(3, false);
    // Forcing clears the flags, but the marks below set again those of islands whose decorations
    // are still in the save, so these are not added twice.
    if (forceToAdd) std::fill(flags.begin(), flags.end(), false);
    if (std::find(flags.begin(), flags.end(), false) == flags.end()) return;

    const auto islands = GetIslands();
    const auto infos = GetDefaultDecoInfos(islands);
    // Records with a negative island index belong to no island and mark nothing. An index past the
    // list is logged and skipped, as writing it would run outside the flags.
    auto mark = [&flags](int islandIndex, const std::string& name) {
        if (islandIndex < 0) return;
        if (islandIndex >= static_cast<int>(flags.size())) {
            Log::Error(engine::Format("ApplyIslandDeco: deco {0} names island {1}, which does not exist",
                                      name, islandIndex));
            return;
        }
        flags[static_cast<size_t>(islandIndex)] = true;
    };
    // A decoration counts as given whether it lies in the inventory or stands in the world, so
    // both lists are read before anything is added.
    for (const auto& stored : deco.inventoryDecos)
        if (stored) mark(stored->islandIndex, stored->name);
    for (const auto& placed : deco.installedDecos)
        if (placed) mark(placed->islandIndex, placed->name);

    for (size_t i = 0; i < islands.size(); ++i) {
        // An island whose model is not in the scene keeps its false flag and gets its turn on a
        // later load. With only the first model present, three false flags become true, false,
        // false.
        if (flags[i] || !islands[i]) continue;
        // The flag is set even if the model has no DefaultDecoInfo, so that island is not tried
        // again.
        flags[i] = true;
        if (!infos[i]) continue;
        deco.AddDefaultDecos(infos[i]->installedDecos);
    }
}

void EnvironmentManager::RemoveDefaultDecos() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const auto infos = GetDefaultDecoInfos(GetIslands());
    // Copies are summed by name over all islands, so the save gets one removal per name. Two
    // cushions on one island and one on another make a single entry with count 3. The list keeps
    // the order in which names are first met.
    std::vector<std::pair<std::string, int>> counts;
    for (DefaultDecoInfo* info : infos) {
        // The entry is null both when the island's model is absent and when the model has no
        // DefaultDecoInfo.
        if (!info) {
            Log::Error("deco in defaultDecoInfos is null!");
            continue;
        }
        Log::Warning(engine::Format("default decos: {0}", static_cast<int>(info->installedDecos.size())));
        for (const auto& d : info->installedDecos) {
            auto it =
                std::find_if(counts.begin(), counts.end(), [&d](const auto& c) { return c.first == d.name; });
            if (it == counts.end())
                counts.emplace_back(d.name, 1);
            else
                ++it->second;
        }
    }
    for (const auto& [name, count] : counts) data->decoData.RemoveDefaultDecos(name, count);
}

// Acts as a toggle: a new sky replaces the placed one, the placed sky chosen again restores the
// default, and a sky that cannot be made also ends in the default.
void EnvironmentManager::ChangeSky(const DecoItem& sky) {
    if (_decoSky && _decoSky->name == sky.name) {
        // Choosing the placed sky again takes it away.
        if (_currentSky) engine::Destroy(_currentSky.get());
        _currentSky = {};
        _decoSky.reset();
        SetDefaultSky();
        return;
    }
    if (_currentSky) engine::Destroy(_currentSky.get());
    _currentSky = {};
    engine::Prefab prefab = engine::Resources::Load(sky.PrefabPath());
    engine::GameObject* go = prefab ? engine::Instantiate(prefab) : nullptr;
    if (!go) {
        Log::Error("Couldn't find the sky of deco " + sky.name + " at " + sky.PrefabPath());
        // The previous sky is already gone at this point, so the state is cleared and the default
        // look brought back.
        _decoSky.reset();
        SetDefaultSky();
        return;
    }
    // Recorded only once the object exists, so a failed load is never taken for the placed sky.
    // The row is copied, so it does not depend on the caller's reference.
    _decoSky = sky;
    if (defaultSky) defaultSky->SetActive(false);
    _currentSky = engine::Ref<engine::GameObject>(go);
    if (defaultSky) go->transform()->set_position(defaultSky->transform()->position());
    if (const DecoSkyInfo* info = go->GetComponentInChildren<DecoSkyInfo>(true)) SetSkyObject(*info);
}

void EnvironmentManager::SetDefaultSky() {
    if (defaultReflectionProbe) defaultReflectionProbe->SetActive(true);
    if (defaultSky) defaultSky->SetActive(true);
    SetAmbient(defaultAmbientSkyColor, defaultAmbientEquatorColor, defaultAmbientGroundColor);
    SetWater(defaultWaterMaterial);
}

void EnvironmentManager::SetSkyObject(const DecoSkyInfo& info) {
    // The default probe belongs to the default sky; SetDefaultSky turns it on again.
    if (defaultReflectionProbe) defaultReflectionProbe->SetActive(false);
    SetAmbient(info.ambientSkyColor, info.ambientEquatorColor, info.ambientGroundColor);
    SetWater(info.waterMaterial);
}

// The colours are kept in the fields as well as sent to the scene, so the ambient light in force
// can be read back.
void EnvironmentManager::SetAmbient(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground) {
    ambientSkyColor = sky;
    ambientEquatorColor = equator;
    ambientGroundColor = ground;
    WorldScenePort::Get().SetAmbientLight(sky, equator, ground);
}

void EnvironmentManager::SetWater(const std::string& material) {
    if (!waterScript) return;
    // A path with no material leaves the present one on the water, which is generated again either
    // way.
    if (auto m = WorldMaterials::Get(material)) waterScript->SetMaterial(m);
    waterScript->Generate();
}

void EnvironmentManager::ChangeLandMat() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const auto sites = FindObjectByName("defaultSite");
    // Each pass starts from the defaults, so a slot whose decoration has left the save goes back
    // to its default material.
    std::array<std::string, 3> chosen{defaultLandMaterial1, defaultLandMaterial2, defaultLandMaterial3};
    for (const auto& record : data->decoData.installedDecos) {
        if (!record) continue;
        const DecoItem* row = GameData::FindDecoItem(record->name);
        if (!row || row->type != DecoItemType::material) continue;
        // materialIndex comes from the data row and is checked here because it indexes the array
        // below.
        if (row->materialIndex < 0 || row->materialIndex >= static_cast<int>(chosen.size())) {
            Log::Error(engine::Format("ChangeLandMat: deco {0} has material slot {1}; the slots are 0 to 2",
                                      row->name, row->materialIndex));
            continue;
        }
        // Later records overwrite earlier ones: two decorations for slot 1 leave the second one's
        // path there, and slots 0 and 2 keep their defaults.
        chosen[static_cast<size_t>(row->materialIndex)] = row->MaterialPath();
    }
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (const std::string& path : chosen) materials.push_back(WorldMaterials::Get(path));
    for (engine::GameObject* site : sites) {
        auto* renderer = site->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        std::vector<std::shared_ptr<engine::Material>> slots = renderer->sharedMaterials;
        // A mesh with fewer than three slots is widened to three; slots past the third are kept as
        // they are.
        if (slots.size() < materials.size()) slots.resize(materials.size());
        // A material that could not be found leaves the mesh's existing one in that slot.
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i]) slots[i] = materials[i];
        renderer->set_materials(std::move(slots));
    }
}

// An island can add several objects, one for each sibling list with a match; absent islands add
// none.
std::vector<engine::GameObject*> EnvironmentManager::FindObjectByName(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : GetIslands())
        if (root) SearchByName(root->transform(), name, out);
    return out;
}

std::vector<engine::GameObject*> EnvironmentManager::FindObjectByName(engine::GameObject* parent,
                                                                      const std::string& name) {
    std::vector<engine::GameObject*> out;
    if (parent) SearchByName(parent->transform(), name, out);
    return out;
}

std::array<engine::GameObject*, 3> EnvironmentManager::GetIslands() const {
    std::array<engine::GameObject*, 3> out{};
    // Absent islands stay null in their place, so the index still tells which island is meant.
    for (size_t i = 0; i < out.size(); ++i) out[i] = engine::GameObject::Find(islandNames()[i]);
    return out;
}

std::array<DefaultDecoInfo*, 3> EnvironmentManager::GetDefaultDecoInfos(
    const std::array<engine::GameObject*, 3>& islands) {
    std::array<DefaultDecoInfo*, 3> out{};
    for (size_t i = 0; i < islands.size(); ++i)
        if (islands[i]) out[i] = islands[i]->GetComponentInChildren<DefaultDecoInfo>(true);
    return out;
}

// The yaw is multiplied on the left, so initialRot applies first and the turn is about the world's
// vertical axis. A template tilted 30 degrees about x and given rotY 90 keeps its tilt and faces
// another way. The caller must pass the unturned rotation, or turns add up.
void EnvironmentManager::SetObjectRot(engine::Transform* t, glm::quat initialRot, float rotY) {
    if (!t) return;
    t->set_rotation(glm::angleAxis(glm::radians(rotY), glm::vec3(0, 1, 0)) * initialRot);
}
