#include "world/nav_mesh_bake_helper.h"

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/mesh_renderer.h"

namespace {

// Depth first, parent before children, with the starting object included. The transform must not
// be null.
void Collect(engine::Transform* t, std::vector<engine::GameObject*>& out) {
    out.push_back(t->gameObject());
    for (engine::Transform* child : t->children()) Collect(child, out);
}

// An empty part matches nothing; find alone would report a match at 0 for every name. The part may
// stand anywhere in the name, not just in front.
bool Contains(const std::string& name, const std::string& part) {
    return !part.empty() && name.find(part) != std::string::npos;
}

}  // namespace

int NavMeshBakeHelper::LayerMap() const {
    return engine::LayerMask::NameToLayer(layerNameMap);
}
int NavMeshBakeHelper::NotWalkableArea() {
    return engine::NavMesh::GetAreaFromName("Not Walkable");
}

std::vector<engine::GameObject*> NavMeshBakeHelper::Hierarchy() const {
    std::vector<engine::GameObject*> out;
    Collect(transform(), out);
    return out;
}

int NavMeshBakeHelper::GetAreaMask(const std::vector<std::string>& areaName) {
    int mask = 0;
    for (const std::string& name : areaName) {
        const int area = engine::NavMesh::GetAreaFromName(name);
        // One bit per area number: areas 0 and 3 give 1 | 8 = 9. A negative number is skipped
        // because it cannot be shifted by, and an empty list gives 0.
        if (area >= 0) mask |= 1 << area;
    }
    return mask;
}

void NavMeshBakeHelper::ChangeLayerPrefixed() {
    for (engine::GameObject* go : Hierarchy()) {
        // The obstacle prefix is tested first, so a name holding both prefixes is also made not
        // walkable. Each object is judged by its own name; children do not inherit the match.
        if (Contains(go->name(), prefixObstacle)) {
            AddNotWalkableArea(go);
            go->set_layer(LayerMap());
        } else if (Contains(go->name(), prefixMap)) {
            go->set_layer(LayerMap());
        }
    }
}

void NavMeshBakeHelper::AddNotWalkableArea(engine::GameObject* go) {
    if (!go || go->GetComponent<engine::NavMeshModifier>()) return;
    auto* modifier = go->AddComponent<engine::NavMeshModifier>();
    modifier->overrideArea = true;
    modifier->area = NotWalkableArea();
}

void NavMeshBakeHelper::ChangeLayerObstacle() {
    std::vector<engine::GameObject*> obstacles;
    for (engine::GameObject* go : Hierarchy())
        if (go->name() == "obstacle") obstacles.push_back(go);
    // With one obstacle nested in another, the inner objects are visited twice; the second visit
    // changes nothing, since the layer is the same and a modifier already exists.
    for (engine::GameObject* obstacle : obstacles) {
        std::vector<engine::GameObject*> below;
        Collect(obstacle->transform(), below);
        for (engine::GameObject* go : below) {
            engine::Log::Warning("o: " + go->name());
            go->set_layer(LayerMap());
            AddNotWalkableArea(go);
        }
    }
}

void NavMeshBakeHelper::Clear() {
    for (engine::GameObject* go : Hierarchy())
        for (auto* modifier : go->GetComponents<engine::NavMeshModifier>())
            engine::DestroyImmediate(modifier);
}
