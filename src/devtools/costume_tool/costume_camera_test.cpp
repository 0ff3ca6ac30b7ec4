// The tool's camera under the mouse as an artist moves it: orbit with the left button, pan with the
// right one (a right-button drag of the input script), zoom with the wheel, and the ten presets.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#if VELMORA_DEVELOPMENT_BUILD
#include <cmath>

#include "devtools/costume_tool/costume_camera_controller.h"
#include "devtools/costume_tool/costume_tool_test_support.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_script.h"
#include "platform/render/camera.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class CostumeCameraTest : public CostumeToolSceneTest {
protected:
    void SetUp() override {
        CostumeToolSceneTest::SetUp();
        cam = engine::Camera::main();
        ASSERT_TRUE(cam);
        controller = cam->GetComponent<CostumeCameraController>();
        ASSERT_TRUE(controller);
    }
    // Plays an input script to its end (the window's driver stands aside meanwhile).
    void Play(const std::string& script) {
        auto player = std::make_shared<engine::InputScriptPlayer>(engine::InputScript::Parse(script), 1.0f / 60);
        const int hook = engine().AddHook(engine::FramePhase::Input, [player] {
            engine::Input::SetSnapshot(player->NextFrame());
        });
        while (!player->finished()) Step();
        Step();
        engine().RemoveHook(hook);
    }
    float Yaw() const {
        const glm::vec3 f = cam->transform()->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float Distance() const { return glm::distance(cam->transform()->position(), controller->targetPosition); }
    engine::Camera* cam = nullptr;
    CostumeCameraController* controller = nullptr;
};

TEST_F(CostumeCameraTest, DraggingTheScreensWidthOrbitsFiftyDegreesAboutTheCat) {
    const float yaw = Yaw(), pitch = CostumeCameraController::PitchOf(cam->transform()->rotation());
    const float distance = Distance();
    // Across the middle, where no panel lies.
    Play("drag 500 540 2420 540 0.3\n");
    EXPECT_NEAR(std::fabs(Yaw() - yaw), 50.0f, 0.05f);
    EXPECT_NEAR(CostumeCameraController::PitchOf(cam->transform()->rotation()), pitch, 0.05f);
    EXPECT_NEAR(Distance(), distance, 1e-3f);
    EXPECT_FALSE(controller->isRotating);
}

TEST_F(CostumeCameraTest, TheTiltStopsAtItsBounds) {
    Play("drag 960 100 960 3000 0.3\n");
    EXPECT_NEAR(CostumeCameraController::PitchOf(cam->transform()->rotation()), controller->rotationXMin, 0.05f);
    Play("drag 960 1000 960 -5000 0.3\n");
    EXPECT_NEAR(CostumeCameraController::PitchOf(cam->transform()->rotation()), controller->rotationXMax, 0.05f);
}

TEST_F(CostumeCameraTest, ARightButtonDragKeepsTheGrabbedPointUnderThePointer) {
    const glm::vec3 before = cam->transform()->position();
    const float depth = glm::dot(controller->targetPosition - before, cam->transform()->forward());
    const glm::vec3 grabbed = cam->ScreenToWorldPoint({900, 500, depth});
    Play("rdrag 900 500 1100 650 0.3\n");
    EXPECT_GT(glm::distance(cam->transform()->position(), before), 0.1f);
    const glm::vec3 under = cam->ScreenToWorldPoint({1100, 650, depth});
    EXPECT_LT(glm::distance(under, grabbed), 1e-3f);
    EXPECT_FALSE(controller->isPanning);
    // The pan turned nothing.
    EXPECT_NEAR(CostumeCameraController::PitchOf(cam->transform()->rotation()),
                CostumeCameraController::PitchOf(controller->cameraRotationOrigin), 1e-4f);
}

TEST_F(CostumeCameraTest, AnOrbitInProgressKeepsThePanOut) {
    controller->InitTouchOrigin({500, 500, 0});
    controller->RotateCamera({700, 500, 0});
    const glm::vec3 at = cam->transform()->position();
    controller->PanCamera({900, 800, 0});
    EXPECT_EQ(cam->transform()->position(), at);
    EXPECT_FALSE(controller->isPanning);
    controller->RotateCamera({900, 500, 0});  // the orbit goes on from its start
    EXPECT_TRUE(controller->isRotating);
}

TEST_F(CostumeCameraTest, TheWheelZoomsBetweenItsBoundsOnBothCameras) {
    ASSERT_FLOAT_EQ(cam->orthographicSize, 5.0f);
    engine::Camera* thumb = tool->thumbnailCamera->cam.get();
    Play("scroll 0 -3\n");  // down: farther, but not past 5
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0f);
    Play("scroll 0 4\n");  // 0.4 of the wheel axis, 0.5 a unit
    EXPECT_NEAR(cam->orthographicSize, 4.8f, 1e-5f);
    EXPECT_EQ(thumb->orthographicSize, cam->orthographicSize);
    Play("scroll 0 500\n");
    EXPECT_FLOAT_EQ(cam->orthographicSize, 0.1f);
    EXPECT_EQ(thumb->orthographicSize, 0.1f);
    EXPECT_FALSE(controller->isZooming);  // the frame after the wheel stopped
}

TEST_F(CostumeCameraTest, PresetsKeepThePoseNotTheZoomAndLiveInTheAuthoringFolder) {
    LogCapture log;
    tool->LoadCameraPreset(4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no cam transform saved!!!"), 1);
    cam->orthographicSize = 2.0f;
    const glm::vec3 pos = cam->transform()->position();
    const glm::quat rot = cam->transform()->rotation();
    tool->SaveCameraPreset(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "save at 3, Glasses"), 1);
    tool->SaveCameraPreset(8);
    EXPECT_EQ(log.Count(LogLevel::Warning, "save at 8, 8"), 1);
    Play("drag 500 540 1500 700 0.2\n");
    cam->orthographicSize = 4.0f;
    ASSERT_TRUE(ui->Tap("LoadPreset3"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "load at 3, Glasses"), 1);
    EXPECT_LT(glm::distance(cam->transform()->position(), pos), 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(cam->transform()->rotation(), rot)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4.0f);
    // The presets file reads back as the same ten entries.
    const auto text = costume_tool_files::Read(costume_tool_files::kCameraPresetsFile);
    ASSERT_TRUE(text);
    auto stored = CostumeCamPresetData::FromJson(*text);
    ASSERT_TRUE(stored->camPresets[3]);
    ASSERT_TRUE(stored->camPresets[8]);
    EXPECT_FALSE(stored->camPresets[0]);
    EXPECT_LT(glm::distance(stored->camPresets[3]->pos, pos), 1e-4f);
}

TEST(CostumeCamPresets, ABrokenPresetsFileLosesOnlyWhatDoesNotRead) {
    engine::Engine engine;
    engine::LogCapture log;
    auto bad = CostumeCamPresetData::FromJson("not json");
    for (const auto& p : bad->camPresets) EXPECT_FALSE(p);
    auto partly = CostumeCamPresetData::FromJson(
        R"({"camPresets":[{"pos":[1,2,3],"rot":[0,0,0,1]},{"pos":[1,2],"rot":[0,0,0,1]},null]})");
    ASSERT_TRUE(partly->camPresets[0]);
    EXPECT_EQ(partly->camPresets[0]->pos, glm::vec3(1, 2, 3));
    EXPECT_FALSE(partly->camPresets[1]);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
#endif
