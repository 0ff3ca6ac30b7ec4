/*
 * Checks the camera's projection maths against hand-worked points and round trips, and its
 * searches against cameras that are added, retagged, disabled, cloned and destroyed. It also
 * covers the screen values set by the host and a render request while no renderer is set. The
 * tests set their own screen size wherever a pixel result depends on it.
 */
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class CameraTest : public engine::testing::EngineTest {
protected:
    Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler, bool ortho = false) {
        GameObject* go = GameObject::Create("Cam");
        // The tag makes each camera from here a candidate for Camera::main(); tests that need one
        // that is not add it by hand.
        go->set_tag("MainCamera");
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTest, LeftHandedForwardAndBottomLeftScreenOrigin) {
    Screen::SetResolution(800, 600);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Straight ahead lands on the screen centre, at its distance.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 300, 10});
    // Up is up on screen (origin bottom-left), right is right.
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 300);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 400);
    // The top edge of the view at distance d is d * tan(fov / 2) up.
    const float top = 10 * std::tan(glm::radians(30.0f));
    // The default field of view is 60 degrees, so half of it is 30 and the top edge at distance 10
    // is about 5.77 up, which is viewport y 1.
    ExpectNear(cam->WorldToViewportPoint({0, top, 10}), {0.5f, 1.0f, 10});
    const Ray r = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(r.direction, {0, 0, 1});
    // The ray starts on the near plane, not at the camera, although the screen point had z 0.
    ExpectNear(r.origin, {0, 0, cam->nearClipPlane});
}

TEST_F(CameraTest, ScreenAndWorldRoundTripsForBothProjections) {
    // A portrait screen with aspect 0.5625, so mixing up width and height would show.
    Screen::SetResolution(1080, 1920);
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({3, 12, -8}, {40, 25, 0}, ortho);
        // Has an effect only in the orthographic round; the perspective one ignores it.
        cam->orthographicSize = 7;
        const glm::vec3 worlds[] = {{0, 0, 0}, {5, 1, 3}, {-4, 2, 10}};
        for (glm::vec3 w : worlds) {
            // The z of the screen point keeps the distance from the camera, and without it the way
            // back could not recover the point.
            const glm::vec3 s = cam->WorldToScreenPoint(w);
            ExpectNear(cam->ScreenToWorldPoint(s), w, 2e-3f);
            // The ray through the point's screen position passes through the point.
            const Ray ray = cam->ScreenPointToRay(s);
            const glm::vec3 toPoint = w - ray.origin;
            // The dot product is the distance along the ray because the direction has length 1.
            const float along = glm::dot(toPoint, ray.direction);
            ExpectNear(ray.GetPoint(along), w, 2e-3f);
        }
        const glm::vec3 vp{0.25f, 0.75f, 5};
        ExpectNear(cam->ScreenToViewportPoint(cam->ViewportToScreenPoint(vp)), vp);
        Destroy(cam->gameObject());
        // The destroyed object goes during this step, before the next camera is made.
        Step();
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndTargetTextureSetsThePixelSize) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = GameObject::Create("Other");
    // Older than the other two but untagged, so main() has to pass over it.
    other->AddComponent<Camera>();
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), a);
    a->set_enabled(false);
    EXPECT_EQ(Camera::main(), b);
    // Here the camera itself stays enabled; its inactive object alone rules it out.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->set_enabled(true);
    a->targetTexture = RenderTexture::Create(64, 115);
    EXPECT_EQ(a->pixelWidth(), 64);
    EXPECT_EQ(a->pixelHeight(), 115);
    // The centre of the 64 x 115 texture, whatever the screen's size.
    ExpectNear(a->WorldToScreenPoint({0, 0, 10}), {32, 57.5f, 10});
}

// The list the searches read follows what a search of the scenes would find: objects in creation
// order (a camera added later to an older object comes first), tags as they are now, copies made
// by cloning, and destroyed cameras gone.
TEST_F(CameraTest, TheCameraListFollowsObjectsTagsClonesAndDestruction) {
    GameObject* older = GameObject::Create("Older");
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    b->fieldOfView = 42.0f;
    // Constructed after b but on an older object, so it has to sort before b.
    Camera* a = older->AddComponent<Camera>();
    // The older object has no tag yet, so b still wins.
    EXPECT_EQ(Camera::main(), b);
    older->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b}));

    GameObject* copy = Instantiate(b->gameObject());
    Camera* c = copy->GetComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->fieldOfView, 42.0f);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b, c}));

    DestroyImmediate(older);
    EXPECT_EQ(Camera::main(), b);
    Destroy(b->gameObject());
    Step();
    // The clone took over the tag along with the settings, so it is found once both older cameras
    // are gone.
    EXPECT_EQ(Camera::main(), c);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c}));
}

TEST_F(CameraTest, ScreenFactsAreSetByTheHostAndFreshPerEngine) {
    Screen::SetResolution(1170, 2532);
    Screen::SetDpi(460);
    // 102 + 2500 = 2602 is 70 more than the height of 2532, so the area's height shrinks to 2430.
    Screen::SetSafeArea(Rect(0, 102, 1170, 2500));  // reaches past the top: clamped
    EXPECT_EQ(Screen::width(), 1170);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 102, 1170, 2430));
    EXPECT_FLOAT_EQ(Screen::dpi(), 460);
    // The old engine has to be gone before the new one is built; assigning directly would have
    // both alive for a moment.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

TEST_F(CameraTest, RenderingOnRequestWithoutARendererDrawsNothingAndSaysSoOnce) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->targetTexture = RenderTexture::Create(8, 8);
    LogCapture logs;
    cam->Render();
    cam->Render();
    // Two requests, one warning: the flag is kept per engine.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
    // The texture was only described so far; with nothing drawn into it, it is still not created.
    EXPECT_FALSE(cam->targetTexture->IsCreated());
}
