/*
 * Gives the camera tests a fixture whose SetUp wires the objects together and calls Init only once
 * the cameras, limits and facility exist. Tests then advance time with Seconds, feed the pointer
 * through Mouse and read where the top view points with ViewCentre. The raw pointers refer to
 * objects created in SetUp, and the fixture does not delete them itself.
 */
#pragma once
// A test island for the world camera: the rendering camera with its brain, controller and sequence
// player, the three virtual cameras, the two pan limits and a facility to focus.
#include <gtest/gtest.h>

#include "foundation/world_layers.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "testing/test_support.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"

class CameraTestIsland : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        using namespace engine;
        // Comes first because the facility below takes its layer from WorldLayers.
        WorldLayers::Install();
        // A portrait screen, whose middle is `centre` at (540, 960).
        Screen::SetResolution(1080, 1920);
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camGo->transform()->set_eulerAngles({45, 0, 0});
        camGo->AddComponent<Camera>();
        brain = camGo->AddComponent<CameraBrain>();
        brain->defaultBlend = {CameraBlendStyle::EaseInOut, 0.5f};
        controller = camGo->AddComponent<CameraController>();
        events = camGo->AddComponent<CameraEvent>();
        controller->camEvent = Ref<CameraEvent>(events);
        controller->normalCam = Vcam("NormalCam", true);
        controller->focusCam = Vcam("FocusCam", false);
        controller->eventCam = Vcam("EventCam", false);
        // At the main camera's pitch of 45 degrees, a view from 50 up and 50 back meets the ground
        // at the origin.
        controller->TopViewCamDefaultPosition = {{0, 50, -50}};
        Limit("CameraPanLimit_OutBound", 100);
        Limit("CameraPanLimit_InBound", 60);
        facility = GameObject::Create("facility");
        facility->set_layer(WorldLayers::Focus);
        facility->transform()->set_position({10, 0, 10});
        facility->AddComponent<BoxCollider>()->set_size({6, 6, 6});
        controller->Init();
        Step();
    }
    engine::Ref<engine::VirtualCamera> Vcam(const std::string& name, bool enabled) {
        auto* v = engine::GameObject::Create(name)->AddComponent<engine::VirtualCamera>();
        v->set_enabled(enabled);
        return engine::Ref<engine::VirtualCamera>(v);
    }
    void Limit(const std::string& tag, float size) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->set_tag(tag);
        go->AddComponent<engine::BoxCollider>()->set_size({size, 4, size});
    }
    // Where the top view's axis meets the ground.
    glm::vec3 ViewCentre() const {
        engine::Transform* n = controller->normalCam->transform();
        // Solves height + g * forward.y = 0. From height 50 at 45 degrees down, forward.y is about
        // -0.707 and g about 70.7. A level view would divide by zero, so the camera must be
        // tilted.
        const float g = -n->position().y / n->forward().y;
        return n->position() + n->forward() * g;
    }
    // Replaces the whole snapshot and runs one frame, so a drag needs a call for each of its
    // frames: down, held, then up.
    void Mouse(glm::vec2 pos, bool down, bool held, bool up, float scroll = 0.0f) {
        engine::InputSnapshot s;
        s.mousePosition = pos;
        s.mouseDown = down ? 1 : 0;
        s.mouseHeld = held ? 1 : 0;
        s.mouseUp = up ? 1 : 0;
        s.mouseScrollDelta = {0, scroll};
        engine::Input::SetSnapshot(s);
        Step();
    }
    // Adding 0.5 rounds to the nearest frame at 60 a second: 0.2 s gives 12 frames and 1.1 s gives
    // 66.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::CameraBrain* brain = nullptr;
    CameraController* controller = nullptr;
    CameraEvent* events = nullptr;
    engine::GameObject* facility = nullptr;
    const glm::vec2 centre{540, 960};
};
