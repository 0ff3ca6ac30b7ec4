/*
 * Drives InputManager through whole frames: each helper installs an input snapshot and steps the
 * engine, so presses travel through the real ray query, the target choice and the click test.
 * Targets append their name to clicks, which the tests read to see who won. The cases cover
 * priority, the pointed target, the edit mode, the click limits, UI blocking and the handling of
 * several fingers.
 */
#include "world/input_manager.h"

#include <gtest/gtest.h>

#include "foundation/world_layers.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_test_support.h"
#include "world/input_behaviour.h"

using namespace engine;

namespace {

// A camera 30 above the origin looking straight down; tap targets are boxes below it.
class InputManagerTest : public engine::testing::UITest {
protected:
    // The camera is tagged MainCamera so that Camera::main can find it; without one PressBegan
    // gives up. The closing step gives the new components a frame before a test sends input.
    void SetUp() override {
        WorldLayers::Install();
        Screen::SetResolution(1080, 1920);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 30, 0});
        cam->transform()->set_eulerAngles({90, 0, 0});
        cam->AddComponent<Camera>();
        manager = GameObject::Create("InputManager")->AddComponent<InputManager>();
        Step();
    }
    // Makes a box on the given layer whose click handler records the name. The handler captures
    // the fixture, so it must not run after the test has ended.
    InputBehaviour* Target(const std::string& name, glm::vec3 position, glm::vec3 size, int layer,
                           int priority) {
        GameObject* go = GameObject::Create(name);
        go->set_layer(layer);
        go->transform()->set_position(position);
        go->AddComponent<BoxCollider>()->set_size(size);
        auto* b = go->AddComponent<InputBehaviour>();
        b->priority = priority;
        b->onClick = [this, name] { clicks.push_back(name); };
        return b;
    }
    // Plays one frame of mouse input. The time step belongs to this frame, so the dt of a release
    // is the time since the press of the frame before.
    void Mouse(glm::vec2 pos, bool down, bool held, bool up, float dt = 1.0f / 60.0f) {
        InputSnapshot s;
        s.mousePosition = pos;
        s.mouseDown = down ? 1 : 0;
        s.mouseHeld = held ? 1 : 0;
        s.mouseUp = up ? 1 : 0;
        Input::SetSnapshot(s);
        Step(1, dt);
    }
    // A press at `from`, a release `seconds` later at `to`.
    void Press(glm::vec2 from, glm::vec2 to, float seconds) {
        // Down and held are both set on the press frame; Update tests down first, so the frame
        // counts as a press and not as a drag.
        Mouse(from, true, true, false);
        Mouse(to, false, false, true, seconds);
    }
    void OneTouch(glm::vec2 pos, TouchPhase phase, float dt = 1.0f / 60.0f) {
        Touches({{0, pos, phase}}, dt);
    }
    struct T {
        int id;
        glm::vec2 pos;
        TouchPhase phase;
    };
    void Touches(std::vector<T> touches, float dt = 1.0f / 60.0f) {
        InputSnapshot s;
        s.touchSupported = true;
        for (const T& t : touches) {
            Touch touch;
            touch.fingerId = t.id;
            touch.position = t.pos;
            touch.phase = t.phase;
            s.touches.push_back(touch);
        }
        // The mouse position follows the first touch because IsMouseOverUI and
        // IsPointerOverUIObject read it even when the input is a touch.
        if (!touches.empty()) s.mousePosition = touches[0].pos;
        Input::SetSnapshot(s);
        Step(1, dt);
    }

    // The middle of the 1080 by 1920 screen, where the camera's ray runs straight down through the
    // origin.
    const glm::vec2 centre{540, 960};
    InputManager* manager = nullptr;
    std::vector<std::string> clicks;
};

// Shows that priority outranks distance, and that the layer mask is applied before priority
// counts.
TEST_F(InputManagerTest, LowestPriorityAmongOverlappingTargetsWins) {
    Target("facility", {0, 0, 0}, {6, 4, 6}, WorldLayers::Focus, 2);
    Target("cat", {0, 3, 0}, {1, 1, 1}, WorldLayers::Interactable, 1);
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks, std::vector<std::string>{"cat"});

    // Lies at height -3, below both others and so last along the ray, yet priority 0 beats the
    // cat's 1 and the facility's 2.
    Target("decoration", {0, -3, 0}, {2, 1, 2}, WorldLayers::Focus, 0);
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "decoration");
    // Something off the tap layers is never pressed.
    Target("ground", {0, 10, 0}, {50, 1, 50}, WorldLayers::Ground, -5);
    // The ground is nearest and has the lowest priority, -5, but its layer is not in inputMask, so
    // the ray query leaves it out.
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "decoration");
}

// Moves the pointer from target to target and checks that it changes the order only among things
// the press hits.
TEST_F(InputManagerTest, ThePointedTargetTakesThePressFromWhatIsInFrontUntilThePointerGoes) {
    InputBehaviour* facility = Target("facility", {0, 0, 0}, {6, 4, 6}, WorldLayers::Focus, 2);
    InputBehaviour* cat = Target("cat", {0, 3, 0}, {1, 1, 1}, WorldLayers::Interactable, 1);
    // The finger on the facility's tap box: a cat walking in front does not take the tap.
    InputManager::PointedTarget() = Ref<GameObject>(facility->gameObject());
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks, std::vector<std::string>{"facility"});
    // On a part of the cat (a bone under it): the cat.
    GameObject* bone = GameObject::Create("Bip001 HeadNub", cat->transform());
    InputManager::PointedTarget() = Ref<GameObject>(bone);
    // The bone has no InputBehaviour; the match comes from IsPointed climbing from it to the cat's
    // transform.
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "cat");
    // Pointed at but not under the press: the usual order.
    InputManager::PointedTarget() = Ref<GameObject>(facility->gameObject());
    Target("drop", {0, 5, 0}, {1, 1, 1}, WorldLayers::Focus, 0);
    // At roughly 55 to 60 pixels a unit, 600 pixels is about ten units from the centre, well
    // outside the facility's half width of 3. Nothing is hit, so the count stays at the two
    // earlier clicks.
    Press(centre + glm::vec2(0, 600), centre + glm::vec2(0, 600), 0.05f);
    EXPECT_EQ(clicks.size(), 2u);
    // The drop is nearest and has priority 0, but the pointed facility with priority 2 is moved
    // ahead of it.
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "facility");
    // The pointer gone: the box in front wins again.
    InputManager::PointedTarget() = nullptr;
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "drop");
}

TEST_F(InputManagerTest, EqualPrioritiesKeepTheQueryOrderAndEditModeOnlyPressesDecorations) {
    Target("near", {0, 5, 0}, {1, 1, 1}, WorldLayers::Interactable, 0);
    Target("far", {0, 0, 0}, {1, 1, 1}, WorldLayers::Interactable, 0);
    Target("deco", {0, -5, 0}, {1, 1, 1}, WorldLayers::DecoFocus, 0);
    // All three have priority 0. The deco box is outside the normal mask, and the stable sort
    // leaves near ahead of far.
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks, std::vector<std::string>{"near"});

    struct Editing final : DecoEditMode {
        bool IsOpen() override { return true; }
    };
    // From here UpdateTarget uses the DecoFocus mask alone, so near and far no longer stop the
    // press although they lie above the deco box.
    DecoEditModePort::Install(std::make_shared<Editing>());
    Press(centre, centre, 0.05f);
    EXPECT_EQ(clicks.back(), "deco");
}

// Checks both limits at their edges: time must be below 0.2 s, while movement may be exactly 7
// pixels.
TEST_F(InputManagerTest, ClickThresholdsOfTimeAndMovement) {
    Target("facility", {0, 0, 0}, {20, 1, 20}, WorldLayers::Focus, 2);
    struct Case {
        float seconds;
        glm::vec2 moved;
        bool click;
    };
    // The pair (5, 5) shows that the straight distance counts, not each axis: both parts are under
    // 7, but the length is 7.07.
    const Case cases[] = {
        {0.19f, {7, 0}, true},  {0.19f, {7.01f, 0}, false}, {0.2f, {0, 0}, false},
        {0.05f, {0, -7}, true}, {0.05f, {5, 5}, false},
    };
    for (const Case& c : cases) {
        clicks.clear();
        // The release casts no ray, so the offset matters only as a distance from the press.
        Press(centre, centre + c.moved, c.seconds);
        EXPECT_EQ(clicks.size(), c.click ? 1u : 0u)
            << c.seconds << "s, moved " << c.moved.x << "," << c.moved.y;
        // This holds for refused clicks too, since IsClick also clears the flag when the press
        // lasted too long.
        EXPECT_FALSE(manager->IsMoved.has_value()) << "each release answers once";
    }
}

// Uses two points 6 pixels apart, below the move limit of 7, so a refused click can only come from
// the button between them.
TEST_F(InputManagerTest, APressOrReleaseOverTheHudClicksNothingBehindIt) {
    Target("left", {-5, 0, 0}, {4, 1, 4}, WorldLayers::Focus, 2);
    const glm::vec2 left = glm::vec2(Camera::main()->WorldToScreenPoint({-5, 0, 0}));
    const glm::vec2 offButton =
        left + glm::vec2(104, 0);  // still over the target (about 110 px wide each way)
    // The button is 200 wide and centred on the target, so its edge is 100 pixels out: 98 lies on
    // it and 104 just beside it.
    const glm::vec2 onButton = left + glm::vec2(98, 0);
    // A first press without any button proves that this point hits the target, so the later
    // refusals are due to the UI.
    Press(offButton, offButton, 0.05f);
    ASSERT_EQ(clicks, std::vector<std::string>{"left"});

    // A HUD button over part of the target.
    MakeEventSystem();
    GameObject* canvas = MakeCanvas("HUD");
    MakeImage("button", canvas, left - centre, {200, 200});
    Step();
    clicks.clear();
    // Refused by onPointerDownIsInputOverUI, which was set at the press; the release itself is
    // clear of the UI.
    Press(onButton, offButton, 0.05f);  // began on the button
    // The opposite case: the flag from the press is false, and the UI tests made at the release
    // refuse the click.
    Press(offButton, onButton, 0.05f);  // ended on the button
    EXPECT_TRUE(clicks.empty());
    // OnPointerUp clears selected whether or not the press became a click.
    EXPECT_EQ(manager->selected.get(), nullptr);
    Press(offButton, offButton, 0.05f);
    EXPECT_EQ(clicks, std::vector<std::string>{"left"});
}

// Follows one touch through a second finger coming and going, then switches to the mouse to
// compare what happens to the target.
TEST_F(InputManagerTest, TouchesPressOnlyWithOneFingerAndMouseIdleClearsTheTarget) {
    // Forces the touch branch of Update without depending on the platform the test runs on.
    manager->isTouchMode = true;
    Target("cat", {0, 0, 0}, {4, 1, 4}, WorldLayers::Interactable, 1);
    OneTouch(centre, TouchPhase::Began);
    EXPECT_EQ(manager->status, InputManager::InputStatus::Down);
    Touches({{0, centre, TouchPhase::Moved}, {1, {100, 100}, TouchPhase::Began}});
    EXPECT_EQ(manager->status, InputManager::InputStatus::Down) << "two fingers: the frame does nothing";
    // A finger reported as ended is still in the touch list, so this frame also counts two and is
    // skipped.
    Touches({{0, centre, TouchPhase::Stationary}, {1, {100, 100}, TouchPhase::Ended}});
    OneTouch(centre, TouchPhase::Stationary);
    EXPECT_EQ(manager->status, InputManager::InputStatus::Drag);
    // Four steps of 1/60 s after the press make about 0.067 s, under the click limit, and the
    // finger has not moved.
    OneTouch(centre, TouchPhase::Ended);
    EXPECT_EQ(manager->status, InputManager::InputStatus::Up);
    EXPECT_EQ(clicks, std::vector<std::string>{"cat"});
    // An empty touch list returns early just as two fingers do, so neither status nor target
    // changes.
    Touches({});
    EXPECT_NE(manager->target.get(), nullptr) << "with touches the target stays until the next press";

    manager->isTouchMode = false;
    Mouse(centre, false, false, false);
    EXPECT_EQ(manager->status, InputManager::InputStatus::None);
    EXPECT_EQ(manager->target.get(), nullptr);
}

}  // namespace
