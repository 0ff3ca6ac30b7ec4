// The world camera: one frame of a top-view drag (input, pan limits, zoom ground cast, the brain's
// blend and pose), one frame of the focus orbit with its ground check, and the tap target picked
// among 200 overlapping targets.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "foundation/world_layers.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "world/camera_controller.h"
#include "world/input_behaviour.h"
#include "world/input_manager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The rendering camera with its brain and controller, the three virtual cameras, the two pan limits
// and a facility to focus.
struct CameraWorld {
    Engine engine;
    CameraController* controller = nullptr;
    GameObject* facility = nullptr;

    CameraWorld() {
        Log::SetStderrLevel(LogLevel::Error);
        WorldLayers::Install();
        Screen::SetResolution(1080, 1920);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_eulerAngles({45, 0, 0});
        cam->AddComponent<Camera>();
        cam->AddComponent<CameraBrain>();
        controller = cam->AddComponent<CameraController>();
        controller->normalCam = Vcam("NormalCam", true);
        controller->focusCam = Vcam("FocusCam", false);
        controller->eventCam = Vcam("EventCam", false);
        controller->TopViewCamDefaultPosition = {{0, 50, -50}};
        for (auto [tag, size] :
             {std::pair{"CameraPanLimit_OutBound", 100.0f}, std::pair{"CameraPanLimit_InBound", 60.0f}}) {
            GameObject* g = GameObject::Create(tag);
            g->set_tag(tag);
            g->AddComponent<BoxCollider>()->set_size({size, 4, size});
        }
        facility = GameObject::Create("facility");
        facility->set_layer(WorldLayers::Focus);
        facility->transform()->set_position({5, 0, 5});
        facility->AddComponent<BoxCollider>()->set_size({6, 6, 6});
        controller->Init();
        engine.Step(kFrame);
    }

    static Ref<VirtualCamera> Vcam(const std::string& name, bool enabled) {
        auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->set_enabled(enabled);
        return Ref<VirtualCamera>(v);
    }
};

// One frame with the left button at `position`: pressed in this frame, or held and moved by `delta`.
void MouseFrame(Engine& engine, glm::vec2 position, glm::vec2 delta, bool press) {
    InputSnapshot s;
    s.mousePosition = position;
    s.mouseDelta = delta;
    s.mouseDown = press ? 1 : 0;
    s.mouseHeld = 1;
    Input::SetSnapshot(s);
    engine.Step(kFrame);
}

void BM_TopViewDragFrame(benchmark::State& state) {
    CameraWorld w;
    float y = 1600;
    MouseFrame(w.engine, {540, y}, {0, 0}, true);
    for (auto _ : state) {
        // A fresh grab whenever the finger reaches the bottom of the screen.
        const bool press = y < 300;
        y = press ? 1600 : y - 4;
        MouseFrame(w.engine, {540, y}, {0, -4}, press);
    }
}
BENCHMARK(BM_TopViewDragFrame)->Unit(benchmark::kMicrosecond);

void BM_FocusOrbitFrame(benchmark::State& state) {
    CameraWorld w;
    w.controller->SetFocusTarget(w.facility, "");
    w.engine.StepFrames(70, kFrame);
    MouseFrame(w.engine, {540, 960}, {0, 0}, true);
    for (auto _ : state) MouseFrame(w.engine, {540, 960}, {30, 5}, false);
}
BENCHMARK(BM_FocusOrbitFrame)->Unit(benchmark::kMicrosecond);

void BM_TapTargetAmongOverlapping(benchmark::State& state) {
    CameraWorld w;
    InputManager* input = GameObject::Create("InputManager")->AddComponent<InputManager>();
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("target");
        go->set_layer(i % 2 ? WorldLayers::Focus : WorldLayers::Interactable);
        go->transform()->set_position({0, static_cast<float>(i) * 0.1f, 0});
        go->AddComponent<BoxCollider>()->set_size({80, 0.05f, 80});
        go->AddComponent<InputBehaviour>()->priority = i % 3;
    }
    w.engine.Step(kFrame);
    const Ray ray = Camera::main()->ScreenPointToRay({540, 960, 0});
    if (!input->UpdateTarget(ray)) {
        state.SkipWithError("the ray hits no target");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(input->UpdateTarget(ray));
}
BENCHMARK(BM_TapTargetAmongOverlapping)->Unit(benchmark::kMicrosecond);

}  // namespace
