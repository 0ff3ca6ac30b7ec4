#include "platform/render/world_renderer.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/headless_world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/screen.h"
#include "platform/render/static_batching.h"
#include "platform/render/texture.h"
#include "testing/test_support.h"

namespace engine {
namespace {

// Owns the headless world for one test. Scenes are built through the static GameObject::Create, so
// the world has to be open before MakeCamera or MakeBox is called; SetUp guarantees that.
class WorldRendererTest : public testing::EngineTest {
protected:
    // GTEST_SKIP returns from SetUp at once, so on a machine without headless rendering the test
    // body does not run and world_ stays null. TearDown still runs then, and resetting the empty
    // pointer does nothing.
    void SetUp() override {
        std::string why;
        headless_ = HeadlessWorld::Open(kW, kH, &why);
        if (!headless_) GTEST_SKIP() << "no headless rendering on this machine: " << why;
        // Tests turn world points into pixel indices with WorldToScreenPoint, so the screen and
        // the image must have the same size.
        Screen::SetResolution(kW, kH);
        world_ = &headless_->world();
        // The lit-box test finds this light again through Light::Sun() and turns it; boxes with
        // the default unlit shader are expected to keep their exact vertex colour in spite of it.
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->set_eulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
    }
    // Destroys the world that world_ points into, so world_ must not be used after this.
    void TearDown() override { headless_.reset(); }
    Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler) {
        GameObject* go = GameObject::Create("Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // Builds a new mesh and a new material on each call, so two boxes made here share neither.
    // Tests about sharing must assign a common material afterwards or build their objects by hand.
    // The colour goes into the mesh, not the material, which leaves the material free to tint it.
    GameObject* MakeBox(const std::string& name, glm::vec3 pos, glm::vec4 colour,
                        const std::string& shader = "Velmora/Unlit") {
        ModelBuilder kit;
        kit.AddBox({0, 0, 0}, {1, 1, 1}, colour);
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(pos);
        go->AddComponent<MeshFilter>()->sharedMesh = kit.Build(name);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::make_shared<Material>(shader));
        return go;
    }
    PixelImage Draw() { return headless_->Draw(); }
    // Widens the four colour bytes to ints, so a failed comparison prints numbers and a test can
    // add a margin such as +30. The caller keeps x below the image width and y below its height.
    static glm::ivec4 Px(const PixelImage& img, int x, int y) {
        const uint8_t* p = img.At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // The centre pixel used throughout is (48, 32).
    static constexpr int kW = 96, kH = 64;
    std::unique_ptr<HeadlessWorld> headless_;
    // Not owned: it refers to the world inside headless_ and is valid only while that is open.
    WorldRenderer* world_ = nullptr;
};

// The camera sits at z = -5 and looks along +z, so the box at the origin lies on the view axis and
// fills the centre, while pixel (2, 2) near the corner misses it and shows the clear colour.
TEST_F(WorldRendererTest, AnUnlitBoxInFrontOfTheCameraCoversTheCentreOverTheSolidBackground) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    MakeBox("Red", {0, 0, 0}, {1, 0, 0, 1});
    const PixelImage img = Draw();
    EXPECT_EQ(Px(img, kW / 2, kH / 2), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(img, 2, 2), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(world_->stats().renderersDrawn, 1);
}

// The nearer box is created first, 5 units from the camera against 8 for the other. Painting in
// creation order without a depth test would leave red at the centre, so green proves that depth
// decides.
TEST_F(WorldRendererTest, NearerObjectsHideFartherOnesWhateverTheOrder) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    MakeBox("Near", {0, 0, 0}, {0, 1, 0, 1});
    MakeBox("Far", {0, 0, 3}, {1, 0, 0, 1});
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(0, 255, 0, 255));
}

TEST_F(WorldRendererTest, CullingMaskLayersAndTheFrustumLeaveObjectsOut) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* box = MakeBox("Hidden", {0, 0, 0}, {1, 1, 1, 1});
    box->set_layer(LayerMask::NameToLayer("UI"));
    // Inverting the mask keeps all layers except UI, so the box is left out although it stands in
    // full view.
    cam->cullingMask = ~LayerMask::GetMask({"UI"});
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(0, 0, 0, 255));
    // Behind the camera: culled before drawing.
    MakeBox("Behind", {0, 0, -10}, {1, 1, 1, 1});
    Draw();
    // Only the box behind the camera counts as culled. The box on the masked layer is in neither
    // counter, so a layer exclusion must not be added to renderersCulled.
    EXPECT_EQ(world_->stats().renderersCulled, 1);
    EXPECT_EQ(world_->stats().renderersDrawn, 0);
}

// Instancing needs the same mesh and the same material object, so the cubes are built by hand from
// one shared pointer of each; MakeBox would give every cube its own.
TEST_F(WorldRendererTest, RenderersSharingMeshAndMaterialDrawInOneInstancedCall) {
    Camera* cam = MakeCamera({0, 0, -12}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    ModelBuilder kit;
    kit.AddBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 0, 1});
    auto mesh = kit.Build("cube");
    auto mat = std::make_shared<Material>("Velmora/Unlit");
    for (int i = 0; i < 5; ++i) {
        GameObject* go = GameObject::Create("Cube");
        // Gives x = -2, -1, 0, 1, 2. The cube with i = 2 lands on the view axis, and the centre
        // pixel check relies on it.
        go->transform()->set_position({static_cast<float>(i) - 2.0f, 0, 0});
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(mat);
    }
    const PixelImage img = Draw();
    EXPECT_EQ(world_->stats().renderersDrawn, 5);
    // Five renderers but one call: renderersDrawn counts objects, while drawCalls and
    // instancedDraws count submissions.
    EXPECT_EQ(world_->stats().instancedDraws, 1);
    EXPECT_EQ(world_->stats().drawCalls, 1);
    EXPECT_EQ(Px(img, kW / 2, kH / 2), glm::ivec4(255, 255, 0, 255));
}

TEST_F(WorldRendererTest, TransparentObjectsBlendOverOpaqueOnesDrawnBeforeThem) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Created first, drawn last: transparent after opaque.
    GameObject* glass = MakeBox("Glass", {0, 0, -1}, {1, 1, 1, 0.5f});
    // material() is this renderer's own material, so the later queue applies to the glass alone.
    glass->GetComponent<MeshRenderer>()->material()->renderQueue = 3000;
    MakeBox("Back", {0, 0, 1}, {0, 0, 1, 1});
    const glm::ivec4 p = Px(Draw(), kW / 2, kH / 2);
    // White at alpha 0.5 over blue gives red 0.5 * 1 + 0.5 * 0 = 0.5, about 128, and blue 0.5 * 1
    // + 0.5 * 1 = 1, or 255. The margin of 3 absorbs rounding in the blend.
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.b, 255, 3);
}

// Both boxes start on one shared material. Asking box A for material() gives it a private copy, so
// painting A red must change neither the shared colour nor box B.
TEST_F(WorldRendererTest, ARendererOwnMaterialCopyLeavesTheSharedOneAlone) {
    Camera* cam = MakeCamera({0, 0, -8}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto shared = std::make_shared<Material>("Velmora/Unlit");
    GameObject* a = MakeBox("A", {-1.5f, 0, 0}, {1, 1, 1, 1});
    GameObject* b = MakeBox("B", {1.5f, 0, 0}, {1, 1, 1, 1});
    a->GetComponent<MeshRenderer>()->set_sharedMaterial(shared);
    b->GetComponent<MeshRenderer>()->set_sharedMaterial(shared);
    a->GetComponent<MeshRenderer>()->material()->set_color({1, 0, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1.0f));
    const PixelImage img = Draw();
    // The boxes are off the view axis, so their pixels are found by projecting their centres; the
    // cast to int picks the pixel that contains the point.
    const glm::vec3 sa = cam->WorldToScreenPoint({-1.5f, 0, 0}), sb = cam->WorldToScreenPoint({1.5f, 0, 0});
    EXPECT_EQ(Px(img, static_cast<int>(sa.x), static_cast<int>(sa.y)), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(img, static_cast<int>(sb.x), static_cast<int>(sb.y)), glm::ivec4(255, 255, 255, 255));
}

TEST_F(WorldRendererTest, TheNamedTextureAMaterialDrawsTintsItsMesh) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    GameObject* banner = MakeBox("Banner", {0, 0, 0}, {1, 1, 1, 1});
    Material* m = banner->GetComponent<MeshRenderer>()->material();
    // Names the slot the shader input is taken from; the texture set under the same name below is
    // the one drawn. A different name in either place would leave the box untextured.
    m->textureProperty = "_cat";
    const uint8_t magenta[4] = {255, 0, 255, 255};
    // A single magenta texel covers the whole box, so texture coordinates do not matter, and
    // multiplied by white vertex colours it comes out unchanged.
    m->SetTexture("_cat", GpuTexture::CreateRGBA(1, 1, magenta, "cat portrait"));
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(255, 0, 255, 255));
    m->SetTexture("_cat", nullptr);  // no texture: the vertex colours alone
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(255, 255, 255, 255));
}

TEST_F(WorldRendererTest, APictureMadeOnTheCpuDrawsOnItsMeshAndAgainWhenItChanges) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    GameObject* banner = MakeBox("Banner", {0, 0, 0}, {1, 1, 1, 1});
    Material* m = banner->GetComponent<MeshRenderer>()->material();
    m->textureProperty = "_cat";
    auto portrait = PixelTexture::Create(1, 1, "cat portrait");
    const uint8_t magenta[4] = {255, 0, 255, 255};
    // Writes straight into the texture's pixel memory, four bytes for the one RGBA pixel.
    std::copy_n(magenta, 4, portrait->pixels.At(0, 0));
    m->SetTexture("_cat", portrait);
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(255, 0, 255, 255));
    // Repainted: the next picture shows the new pixels.
    const uint8_t green[4] = {0, 255, 0, 255};
    std::copy_n(green, 4, portrait->pixels.At(0, 0));
    // The copy above goes through a raw pointer and leaves no trace of the change, so the version
    // must be raised by hand after repainting for the next draw to pick up the new pixels.
    ++portrait->version;
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(0, 255, 0, 255));
}

TEST_F(WorldRendererTest, TheSunLightsFacesTurnedToItMoreThanThoseTurnedAway) {
    Camera* cam = MakeCamera({0, 6, 0}, {90, 0, 0});  // looking straight down
    cam->clearFlags = CameraClearFlags::SolidColor;
    MakeBox("Lit", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Velmora/Lit");
    const glm::ivec4 top = Px(Draw(), kW / 2, kH / 2);
    // Now with the sun below the horizon: only ambient light.
    Light::Sun()->transform()->set_eulerAngles({-50, 30, 0});
    const glm::ivec4 dark = Px(Draw(), kW / 2, kH / 2);
    // Compares with a margin instead of exact values, so the test holds the relation between lit
    // and unlit faces and not the precise shading formula.
    EXPECT_GT(top.r, dark.r + 30);
    EXPECT_GT(dark.r, 20);  // the ambient sky colour still shows the top
}

// The clear flags are left at their default here, which is what makes the sky appear; the other
// camera tests switch to a solid colour to avoid it.
TEST_F(WorldRendererTest, TheSkyFillsTheBackgroundFromHorizonToZenith) {
    MakeCamera({0, 0, 0}, {-30, 0, 0});  // looking up a little
    RenderSettings& rs = RenderSettings::Current();
    rs.skyTopColor = {0, 0, 1, 1};
    rs.skyHorizonColor = {1, 1, 1, 1};
    const PixelImage img = Draw();
    // Row 1 is at the bottom of the picture, nearest the horizon, and row 62 is near the top.
    const glm::ivec4 low = Px(img, kW / 2, 1), high = Px(img, kW / 2, kH - 2);
    EXPECT_GT(low.r, high.r + 30);  // whiter near the horizon
    // Both sky colours have full blue, so any mix of them keeps blue at 255 while red falls from
    // white towards the blue zenith.
    EXPECT_EQ(high.b, 255);
}

TEST_F(WorldRendererTest, ACameraWithATargetTextureDrawsIntoItAndReadsBackAsPng) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    cam->targetTexture = RenderTexture::Create(32, 32, 24, "thumb");
    MakeBox("Green", {0, 0, 0}, {0, 1, 0, 1});
    // No camera draws the screen any more.
    EXPECT_FALSE(world_->RenderCameras(headless_->framebuffer(), kW, kH));
    auto img = cam->targetTexture->ReadPixels();
    // Stops the test here if the read failed, since the lines below dereference the image.
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(Px(*img, 16, 16), glm::ivec4(0, 255, 0, 255));
    const std::string path = testing::TestDataDir() + "/thumb.png";
    ASSERT_TRUE(cam->targetTexture->SaveToPng(path));
    auto back = ReadPngFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(Px(*back, 16, 16), glm::ivec4(0, 255, 0, 255));
    // Frees the GPU side while the RenderTexture object itself lives on, so IsCreated can still be
    // asked.
    cam->targetTexture->Release();
    EXPECT_FALSE(cam->targetTexture->IsCreated());
}

// Looks straight down on a white background with a shadow at x = -1.2 and one particle at x = 1.2,
// far enough apart to sample separately. There is no ground object, so the shadow has to draw
// without one.
TEST_F(WorldRendererTest, ParticlesAndBlobShadowsDrawWhereTheyAre) {
    Camera* cam = MakeCamera({0, 5, 0}, {90, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 1, 1, 1};
    GameObject* shadowed = GameObject::Create("Shadowed");
    shadowed->transform()->set_position({-1.2f, 0, 0});
    shadowed->AddComponent<BlobShadow>()->opacity = 0.8f;
    GameObject* fx = GameObject::Create("Sparkles");
    fx->transform()->set_position({1.2f, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Without speed the particle stays at its emitter, so projecting the emitter's position finds
    // it.
    ps->startSpeed = 0;
    ps->startSize = 1.2f;
    // Making both start colours equal leaves no spread between them, so the colour can be
    // predicted.
    ps->startColor = ps->startColor2 = {1, 0, 0, 1};
    ps->colorOverLifeEnd = glm::vec4(1.0f);
    ps->Emit(1);
    const PixelImage img = Draw();
    const glm::vec3 s = cam->WorldToScreenPoint({-1.2f, 0, 0}), p = cam->WorldToScreenPoint({1.2f, 0, 0});
    // Full black at opacity 0.8 over white would leave about 51; the limit of 120 leaves room for
    // a softer blob.
    EXPECT_LT(Px(img, static_cast<int>(s.x), static_cast<int>(s.y)).r, 120);
    const glm::ivec4 red = Px(img, static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 90);
    EXPECT_EQ(world_->stats().particles, 1);
    // Switched off, the shadow is gone; the effect cleared, nothing of it is drawn.
    shadowed->GetComponent<BlobShadow>()->set_enabled(false);
    ps->Clear();
    const PixelImage after = Draw();
    EXPECT_EQ(Px(after, static_cast<int>(s.x), static_cast<int>(s.y)), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(Px(after, static_cast<int>(p.x), static_cast<int>(p.y)), glm::ivec4(255, 255, 255, 255));
}

TEST_F(WorldRendererTest, StaticChildrenMergeIntoOneBatchPerMaterialThatDrawsInTheirPlace) {
    Camera* cam = MakeCamera({0, 0, -8}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* root = GameObject::Create("Island");
    // The root is off the origin on purpose: if merging applied its offset twice, the rocks would
    // appear at y = 2 and the pixel checks at y = 1 would fail.
    root->transform()->set_position({0, 1, 0});
    auto mat = std::make_shared<Material>("Velmora/Unlit");
    for (int i = 0; i < 3; ++i) {
        GameObject* b =
            MakeBox("Rock" + std::to_string(i), {static_cast<float>(i) * 1.5f - 1.5f, 1, 0}, {0, 1, 1, 1});
        // Positions were set in world space before parenting, and the checks below expect the
        // rocks still there, so SetParent has to keep the world position.
        b->transform()->SetParent(root->transform());
        b->GetComponent<MeshRenderer>()->set_sharedMaterial(mat);
        b->set_isStatic(true);
    }
    // Not marked static, so it must stay out of the batch and keep its own renderer.
    GameObject* moving = MakeBox("Boat", {0, -1.5f, 0}, {1, 0, 1, 1});
    moving->transform()->SetParent(root->transform());
    // Returns the number of renderers merged. Calling it again on the same root must find none, so
    // merged rocks cannot end up in a second batch.
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 3);
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 0);  // nothing left to merge
    const PixelImage img = Draw();
    EXPECT_EQ(world_->stats().renderersDrawn, 2);  // the batch and the boat
    // These are the x positions the rocks were given: i * 1.5 - 1.5 for i = 0, 1, 2.
    for (float x : {-1.5f, 0.0f, 1.5f}) {
        const glm::vec3 s = cam->WorldToScreenPoint({x, 1, 0});
        EXPECT_EQ(Px(img, static_cast<int>(s.x), static_cast<int>(s.y)), glm::ivec4(0, 255, 255, 255)) << x;
    }
}

// Two cubes on one skin: the left one follows bone 0, the right one bone 1.
GameObject* MakeTwoBoneSkin(const std::string& name, const std::shared_ptr<Mesh>& mesh,
                            const std::shared_ptr<Material>& material, glm::vec3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->set_sharedMaterial(material);
    for (int b = 0; b < 2; ++b) {
        GameObject* bone = GameObject::Create(name + " bone " + std::to_string(b), go->transform());
        skin->bones.emplace_back(bone->transform());
        skin->bindposes.push_back(bone->transform()->worldToLocalMatrix() * go->transform()->localToWorldMatrix());
    }
    skin->rootBone = Ref<Transform>(go->transform());
    skin->localBounds = Bounds({0, 0, 0}, {6, 3, 3});
    return go;
}

std::shared_ptr<Mesh> TwoCubesOnTwoBones(glm::vec4 colour) {
    ModelBuilder kit;
    kit.SetBone(0);
    kit.AddBox({-1, 0, 0}, {0.8f, 0.8f, 0.8f}, colour);
    kit.SetBone(1);
    kit.AddBox({1, 0, 0}, {0.8f, 0.8f, 0.8f}, colour);
    return kit.Build("two cubes");
}

TEST_F(WorldRendererTest, ASkinnedMeshDrawsEachPartWhereItsBoneIs) {
    Camera* cam = MakeCamera({0, 0, -8}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* go = MakeTwoBoneSkin("Skin", TwoCubesOnTwoBones({1, 0, 0, 1}),
                                     std::make_shared<Material>("Velmora/Unlit"), {0, 0, 0});
    const auto at = [&](const PixelImage& img, glm::vec3 p) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        return Px(img, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    PixelImage img = Draw();
    EXPECT_EQ(at(img, {-1, 0, 0}), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(img, {1, 0, 0}), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(img, {1, 1.5f, 0}), glm::ivec4(0, 0, 0, 255));
    // Bone 1 lifts its cube; bone 0's stays.
    go->transform()->GetChild(1)->set_localPosition({0, 1.5f, 0});
    img = Draw();
    EXPECT_EQ(at(img, {-1, 0, 0}), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(img, {1, 1.5f, 0}), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(img, {1, -0.3f, 0}), glm::ivec4(0, 0, 0, 255));
}

TEST_F(WorldRendererTest, SkinsAfterTheFirstDrawWithoutUploadingTheirInstanceAgain) {
    Camera* cam = MakeCamera({0, 0, -14}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto mesh = TwoCubesOnTwoBones({0, 1, 0, 1});
    auto material = std::make_shared<Material>("Velmora/Lit");
    for (int i = 0; i < 4; ++i)
        MakeTwoBoneSkin("Cat " + std::to_string(i), mesh, material, {0, static_cast<float>(i) * 1.2f - 2.0f, 0});
    Draw();
    const WorldRenderer::Stats first = world_->stats();
    EXPECT_EQ(first.renderersDrawn, 4);
    EXPECT_EQ(first.drawCalls, 4);  // a skin is a draw of its own (its bones are its uniforms)
    EXPECT_LE(first.instanceUploads, 1);
    EXPECT_EQ(first.programChanges, 1);
    // The next frame draws them from the same buffer and program as they are.
    Draw();
    EXPECT_EQ(world_->stats().instanceUploads, 0);
    EXPECT_EQ(world_->stats().drawCalls, 4);
}

TEST_F(WorldRendererTest, DrawsOfOneShaderAndPictureRunTogetherWhateverTheSceneOrder) {
    Camera* cam = MakeCamera({0, 0, -14}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Lit and unlit boxes made in turns, each with a material of its own.
    for (int i = 0; i < 6; ++i)
        MakeBox("Box " + std::to_string(i), {static_cast<float>(i) * 1.5f - 4.0f, 0, 0},
                {1, 0.5f, 0, 1}, i % 2 ? "Velmora/Unlit" : "Velmora/Lit");
    Draw();
    EXPECT_EQ(world_->stats().drawCalls, 6);
    EXPECT_EQ(world_->stats().programChanges, 2);
    EXPECT_EQ(world_->stats().textureChanges, 1);  // all untextured: the white picture, bound once
}

TEST_F(WorldRendererTest, AMaterialChangedBetweenFramesDrawsItsNewValues) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    GameObject* box = MakeBox("Box", {0, 0, 0}, {1, 1, 1, 1});
    Material* m = box->GetComponent<MeshRenderer>()->material();
    m->SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(255, 0, 0, 255));
    m->SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(Px(Draw(), kW / 2, kH / 2), glm::ivec4(0, 0, 255, 255));
    // Two textured materials in one frame each show their own picture.
    GameObject* other = MakeBox("Other", {0, 0, -1}, {1, 1, 1, 1});
    other->transform()->set_localScale({0.3f, 0.3f, 0.3f});
    Material* o = other->GetComponent<MeshRenderer>()->material();
    const uint8_t green[4] = {0, 255, 0, 255}, white[4] = {255, 255, 255, 255};
    o->SetTexture("_MainTex", GpuTexture::CreateRGBA(1, 1, green, "green"));
    m->SetColor("_Color", {1, 1, 1, 1});
    m->SetTexture("_MainTex", GpuTexture::CreateRGBA(1, 1, white, "white"));
    const PixelImage img = Draw();
    EXPECT_EQ(Px(img, kW / 2, kH / 2), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(Px(img, kW / 2 + 4, kH / 2), glm::ivec4(255, 255, 255, 255));
}

class SunTest : public testing::EngineTest {};

TEST_F(SunTest, TheSunIsTheEarliestEnabledDirectionalLightOnAnActiveObject) {
    EXPECT_EQ(Light::Sun(), nullptr);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->AddComponent<Light>()->type = LightType::Point;
    EXPECT_EQ(Light::Sun(), nullptr);  // a point light is no sun
    GameObject* a = GameObject::Create("Sun A");
    Light* sunA = a->AddComponent<Light>();
    GameObject* b = GameObject::Create("Sun B");
    Light* sunB = b->AddComponent<Light>();
    EXPECT_EQ(Light::Sun(), sunA);
    sunA->set_enabled(false);
    EXPECT_EQ(Light::Sun(), sunB);
    sunA->set_enabled(true);  // enabled again: now after B
    EXPECT_EQ(Light::Sun(), sunB);
    b->SetActive(false);
    EXPECT_EQ(Light::Sun(), sunA);
    b->SetActive(true);
    DestroyImmediate(a);
    EXPECT_EQ(Light::Sun(), sunB);
    DestroyImmediate(b);
    EXPECT_EQ(Light::Sun(), nullptr);
}

TEST(FrustumTest, BoxesOutsideAnyPlaneAreRejected) {
    // There is no view matrix, so the boxes are given in camera space, with the eye at the origin
    // looking along +z.
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
    const Frustum f = Frustum::FromMatrix(vp);
    EXPECT_TRUE(f.Intersects(Bounds({0, 0, 10}, {1, 1, 1})));
    EXPECT_FALSE(f.Intersects(Bounds({0, 0, -10}, {1, 1, 1})));  // behind
    EXPECT_FALSE(f.Intersects(Bounds({0, 0, 200}, {1, 1, 1})));  // beyond the far plane
    EXPECT_FALSE(f.Intersects(Bounds({50, 0, 10}, {1, 1, 1})));  // far to the right
    // At z = 10 the side plane lies at x = 10 * tan 30, about 5.77, so a box centred on x = 6
    // crosses it. A box partly inside has to be kept.
    EXPECT_TRUE(f.Intersects(Bounds({6, 0, 10}, {2, 2, 2})));    // straddling the side
}

}  // namespace
}  // namespace engine
