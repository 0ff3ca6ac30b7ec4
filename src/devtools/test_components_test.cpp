// The developer's test components: the gold path, the test reward, the snap effect and the boxes.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include "devtools/test_components.h"
#include "foundation/popup_test_support.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"

namespace {

class TestComponentsTest : public PopupSceneTest {
protected:
    void SetUp() override {
        PopupSceneTest::SetUp();
        engine::Application::Facts().isDevelopmentBuild = true;
        ASSERT_TRUE(PlayData::Load());
    }
    // A key pressed as a developer presses it.
    void Press(engine::KeyCode key) { ui->PressKey(key); }
    static engine::GameObject* IconTemplate() {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("GoldIcon");
        go->AddComponent<engine::Image>();
        return go;
    }
    // The gold path on a canvas of the UI camera, with `points` path points.
    GoldPathTest* MakeGoldPath(int points, bool useCursor = false) {
        uiCamera->gameObject()->set_tag("UICamera");
        engine::Resources::RegisterTemplate("Test/GoldIcon", [] { return IconTemplate(); });
        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("ScreenSpace");
        canvas->AddComponent<engine::Canvas>();
        auto* path = canvas->AddComponent<GoldPathTest>();
        path->screenSpace = engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(canvas->transform()));
        path->goldScreenPrefab = engine::Resources::Load("Test/GoldIcon");
        path->useCursor = useCursor;
        for (int i = 0; i < points; ++i) {
            engine::GameObject* point = engine::GameObject::Create("Point" + std::to_string(i), canvas->transform());
            point->transform()->set_position({100.0f * (i + 1), 50, 0});
            path->screenTransforms.emplace_back(point->transform());
        }
        Step();  // its start finds the UI camera
        return path;
    }
    static int Icons() {
        int n = 0;
        for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Untagged"))
            if (go->name().find("GoldIcon(Clone)") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(TestComponentsTest, EachPressSendsItsOwnIconThatGoesThreeSecondsAfterItCame) {
    GoldPathTest* path = MakeGoldPath(2);
    ASSERT_TRUE(path->uiCam);
    EXPECT_FALSE(path->cursor);  // no cursor icon without useCursor
    std::vector<double> pressed;
    for (int i = 0; i < 3; ++i) {
        Press(engine::KeyCode::RightBracket);
        pressed.push_back(engine::Time::time());
        Seconds(0.25f);
    }
    EXPECT_EQ(Icons(), 3);  // three within a second, each its own
    // Each goes three seconds after its own press.
    std::vector<double> gone;
    for (int frame = 0; frame < 60 * 5 && gone.size() < 3; ++frame) {
        const int before = Icons();
        ui->Step();
        for (int n = Icons(); n < before; ++n) gone.push_back(engine::Time::time());
    }
    ASSERT_EQ(gone.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(gone[i] - pressed[i], GoldPathTest::IconLifetime, 0.1) << i;
}

TEST_F(TestComponentsTest, AnIconFollowsThePathItsTwoPointsGive) {
    GoldPathTest* path = MakeGoldPath(3);
    engine::GameObject* icon = path->SendIcon({300, 400, 0});
    ASSERT_NE(icon, nullptr);
    engine::Ref<engine::GameObject> alive(icon);
    EXPECT_EQ(icon->transform()->parent(), path->screenSpace.get());
    EXPECT_EQ(icon->transform()->localScale(), glm::vec3(1, 1, 1));
    Seconds(0.25f);  // half way along the first leg, from the pointer towards the first point
    const float x = icon->transform()->position().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 100);
    Seconds(0.6f);
    // At the second point, not the third.
    EXPECT_NEAR(icon->transform()->position().x, 200, 0.01f);
    EXPECT_NEAR(icon->transform()->position().y, 50, 0.01f);
    EXPECT_TRUE(alive);
}

TEST_F(TestComponentsTest, APathOfFewerThanTwoPointsSendsNothingAndSaysWhy) {
    for (int points : {0, 1}) {
        GoldPathTest* path = MakeGoldPath(points);
        engine::LogCapture logs;
        EXPECT_EQ(path->SendIcon({10, 10, 0}), nullptr) << points;
        Press(engine::KeyCode::RightBracket);
        EXPECT_EQ(Icons(), 0) << points;
        EXPECT_TRUE(logs.Contains("the path needs two points")) << points;
        engine::Destroy(path->gameObject());
        Step();
    }
    // A point that is gone counts as missing.
    GoldPathTest* path = MakeGoldPath(2);
    engine::DestroyImmediate(path->screenTransforms[1]->gameObject());
    EXPECT_EQ(path->SendIcon({10, 10, 0}), nullptr);
}

TEST_F(TestComponentsTest, WithTheCursorOnAnIconFollowsThePointer) {
    GoldPathTest* path = MakeGoldPath(2, true);
    ASSERT_TRUE(path->cursor);
    Press(engine::KeyCode::A);
    const glm::vec3 at = path->ConvertToScreenSpacePos(engine::Input::mousePosition());
    EXPECT_NEAR(glm::distance(path->cursor->transform()->position(), at), 0, 1e-4f);
}

TEST_F(TestComponentsTest, OGrantsTheTestRewardAndShowsIt) {
    engine::GameObject::Create("RewardTest")->AddComponent<RewardTest>();
    engine::LogCapture logs;
    Press(engine::KeyCode::O);
    Seconds(0.5f);
    EXPECT_TRUE(logs.Contains("goldsecond reward: "));
    bool shown = false;
    for (RewardPopup* popup : engine::FindObjectsOfType<RewardPopup>()) shown = shown || !popup->IsClosing();
    EXPECT_TRUE(shown);
    // A run as players have it: the key does nothing.
    engine::Application::Facts().isDevelopmentBuild = false;
    logs.Clear();
    Press(engine::KeyCode::O);
    EXPECT_FALSE(logs.Contains("goldsecond reward: "));
}

TEST(SnapEffectScales, TheScalesFollowTheSizeRatioAndTheZoom) {
    struct Case {
        float self, total, r;
        float scale, distance, text, particle, gravity;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 2, 0.75f, 1.6f, 1},
        {0, 1, 1, 0, 0.8f, 1.55f, 1, 1},
        {5, 5, 2, 1, 2, 0.75f, 3.2f, 1},
        {1, 2, 0.5f, 0.5f, 1.4f, 1.5f / 1.4f, 0.65f, 0.6f},
    };
    for (const Case& c : cases) {
        const SnapEffect::Scales s = SnapEffect::ScalesOf(c.self, c.total, c.r);
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.self << "/" << c.total;
        EXPECT_FLOAT_EQ(s.distanceScale, c.distance) << c.self << "/" << c.total;
        EXPECT_FLOAT_EQ(s.textScale, c.text) << c.self << "/" << c.total;
        EXPECT_FLOAT_EQ(s.particleScale, c.particle) << c.self << "/" << c.total;
        EXPECT_FLOAT_EQ(s.gravity, c.gravity) << c.r;
    }
}

TEST_F(TestComponentsTest, TheSnapEffectPopsItsItemsInAndHidesThemAfterTheLast) {
    engine::Camera* main = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    main->gameObject()->set_tag("MainCamera");
    main->orthographic = true;
    main->orthographicSize = 5;
    engine::GameObject* root = engine::GameObject::Create("Snap");
    auto* effect = root->AddComponent<SnapEffect>();
    engine::GameObject* items = engine::GameObject::Create("Items", root->transform());
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* item = engine::GameObject::Create("Item" + std::to_string(i), items->transform());
        engine::GameObject::Create("Text", item->transform());
        effect->AnimationText.emplace_back(item);
    }
    engine::GameObject* particles = engine::GameObject::Create("Particles", root->transform());
    auto* system = particles->AddComponent<engine::ParticleSystem>();
    effect->particleFX = engine::Ref<engine::GameObject>(particles);
    items->SetActive(false);
    effect->Play(1, 1, 5);
    EXPECT_TRUE(items->activeSelf());
    EXPECT_EQ(items->transform()->localScale(), glm::vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(system->gravityModifier, 1);
    EXPECT_FLOAT_EQ(particles->transform()->localScale().x, 1.6f);
    EXPECT_FLOAT_EQ(effect->AnimationText[0]->transform()->GetChild(0)->localScale().x, 0.75f);
    Seconds(1.0f);
    EXPECT_TRUE(items->activeSelf());
    Seconds(0.3f);  // 1.05 s after the last item started
    EXPECT_FALSE(items->activeSelf());
    EXPECT_NEAR(effect->AnimationText[2]->transform()->localScale().x, 2.0f, 0.05f);
}

TEST_F(TestComponentsTest, TheBoxOfAnObjectAlwaysHoldsTheOrigin) {
    EXPECT_EQ(BoundUtil::GetBounds(engine::GameObject::Create("Nothing")).extents, glm::vec3(0));
    engine::GameObject* go = engine::GameObject::Create("Box");
    go->transform()->set_position({10, 0, 0});
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
    mesh->RecalculateBounds();
    go->AddComponent<engine::MeshFilter>()->set_mesh(mesh);
    go->AddComponent<engine::MeshRenderer>();
    const engine::Bounds box = BoundUtil::GetBounds(go);
    EXPECT_EQ(box.min(), glm::vec3(0, -1, -1));
    EXPECT_EQ(box.max(), glm::vec3(11, 1, 1));
}

TEST_F(TestComponentsTest, TheBoxIsDrawnAsTwelveGreenEdgesTopUprightsBottom) {
    engine::Bounds box({0, 1, 0}, {2, 2, 2});
    const auto edges = BoundUtil::Edges(box);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(edges[i].first.y, 2) << i;
        EXPECT_FLOAT_EQ(edges[i].second.y, 2) << i;
        EXPECT_FLOAT_EQ(edges[4 + i].first.y, 2) << i;
        EXPECT_FLOAT_EQ(edges[4 + i].second.y, 0) << i;
        EXPECT_FLOAT_EQ(edges[8 + i].first.y, 0) << i;
        EXPECT_FLOAT_EQ(glm::length(edges[i].second - edges[i].first), 2) << i;
    }
    engine::Ref<engine::GameObject> lines(BoundUtil::DrawBounds(box, 0.5f));
    ASSERT_TRUE(lines);
    const auto drawn = lines->GetComponentsInChildren<engine::LineRenderer>();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn[0]->startColor, glm::vec4(0, 1, 0, 1));
    Seconds(0.6f);
    EXPECT_FALSE(lines);
}

TEST_F(TestComponentsTest, TheTestSceneManagerFindsTheFirstCatOrNone) {
    engine::GameObject::Create("TestManager")->AddComponent<TestManager>();
    EXPECT_TRUE(TestManager::HasInstance());
    EXPECT_EQ(TestManager::RandomCat(), nullptr);
}

}  // namespace
#endif
