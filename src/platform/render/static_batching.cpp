/*
 * Merges meshes into shared batches so that many objects draw with few calls. The root version
 * gathers static objects and passes them to the list version, which moves their geometry into root
 * space, sorts it into builders and creates a child of the root for each builder. The source
 * renderers are then flagged, which makes WorldRenderer skip them and a later Combine pass them
 * over.
 */
#include "platform/render/static_batching.h"

#include <map>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"

namespace engine {
namespace {

// Goes depth first, parent before children. An inactive object ends the walk there, so its whole
// subtree stays out.
void CollectStatic(Transform* t, std::vector<GameObject*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (go->isStatic()) out.push_back(go);
    for (Transform* c : t->children()) CollectStatic(c, out);
}

}  // namespace

int StaticBatchingUtility::Combine(GameObject* root) {
    if (!root) return 0;
    std::vector<GameObject*> objects;
    CollectStatic(root->transform(), objects);
    return Combine(objects, root);
}

int StaticBatchingUtility::Combine(const std::vector<GameObject*>& objects, GameObject* root) {
    if (!root) return 0;
    const glm::mat4 toRoot = root->transform()->worldToLocalMatrix();
    // One builder per material and layer, filled in object order.
    using Key = std::pair<Material*, int>;
    std::map<Key, std::pair<std::shared_ptr<Material>, ModelBuilder>> batches;
    std::vector<Key> order;
    std::vector<MeshRenderer*> merged;
    for (GameObject* go : objects) {
        auto* r = go->GetComponent<MeshRenderer>();
        if (!r || r->staticBatched || !r->enabled() || r->sharedMaterials.empty()) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->vertices.empty()) continue;
        // Vertices go from object to world to root space, so moving the root later carries the
        // batch along.
        const glm::mat4 m = toRoot * go->transform()->localToWorldMatrix();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const size_t mi = std::min(static_cast<size_t>(s), r->sharedMaterials.size() - 1);
            const auto& mat = r->sharedMaterials[mi];
            if (!mat) continue;
            // The layer is part of the key because cameras pick objects by layer, and a batch has
            // just one.
            const Key key{mat.get(), go->layer()};
            auto it = batches.find(key);
            if (it == batches.end()) {
                it = batches.emplace(key, std::make_pair(mat, ModelBuilder())).first;
                order.push_back(key);
            }
            Mesh one;
            one.vertices = mesh->vertices;
            one.normals = mesh->normals;
            one.colors = mesh->colors;
            one.subMeshes = {mesh->subMeshes[static_cast<size_t>(s)]};
            it->second.second.AddMesh(one, m);
        }
        merged.push_back(r);
    }
    if (merged.empty()) return 0;
    int n = 0;
    // The map sorts by pointer value, which can differ between runs; this list keeps the batch
    // numbers in object order.
    for (const Key& key : order) {
        auto& [mat, kit] = batches[key];
        GameObject* batch = GameObject::Create(
            "Combined Mesh (root: " + root->name() + ") " + std::to_string(n++), root->transform());
        batch->set_layer(key.second);
        batch->AddComponent<MeshFilter>()->sharedMesh = kit.Build(batch->name());
        batch->AddComponent<MeshRenderer>()->set_sharedMaterial(mat);
    }
    for (MeshRenderer* r : merged) r->staticBatched = true;
    return static_cast<int>(merged.size());
}

}  // namespace engine
