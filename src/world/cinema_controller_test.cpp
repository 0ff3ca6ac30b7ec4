/*
 * Presses the filming keys through input snapshots and checks the targets and settings the virtual
 * camera ends up with. The port fakes are installed inside the test that needs them, so the first
 * key press meets a world with no boat.
 */
#include "world/cinema_controller.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "testing/test_support.h"
#include "world/world_ports_test_support.h"

#if VELMORA_DEVELOPMENT_BUILD

using namespace engine;

namespace {

class CinemaControllerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        vcam = GameObject::Create("vcam")->AddComponent<VirtualCamera>();
        cinema = GameObject::Create("cinema")->AddComponent<cinemaController>();
        cinema->vcamera = Ref<VirtualCamera>(vcam);
        Step();
    }
    void Press(KeyCode key) {
        InputSnapshot s;
        s.keysDown = {key};
        s.keysHeld = {key};
        Input::SetSnapshot(s);
        Step();
    }
    VirtualCamera* vcam = nullptr;
    cinemaController* cinema = nullptr;
};

TEST_F(CinemaControllerTest, NoBoatAndABadCatIndexAreLoggedAndChangeNothing) {
    Press(KeyCode::F1);
    EXPECT_EQ(vcam->LookAt(), nullptr);

    GameObject* cat = GameObject::Create("cat");
    InstallFake<CatRosterPort, FakeCatRoster>()->cats = {cat->transform()};
    // With one cat in the roster, -1 lies below the range, 1 is the first index past it and 7 is
    // far beyond. The target has never been set, so it must still be null.
    for (int bad : {-1, 1, 7}) {
        cinema->catIndex = bad;
        Press(KeyCode::F2);
        EXPECT_EQ(vcam->LookAt(), nullptr) << bad;
    }
    cinema->catIndex = 0;
    Press(KeyCode::F2);
    EXPECT_EQ(vcam->LookAt(), cat->transform());
    EXPECT_EQ(vcam->Follow(), cat->transform());

    GameObject* boat = GameObject::Create("boat");
    InstallFake<IslandFacilitiesPort, FakeIslandFacilities>()->lastBoat = boat->transform();
    Press(KeyCode::F1);
    EXPECT_EQ(vcam->LookAt(), boat->transform());
}

TEST_F(CinemaControllerTest, TheCentreShotStopsTheDollySlowsTheAimAndGlides) {
    GameObject* centre = GameObject::Create("centre");
    cinema->centerTarget = Ref<Transform>(centre->transform());
    cinema->outfocusPosition = {0, 10, -20};
    // Added to the virtual camera's own object, because that is where F3 looks for it.
    auto* dolly = vcam->gameObject()->AddComponent<TrackedDolly>();
    Press(KeyCode::F3);
    EXPECT_EQ(vcam->LookAt(), centre->transform());
    EXPECT_FALSE(dolly->enabled());
    EXPECT_FLOAT_EQ(vcam->composer.horizontalDamping, 3.0f);
    EXPECT_FLOAT_EQ(vcam->composer.verticalDamping, 3.0f);
    // At 60 frames a second 130 frames are about 2.17 s, just past the 2 s glide. The position
    // checked is that of the controller's object, not the camera's.
    Step(130);
    EXPECT_NEAR(glm::length(cinema->transform()->position() - glm::vec3(0, 10, -20)), 0.0f, 1e-3f);
}

}  // namespace

#endif
