/*
 * Gathers the box and mesh colliders under a surface, together with modifiers, area volumes and
 * links, into one world-space bake input and makes the resulting tile the world's mesh. Enabling
 * runs CollectInput, hashes the result, tries the cache and bakes only when that yields nothing.
 * The links gathered on the way go to NavMesh::SetData beside the tile, and their ids later let a
 * link switch itself on or off in the navigation world.
 */
#include "platform/nav/nav_mesh_surface.h"

#include <chrono>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/render/bounds.h"

namespace engine {
namespace {

// The modifier that decides for an object: its own, else the nearest one above it (up to the
// surface) that applies to children.
const NavMeshModifier* ModifierFor(const Transform* t, const Transform* top) {
    // True only for the object itself, so a modifier with applyToChildren off still counts there
    // but is passed over for descendants.
    bool own = true;
    for (; t; t = t->parent()) {
        if (const auto* m = t->gameObject()->GetComponent<NavMeshModifier>())
            if (m->enabled() && (own || m->applyToChildren)) return m;
        if (t == top) break;
        own = false;
    }
    return nullptr;
}

// Corner i takes its signs from its bits: 5 is 1 + 4, so (+x, -y, +z). The winding turns the faces
// outward: the top triangle 2, 6, 7 has its normal along +y in the box's space.
NavMeshBuildSource BoxSource(const BoxCollider& box) {
    const glm::mat4 m = box.transform()->localToWorldMatrix();
    const glm::vec3 c = box.center(), h = box.size() * 0.5f;
    NavMeshBuildSource src;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = c + h * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        src.vertices.push_back(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    // Two triangles per face, corners numbered by their bits (x = 1, y = 2, z = 4).
    src.triangles = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1,
                     4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return src;
}

}  // namespace

void NavMeshSurface::OnEnable() {
    BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
    // A surface whose build never succeeded leaves the world's data alone.
    if (built_) NavMesh::RemoveAllNavMeshData();
    built_ = false;
}

NavMeshBuildInput NavMeshSurface::CollectInput(std::vector<OffMeshLink*>* links) const {
    NavMeshBuildInput input;
    input.settings = settings;
    const Transform* top = transform();
    for (Collider* c : GetComponentsInChildren<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        const int layer = c->gameObject()->layer();
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined. A mask of -1 has every bit set and takes layers 0 to 31.
        if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(layerMask) & (1u << layer))) continue;
        const NavMeshModifier* mod = ModifierFor(c->transform(), top);
        if (mod && mod->ignoreFromBuild) continue;
        NavMeshBuildSource src;
        if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            src = BoxSource(*box);
        } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
            if (!mesh->sharedMesh()) continue;
            const glm::mat4 m = c->transform()->localToWorldMatrix();
            for (const glm::vec3& v : mesh->sharedMesh()->vertices)
                src.vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
            src.triangles = mesh->sharedMesh()->triangles;
        } else {
            continue;  // round shapes are bodies, not ground
        }
        src.area = mod && mod->overrideArea ? mod->area : defaultArea;
        input.sources.push_back(std::move(src));
    }
    // These pass by the layer mask and the modifiers and keep the area they came with.
    input.sources.insert(input.sources.end(), extraSources.begin(), extraSources.end());
    for (const auto* v : GetComponentsInChildren<NavMeshModifierVolume>()) {
        if (!v->enabled()) continue;
        const Bounds b = Bounds(v->center, v->size).Transformed(v->transform()->localToWorldMatrix());
        input.volumes.push_back({b.min(), b.max(), v->area});
    }
    for (OffMeshLink* l : GetComponentsInChildren<OffMeshLink>()) {
        if (!l->enabled()) continue;
        if (!l->startTransform || !l->endTransform) {
            Log::Warning("OffMeshLink " + l->name() + " has no start or end; it is left out");
            continue;
        }
        NavMeshBuildLink link;
        link.start = l->startTransform->position();
        link.end = l->endTransform->position();
        link.biDirectional = l->biDirectional;
        link.area = l->area;
        // The id is the link's index in input.links. Skipped links use up no id, so when the
        // caller passes an empty vector, links[userId] is the component behind the link.
        link.userId = static_cast<uint32_t>(input.links.size());
        input.links.push_back(link);
        l->set_bakedId(static_cast<int>(link.userId));
        if (links) links->push_back(l);
    }
    return input;
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<OffMeshLink*> links;
    const NavMeshBuildInput input = CollectInput(&links);
    const uint64_t hash = NavMeshBuilder::Hash(input);
    std::vector<uint8_t> data;
    loadedFromCache_ = false;
    if (useCache) {
        data = NavMeshBuilder::LoadCached(hash);
        loadedFromCache_ = !data.empty();
    }
    if (data.empty()) {
        const auto start = std::chrono::steady_clock::now();
        data = NavMeshBuilder::Build(input);
        lastBakeMs_ =
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Nothing is installed on this way out, so built_ and the mesh set earlier stay as they
        // were.
        if (data.empty()) return false;
        if (useCache) NavMeshBuilder::StoreCached(hash, data);
    }
    built_ = NavMesh::SetData(std::move(data), links);
    return built_;
}

void OffMeshLink::set_activated(bool value) {
    activated_ = value;
    // An id can outlive the bake that gave it, so the world must confirm that it still belongs to
    // this link. Before the first bake it is -1 and only the flag changes.
    if (bakedId_ >= 0 && NavWorld::Current().LinkOf(static_cast<unsigned int>(bakedId_)) == this)
        NavWorld::Current().SetLinkActive(static_cast<unsigned int>(bakedId_), value);
}

}  // namespace engine
