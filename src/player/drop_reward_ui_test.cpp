/*
 * Checks the flight of the gold label frame by frame against a hand-built scene. SetUp makes the
 * camera, canvas, safe area and path points that DisplayDropReward needs, and each test then
 * advances time with Step and watches the labels through Ref handles. Those handles turn false
 * when a label is destroyed, which is how the tests see the end of a flight.
 */
#include "player/drop_reward_ui.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

// A world camera over the origin, the HUD's overlay canvas with its safe area, the two bend points
// and the gold counter in the upper left corner.
class DropRewardUITest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        // Ten units up and ten back with a pitch of 45 degrees puts the origin in the middle of
        // the view.
        camGo->transform()->set_position({0, 10, -10});
        camGo->transform()->set_eulerAngles({45, 0, 0});
        camGo->AddComponent<Camera>();
        GameObject* canvas = GameObject::CreateWith<RectTransform>("ScreenSpaceCanvas");
        canvas->AddComponent<Canvas>();
        GameObject* safe = GameObject::CreateWith<RectTransform>("SafeArea", canvas->transform());
        auto* safeRect = static_cast<RectTransform*>(safe->transform());
        safeRect->set_anchorMin({0, 0});
        safeRect->set_anchorMax({1, 1});
        safeRect->set_sizeDelta({0, 0});
        ui = GameObject::Create("DropRewardUI")->AddComponent<DropRewardUI>();
        ui->screenSpaceSafeArea = Ref<RectTransform>(safeRect);
        // On a screen of 1080 by 1920 the half sizes are 540 and 960, so the counter at {-380,
        // 860} still lies inside the upper left corner.
        ui->movePath = {Point("BendLeft", safe, {-300, 200}), Point("BendRight", safe, {300, 200}),
                        Point("GoldCounter", safe, {-380, 860})};
        Step();
    }
    static Ref<Transform> Point(const std::string& name, GameObject* parent, glm::vec2 pos) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->transform());
        static_cast<RectTransform*>(go->transform())->set_anchoredPosition(pos);
        return Ref<Transform>(go->transform());
    }
    glm::vec3 Target() const { return ui->movePath[2]->position(); }

    DropRewardUI* ui = nullptr;
};

TEST_F(DropRewardUITest, TheGoldLabelFliesThroughABendToTheCounterInTwoSecondsAndIsGone) {
    const glm::vec3 earnedAt{1, 0, 2};
    GameObject* label = ui->DisplayDropReward(earnedAt, 1234);
    ASSERT_NE(label, nullptr);
    Ref<GameObject> alive(label);
    EXPECT_EQ(label->transform()->parent(), ui->screenSpaceSafeArea.get());
    EXPECT_EQ(label->GetComponentInChildren<Text>(true)->text(), Numbers::NumberFormat(1234));
    // It starts over the place where the gold was earned.
    const glm::vec3 screen = Camera::main()->WorldToScreenPoint(earnedAt);
    const glm::vec3 start = label->transform()->position();
    EXPECT_NEAR(start.x, screen.x, 0.5f);
    EXPECT_NEAR(start.y, screen.y, 0.5f);

    const float startDistance = glm::length(start - Target());
    // Starts far above any real distance, so the first measured one replaces it.
    float nearestBend = 1e9f;
    // At 60 steps a second the flight takes 120 frames; 119 stop one short of its end.
    for (int frame = 0; frame < 119 && alive; ++frame) {
        Step();
        const glm::vec3 p = alive->transform()->position();
        // The bend is chosen at random, so the distance to both is measured and the nearer one
        // counts.
        for (int i = 0; i < 2; ++i)
            nearestBend = std::min(nearestBend, glm::length(p - ui->movePath[i]->position()));
        // Frame 30 is the 31st step: 31/120 of the time, cubed by the easing, is about 2% of the
        // path.
        if (frame == 30) {
            // Slow at first (it speeds up into the counter): after a quarter of the time it has
            // covered well under a quarter of the way.
            EXPECT_GT(glm::length(p - Target()), startDistance * 0.75f);
        }
    }
    ASSERT_TRUE(alive) << "still flying just before the two seconds are up";
    // At 119/120 of the time the cubic easing has covered about 97.5% of the path, so a small
    // distance is still left.
    EXPECT_LT(glm::length(alive->transform()->position() - Target()), 40.0f);
    EXPECT_LT(nearestBend, 15.0f) << "the path passes one of the two bend points";
    // Brings the total to 121 steps, one past the 120 of the flight.
    Step(2);
    EXPECT_FALSE(alive) << "the label is gone once it reached the counter";
}

TEST_F(DropRewardUITest, LabelsStartedTogetherFlyEachTheirOwnWayAndAllGo) {
    std::vector<Ref<GameObject>> labels;
    for (int i = 0; i < 6; ++i)
        labels.emplace_back(ui->DisplayDropReward({static_cast<float>(i), 0, 0}, 10 + i));
    for (const auto& l : labels) ASSERT_TRUE(l);
    Step(60);
    for (const auto& l : labels) EXPECT_TRUE(l);
    // Makes 122 steps in all, so each of the six flights has run out.
    Step(62);
    for (const auto& l : labels) EXPECT_FALSE(l);
}

TEST_F(DropRewardUITest, WithoutAWorldCameraOrASafeAreaNothingFlies) {
    // The world camera from SetUp stays in place, so the null result here comes from the cleared
    // safe area.
    ui->screenSpaceSafeArea = nullptr;
    EXPECT_EQ(ui->DisplayDropReward({0, 0, 0}, 5), nullptr);
}

}  // namespace
