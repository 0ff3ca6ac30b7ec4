// A sign on the island fades as the camera comes near it and hides behind the camera.
#include "world/world_label_fade.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "testing/test_support.h"

namespace {

using engine::GameObject;

// Uses a band of 4 to 8, so depth 6 is the midpoint, where the curve gives exactly 0.5; depth 4
// and 8 check that the edges belong to the hidden and whole sides.
TEST(WorldLabelFadeAlpha, HiddenNearAndBehindWholeFarAndSmoothBetween) {
    struct Case {
        float depth;
        float alpha;
    };
    for (const Case& c :
         {Case{-20, 0}, Case{-0.1f, 0}, Case{0, 0}, Case{4, 0}, Case{6, 0.5f}, Case{8, 1}, Case{60, 1}})
        EXPECT_NEAR(WorldLabelFade::AlphaAt(c.depth, 4, 8), c.alpha, 1e-4) << c.depth;
    // The curve gives about 0.84 at depth 7 and 0.16 at depth 5.
    EXPECT_GT(WorldLabelFade::AlphaAt(7, 4, 8), WorldLabelFade::AlphaAt(5, 4, 8));
    // With equal limits the first test in AlphaAt settles depth 5 and the second settles depth 9,
    // so nothing is divided by zero.
    EXPECT_FLOAT_EQ(WorldLabelFade::AlphaAt(5, 8, 8), 0.0f) << "no band: hidden within";
    EXPECT_FLOAT_EQ(WorldLabelFade::AlphaAt(9, 8, 8), 1.0f) << "no band: whole beyond";
}

class WorldLabelFadeTest : public engine::testing::EngineTest {};

TEST_F(WorldLabelFadeTest, TheSignFollowsTheCameraAsItFliesPast) {
    GameObject* eye = GameObject::Create("MainCamera");
    auto* cam = eye->AddComponent<engine::Camera>();
    // LateUpdate finds its camera through Camera::main(), so the test checks that lookup before
    // relying on it.
    eye->set_tag("MainCamera");
    ASSERT_EQ(engine::Camera::main(), cam);
    GameObject* sign = GameObject::CreateWith<engine::RectTransform>("Sign");
    sign->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    WorldLabelFade* fade = WorldLabelFade::AddTo(sign);
    ASSERT_NE(fade, nullptr);
    auto* group = sign->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksRaycasts);
    // The camera stays at the origin, so a sign placed at this direction times a distance has
    // exactly that depth.
    const glm::vec3 ahead = eye->transform()->forward();
    struct Case {
        float along;
        float alpha;
    };
    // Hidden within 7 units, whole from 12.
    for (const Case& c : {Case{30, 1}, Case{9.5f, 0.5f}, Case{3, 0}, Case{-5, 0}, Case{12, 1}}) {
        sign->transform()->set_position(ahead * c.along);
        // The alpha changes in LateUpdate, so a frame must run after each move.
        Step();
        EXPECT_NEAR(group->alpha(), c.alpha, 1e-3) << c.along;
    }
}

}  // namespace
