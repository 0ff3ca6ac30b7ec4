#pragma once
// Authoring components of an island's navigation mesh: the surface that bakes it, modifiers and
// area volumes that mark areas, and links across gaps.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/nav/nav_mesh_builder.h"

namespace engine {

class OffMeshLink;

// Bakes the walkable geometry below its object when it is enabled and makes it the world's mesh
// (until it is disabled). The geometry is every box and mesh collider below it on the layers of
// `layerMask`, plus `extraSources`; modifiers and volumes below it set the areas, links below it
// join the pieces. A bake is kept in the data folder under the hash of its input and loaded from
// there the next time the same geometry is baked.
class NavMeshSurface : public Component {
public:
    NavMeshBuildSettings settings;
    int layerMask = -1;
    int defaultArea = 0;
    std::vector<NavMeshBuildSource> extraSources;
    bool useCache = true;

    void OnEnable() override;
    void OnDisable() override;

    // Bakes (or loads the cached bake) and makes it the world's mesh; false when nothing walkable.
    bool BuildNavMesh();
    // What the bake reads, gathered from the hierarchy as it stands.
    NavMeshBuildInput CollectInput(std::vector<OffMeshLink*>* links = nullptr) const;
    bool loadedFromCache() const { return loadedFromCache_; }
    float lastBakeMilliseconds() const { return lastBakeMs_; }

private:
    bool loadedFromCache_ = false;
    float lastBakeMs_ = 0;
    bool built_ = false;
};

// Changes how the geometry of its object (and, with applyToChildren, of everything below it) is baked.
class NavMeshModifier : public Component {
public:
    bool overrideArea = false;
    int area = 0;
    bool ignoreFromBuild = false;
    bool applyToChildren = true;
};

// A box (centre and size in its object's space) whose walkable surface takes `area`. A turned
// volume marks the world-axis box around it.
class NavMeshModifierVolume : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{4.0f, 4.0f, 4.0f};
    int area = 0;
};

// A link between two points of the mesh (the positions of two transforms when it is baked). Agents
// reach it on their paths; what they do on it is up to them (see NavMeshAgent).
class OffMeshLink : public Component {
public:
    Ref<Transform> startTransform;
    Ref<Transform> endTransform;
    bool biDirectional = true;
    int area = 0;

    bool activated() const { return activated_; }
    // A link switched off is left out of paths (it stays in the mesh).
    void set_activated(bool value);

    // --- used by the navigation world ---
    void set_bakedId(int id) { bakedId_ = id; }
    int bakedId() const { return bakedId_; }

private:
    bool activated_ = true;
    int bakedId_ = -1;
};

}  // namespace engine
