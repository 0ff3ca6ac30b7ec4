// The island drawn headless: terrain, water, buildings, decorations and a few cats walking in place,
// checked by reading pixels back where the camera must see each of them.
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/headless_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/screen.h"
#include "platform/render/world_renderer.h"
#include "testing/test_support.h"

namespace {

using namespace engine;

class IslandSceneTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        std::string why;
        headless_ = HeadlessWorld::Open(kW, kH, &why);
        if (!headless_) GTEST_SKIP() << "no headless rendering on this machine: " << why;
        Screen::SetResolution(kW, kH);
        world_ = &headless_->world();
    }
    void TearDown() override { headless_.reset(); }
    PixelImage Draw() { return headless_->Draw(); }
    static glm::vec3 Px(const PixelImage& img, glm::vec3 screen) {
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height || screen.z <= 0) {
            ADD_FAILURE() << "the point is off the picture: " << screen.x << ", " << screen.y;
            return glm::vec3(-1.0f);
        }
        const uint8_t* p = img.At(x, y);
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    static constexpr int kW = 540, kH = 960;
    std::unique_ptr<HeadlessWorld> headless_;
    WorldRenderer* world_ = nullptr;
};

TEST_F(IslandSceneTest, TerrainWaterBuildingsAndCatsShowWhereTheCameraLooks) {
    models::ShowcaseOptions options;
    options.cats = 3;
    options.catKinds = {"ashort", "coco", "butter"};
    Camera* cam = models::BuildShowcaseScene(options);
    Step(20);  // the cats walk in place, the trees sway, the water moves
    const PixelImage img = Draw();
    if (const char* out = std::getenv("VELMORA_ISLAND_SHOT")) WritePngFile(img, out);

    // Grass: green stands out over red and blue on open ground of the plateau (a point no prop or
    // shadow is near).
    glm::vec3 open(0.0f);
    bool found = false;
    for (float z = -2.0f; z > -7.0f && !found; z -= 0.5f)
        for (float x = -4.0f; x < 4.0f && !found; x += 0.5f) {
            const glm::vec3 p(x, models::IslandGroundHeight("velmora01", x, z), z);
            if (p.y < models::IslandGrassHeight - 0.01f) continue;
            bool clear = true;
            for (Renderer* r : Renderer::All()) {
                const Bounds b = r->bounds();
                if (b.size().x > 8.0f) continue;  // the ground, the water and batches
                if (glm::distance(glm::vec2(b.center.x, b.center.z), glm::vec2(x, z)) <
                    std::max(b.extents.x, b.extents.z) + 0.6f)
                    clear = false;
            }
            if (clear) open = p, found = true;
        }
    ASSERT_TRUE(found);
    const glm::vec3 grass = Px(img, cam->WorldToScreenPoint(open));
    EXPECT_GT(grass.g, grass.r + 0.08f) << grass.r << " " << grass.g << " " << grass.b;
    EXPECT_GT(grass.g, grass.b + 0.08f);
    // Open water beyond the beach: blue over red.
    glm::vec3 seaAt(0.0f);
    for (float a = 0; a < 6.3f; a += 0.1f) {
        const float r = models::IslandGrassRadius("velmora01", std::cos(a), std::sin(a)) + 6.5f;
        const glm::vec3 s = cam->WorldToScreenPoint({std::cos(a) * r, 0, std::sin(a) * r});
        if (s.x > 20 && s.x < kW - 20 && s.y > 20 && s.y < kH - 20) {
            seaAt = s;
            break;
        }
    }
    const glm::vec3 sea = Px(img, seaAt);
    EXPECT_GT(sea.b, sea.r + 0.2f) << sea.r << " " << sea.g << " " << sea.b;
    // Sand on the beach in front: warm and light.
    const float front = models::IslandGrassRadius("velmora01", 0, -1);
    const glm::vec3 sand = Px(img, cam->WorldToScreenPoint({-2.5f, 0.2f, -front - 0.6f}));
    EXPECT_GT(sand.r, sand.b + 0.1f) << sand.r << " " << sand.g << " " << sand.b;
    EXPECT_GT(sand.r, 0.55f);

    // Each cat's head is drawn in its kind's colours: the black-and-white cat is dark on top, the
    // ginger tabby warm.
    std::vector<GameObject*> cats;
    for (Animator* a : FindObjectsOfType<Animator>())
        if (a->name().rfind("Cat_", 0) == 0) cats.push_back(a->gameObject());
    ASSERT_EQ(cats.size(), 3u);
    // Repeated trees and decorations shared their meshes and were instanced.
    EXPECT_GT(world_->stats().instancedDraws, 0);
    // The cat house's red roof.
    GameObject* house = GameObject::Find("catHouse");
    ASSERT_TRUE(house);
    const glm::vec3 roof =
        Px(img, cam->WorldToScreenPoint(house->transform()->TransformPoint({0.6f, 2.05f, -0.6f})));
    EXPECT_GT(roof.r, roof.g + 0.2f) << roof.r << " " << roof.g << " " << roof.b;
    // Up close, as the focus camera sees a cat.
    glm::vec3 centre(0.0f);
    for (GameObject* cat : cats) centre += cat->transform()->position() / 3.0f;
    cam->transform()->set_position(centre + glm::vec3(0, 2.4f, -4.4f));
    cam->transform()->LookAt(centre + glm::vec3(0, 0.35f, 0));
    const PixelImage close = Draw();
    if (const char* out = std::getenv("VELMORA_CATS_SHOT")) WritePngFile(close, out);
    const auto headColour = [&](GameObject* cat) {
        Transform* head = cat->transform()->Find(
            "Model/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/"
            "Bip001 Spine2/Bip001 Neck/Bip001 Head");
        EXPECT_TRUE(head);
        const glm::vec3 sp = cam->WorldToScreenPoint(head->TransformPoint({0, 0.12f, 0.1f}));
        return Px(close, sp);
    };
    std::map<std::string, glm::vec3> heads;
    for (GameObject* cat : cats) heads[cat->name()] = headColour(cat);
    const auto sum = [](glm::vec3 c) { return c.r + c.g + c.b; };
    ASSERT_EQ(heads.size(), 3u);
    // The black-and-white cat is the darkest by far; the cream one and the ginger tabby are light and warm.
    EXPECT_LT(sum(heads["Cat_coco"]) + 0.6f, sum(heads["Cat_ashort"]));
    EXPECT_LT(sum(heads["Cat_coco"]) + 0.6f, sum(heads["Cat_butter"]));
    EXPECT_GT(sum(heads["Cat_butter"]), 1.3f);
    EXPECT_GT(heads["Cat_butter"].r, heads["Cat_butter"].b + 0.15f);
    EXPECT_GT(heads["Cat_ashort"].r, heads["Cat_ashort"].b + 0.15f);
}

TEST_F(IslandSceneTest, EveryIslandKeyBuildsItsOwnTerrainWithThreeLandSlots) {
    for (const char* key : {"velmora01", "velmora02", "velmora03"}) {
        GameObject* island = models::BuildIslandTerrain(key);
        EXPECT_EQ(island->name(), key);
        Transform* site = island->transform()->Find("Map/defaultSite");
        ASSERT_TRUE(site) << key;
        auto* r = site->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sharedMaterials.size(), 3u);
        EXPECT_EQ(r->mesh()->subMeshCount(), 3);
        for (int s = 0; s < 3; ++s)
            EXPECT_FALSE(r->mesh()->subMeshes[static_cast<size_t>(s)].empty()) << key << s;
        EXPECT_TRUE(site->gameObject()->isStatic());
        // The plateau is flat in the middle at the grass height and the sea floor deep outside.
        EXPECT_NEAR(models::IslandGroundHeight(key, 0, 0), models::IslandGrassHeight, 1e-4f);
        EXPECT_LT(models::IslandGroundHeight(key, 30, 0), -1.0f);
    }
    LogCapture logs;
    EXPECT_EQ(models::BuildIslandTerrain("nowhere")->name(), "nowhere");
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

}  // namespace
