#pragma once
// The main screen's touch block: a full-screen canvas drawn above the HUD whose ray caster, while on,
// takes every touch. The HUD hosts it (it builds one with Build and keeps the component); while it is
// enabled it answers TouchBlock::PreventTouchUntil (through MainSceneTouchBlock, which the game
// installs), and only in the scene "main".
#include <string>

#include "foundation/touch_block.h"

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class TouchBlocker : public engine::Component {
public:
    inline static const std::string MainSceneName = "main";

    engine::Ref<engine::GameObject> preventTouchCanvas;
    engine::Ref<engine::GraphicRaycaster> preventTouchCanvasRaycaster;
    int leftPreventTouchFrame = 0;
    int maxPreventTouchFrame = 0;
    float leftPreventTouchTime = 0.0f;

    // The blocker canvas (sorting order above the HUD and the windows) with this component on it,
    // its ray caster off.
    static TouchBlocker* Build(engine::Transform* parent = nullptr, int sortingOrder = 1000);

    // The block on this instance, whatever the scene. A count of 0 or less is ignored: it would turn
    // the ray caster on with nothing left to count down, and no touch would ever get through again.
    void PreventTouch(int frame = 10);
    bool IsBlocking() const;

    // The per-frame count-down (the HUD's per-frame work), in real time.
    void Tick(float unscaledDeltaTime);

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetRaycaster(bool on);
};

// The touch block's answer: the enabled blocker of the scene "main", looked up at each call (the HUD
// and its blocker are made again with every load of the scene); nothing elsewhere.
struct MainSceneTouchBlock final : TouchBlocking {
    void PreventTouch(int frame) override;
};
