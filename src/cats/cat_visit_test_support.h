#pragma once
// Shared set-up of the occasion tests (group events, arrival, departure, the invite ceremony): the
// cats' content, a flat square of ground baked into the navigation mesh, and live cats on it.
#include <glm/glm.hpp>

#include "cats/cat_ai.h"
#include "cats/cat_test_support.h"
#include "foundation/world_layers.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

// A flat square of ground, `half` units each way from `centre`, baked into the mesh.
inline void BuildFlatGround(glm::vec3 centre = glm::vec3(0.0f), float half = 30) {
    engine::GameObject* root = engine::GameObject::Create("ground");
    engine::GameObject* box = engine::GameObject::Create("box", root->transform());
    box->transform()->set_position(centre - glm::vec3(0, 0.5f, 0));
    box->set_layer(WorldLayers::Map);
    box->AddComponent<engine::BoxCollider>()->set_size({half * 2, 1, half * 2});
    root->AddComponent<engine::NavMeshSurface>();
    ASSERT_TRUE(engine::NavMesh::HasData());
}

class CatVisitTestBase : public CatTestBase {
protected:
    CatVisitTestBase() {
        WorldLayers::Install();
        engine::Random::Seed(11);
    }
    static void BuildGround(glm::vec3 centre = glm::vec3(0.0f), float half = 30) { BuildFlatGround(centre, half); }
    // A live cat whose behaviour is set up but not thinking.
    Cat* LiveCat(glm::vec3 at = glm::vec3(0.0f), CatType type = CatType::resident, const char* key = "coco") {
        Cat* cat = MakeCat(key, type);
        cat->transform()->set_position(at);
        cat->ai->Init(cat);
        return cat;
    }
    // An empty object standing at `at`, facing `yawDegrees` round the vertical.
    static engine::Transform* Point(const char* name, glm::vec3 at, float yawDegrees = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->set_position(at);
        go->transform()->set_eulerAngles({0, yawDegrees, 0});
        return go->transform();
    }
    void CompleteTutorial() { PlayData::Data()->tutorialProgress = 0x7ff; }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f) + 1); }
};
