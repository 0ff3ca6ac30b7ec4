#pragma once
// A small island for the navigation tests: two platforms 4 apart with a link across the gap, a
// "pairAniSafe" strip on the west platform that leaves a corridor along its north edge, and a
// "Facility" corner on the east platform.
//
//   west platform x -12..-2, east platform x 2..12, both z -5..5, ground at y 0
//   strip (area 3): x -8..-4, z -5..3        facility corner (area 4): x 7..11, z 1..5
//   link: (-2.2, 0, 0) <-> (2.2, 0, 0)
#include "platform/core/core.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

namespace engine::testing {

struct TestIsland {
    static constexpr int kSafe = 3;
    static constexpr int kFacility = 4;
    GameObject* root = nullptr;
    NavMeshSurface* surface = nullptr;
    OffMeshLink* link = nullptr;
};

inline GameObject* TestChild(GameObject* parent, const std::string& name, glm::vec3 position) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->set_position(position);
    return go;
}

inline TestIsland BuildTestIsland() {
    NavMesh::SetAreaName(TestIsland::kSafe, "pairAniSafe");
    NavMesh::SetAreaName(TestIsland::kFacility, "Facility");
    TestIsland island;
    island.root = GameObject::Create("island");
    for (float x : {-7.0f, 7.0f}) {
        auto* box = TestChild(island.root, x < 0 ? "west" : "east", glm::vec3(x, -0.5f, 0))
                        ->AddComponent<BoxCollider>();
        box->set_size(glm::vec3(10, 1, 10));
    }
    auto* strip =
        TestChild(island.root, "strip", glm::vec3(-6, 0, -1))->AddComponent<NavMeshModifierVolume>();
    strip->size = glm::vec3(4, 2, 8);
    strip->area = TestIsland::kSafe;
    auto* corner =
        TestChild(island.root, "corner", glm::vec3(9, 0, 3))->AddComponent<NavMeshModifierVolume>();
    corner->size = glm::vec3(4, 2, 4);
    corner->area = TestIsland::kFacility;
    GameObject* bridge = TestChild(island.root, "bridge", glm::vec3(0));
    island.link = bridge->AddComponent<OffMeshLink>();
    island.link->startTransform = TestChild(bridge, "start", glm::vec3(-2.2f, 0, 0))->transform();
    island.link->endTransform = TestChild(bridge, "end", glm::vec3(2.2f, 0, 0))->transform();
    island.surface = island.root->AddComponent<NavMeshSurface>();
    return island;
}

}  // namespace engine::testing
