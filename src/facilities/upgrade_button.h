#pragma once
// UpgradeButton: the price button of every upgrade row (facility windows, the unlock window, marina
// slots, the cat window, search slots). It shows a price, looks disabled while the player's gold is
// below it or while its owner's extra condition is off, runs its click listeners once per tap, and
// runs its hold action at the press and then again and again while the press lasts, faster the
// longer it is held.
//
// The press is this component's own: it does not ask the enabled state, which governs only the look
// and the click listeners. Each hold action makes its own gold test.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class PlayClickFx;

class UpgradeButton : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
public:
    engine::Color normalColor{1, 1, 1, 1};
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> costText;
    double cost = 0;
    float upgradeInterval = 1.0f;
    float defaultUpgradeInterval = 1.0f;
    float minInterval = 0.1f;
    float upgradeTimeMod = 0.8f;
    bool isPressed = false;
    float timer = 0;
    float holdTime = 0;
    float speedUpTime = 0.2f;
    std::function<void()> onHold;
    int timeExpMod = 0;
    bool enableConditon = true;
    engine::Ref<PlayClickFx> fx;

    // Replaces every click listener by one that runs `onClick` and then blocks touches for 10 frames.
    void AddOnClickListener(std::function<void()> onClick);
    void RemoveOnClickListener();
    void AddOnHoldListener(std::function<void()> action);
    void RemoveOnHoldListener();
    void RemoveAllListeners();
    // Stores the price, shows it and compares it with the gold again.
    void UpdateCost(double cost);
    // Enables or disables at once by the condition alone; the next gold change or UpdateCost
    // compares the price again.
    void SetAddtionalEnableCondition(bool enableConditon);
    void SetPressed(bool pressed) { isPressed = pressed; }
    // Whether the control is switched on (takes clicks).
    bool IsButtonEnabled() const;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // A press ends the same way from code (the HUD stops a hold before an ad).
    void ReleasePress();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    // A price button under `parent`: the button skin, a gold coin and the price label ("CostText").
    static UpgradeButton* Build(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                                glm::vec2 size = {300, 110});
    // A price button with a caption over the coin and the price: the button's label is the caption.
    static UpgradeButton* BuildCaptioned(const std::string& name, engine::GameObject* parent, glm::vec2 size,
                                         engine::Text*& caption);

private:
    void RunHold();
    void SetEnabledLook(bool enabled);
    void UpdateEnabled();
};
