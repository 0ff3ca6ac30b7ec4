#pragma once
// Drives the UI in tests as a player would: tap a widget by name, drag, press keys, type, step
// frames; and reads what the screen shows.
//
//   engine::testing::UIDriver ui(engine());
//   ASSERT_TRUE(ui.Tap("ShopPopup(Clone)/Window/CloseButton"));
//   EXPECT_EQ(ui.TextOf("GoldText"), "1,200");
//   EXPECT_FALSE(ui.IsVisible("ShopPopup(Clone)"));
//
// Input goes through the same path as the headless host's input script: each action is played as
// per-frame input snapshots (mouse by default, UseTouch(true) for finger 0), and the call returns
// once its frames have run (a tap: a press frame, then a release frame in which the click lands).
// Objects are found by name or by a path of names that ends at the object ("Window/Close" matches
// any Close whose parent is Window); active objects are preferred, then creation order.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"

namespace engine {
class GameObject;
}

namespace engine::testing {

class UIDriver {
public:
    explicit UIDriver(Engine& engine, float dt = 1.0f / 60.0f);
    ~UIDriver();
    UIDriver(const UIDriver&) = delete;
    UIDriver& operator=(const UIDriver&) = delete;

    // Runs frames (with no input besides what is queued).
    void Step(int frames = 1);
    void UseTouch(bool touch);

    // Taps the centre of the object's rectangle on screen. False (logged) when the object is not
    // found or not visible; whatever lies on top at that point gets the tap, as for a player.
    bool Tap(std::string_view nameOrPath);
    void TapAt(glm::vec2 screenPoint, float holdSeconds = 0.0f);
    void Drag(glm::vec2 from, glm::vec2 to, float seconds = 0.2f);
    // Drags from the object's centre by `delta` pixels.
    bool DragBy(std::string_view nameOrPath, glm::vec2 delta, float seconds = 0.2f);
    void PressKey(KeyCode key);
    void Back() { PressKey(KeyCode::Escape); }
    void Type(std::string text);

    GameObject* Find(std::string_view nameOrPath) const;
    // The text shown by the object (its Text, its input field's text, else the first Text below).
    std::string TextOf(std::string_view nameOrPath) const;
    // Active in the hierarchy, under enabled canvases, canvas groups' alpha above 0 and on screen.
    bool IsVisible(std::string_view nameOrPath) const;
    static bool IsVisible(const GameObject* go);
    // Centre of the object's rectangle in screen pixels.
    static glm::vec2 ScreenCenterOf(const GameObject* go);
    // The top-most UI object at a screen point (none when the point hits no UI).
    static GameObject* TopObjectAt(glm::vec2 screenPoint);

private:
    void Play();
    Engine& engine_;
    float dt_;
    std::shared_ptr<InputScriptPlayer> player_;
    int hook_ = 0;
};

}  // namespace engine::testing
