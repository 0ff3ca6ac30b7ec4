#pragma once
// Shared set-up of the tests of the cats' activities: flat ground baked into the navigation mesh
// (a "pairAniSafe" lawn on its left half), facility buildings of the model kit made facilities and
// known to a facility manager, and resident cats with their behaviour set up but not thinking.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "cats/slope_checker.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_template.h"
#include "foundation/world_layers.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

class CatActivityTest : public CatTestBase {
protected:
    CatActivityTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        engine::Random::Seed(11);
        PlayData::Data()->tutorialProgress = 0x7ff;
        engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
    }
    // Flat ground 30 units each way; x below -10 is a lawn where two cats may play together.
    void BuildGround() {
        engine::GameObject* root = engine::GameObject::Create("ground");
        engine::GameObject* box = engine::GameObject::Create("box", root->transform());
        box->transform()->set_position({0, -0.5f, 0});
        box->set_layer(WorldLayers::Map);
        box->AddComponent<engine::BoxCollider>()->set_size({60, 1, 60});
        engine::GameObject* lawn = engine::GameObject::Create("lawn", root->transform());
        lawn->transform()->set_position({-20, 0, 0});
        auto* volume = lawn->AddComponent<engine::NavMeshModifierVolume>();
        volume->area = engine::NavMesh::GetAreaFromName("pairAniSafe");
        volume->size = {20, 4, 60};
        root->AddComponent<engine::NavMeshSurface>();
        ASSERT_TRUE(engine::NavMesh::HasData());
    }
    // A built facility of the model kit at `at` with `seats` seats, known to the manager.
    Facility* BuildFacility(const std::string& key, glm::vec3 at = {8, 0, 0}, int seats = 3) {
        engine::GameObject* go = models::BuildFacilityBuilding(key, 1);
        go->transform()->set_position(at);
        Facility* f = AttachFacility(go);
        auto record = std::make_shared<FacilityData>(key);
        record->level = 1;
        record->seatLevel = seats;
        f->Initialize(record);
        FacilityManager::Instance()->facilities.emplace_back(f);
        return f;
    }
    Cat* Resident(glm::vec3 at = glm::vec3(0.0f), const std::string& key = "coco") {
        Cat* cat = MakeCat(key);
        cat->transform()->set_position(at);
        cat->ai->Init(cat);
        CatManager::Instance()->cats.emplace_back(cat);
        return cat;
    }
    // Steps until `done` or `seconds` of game time have passed; answers whether `done` came true.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            if (done()) return true;
            Step(1, 1.0f / 30.0f);
        }
        return done();
    }
    static int FreeSeats(const Facility& f) {
        return static_cast<int>(Facility::GetAvailableSeats(f.availableSeats).size());
    }
    static int FreeWaitingSeats(const Facility& f) {
        return static_cast<int>(Facility::GetAvailableSeats(f.waitingSeats).size());
    }
};
