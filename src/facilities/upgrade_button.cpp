#include "facilities/upgrade_button.h"

#include <algorithm>
#include <cmath>

#include "foundation/numbers.h"
#include "foundation/sound_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"

using namespace engine;
namespace ub = ui_build;

void UpgradeButton::Awake() {
    if (!button) button = GetComponent<Button>();
    if (button && button->targetGraphic) normalColor = button->targetGraphic->color();
    fx = GetComponent<PlayClickFx>();
}

void UpgradeButton::Start() {
    PlayData::Golds().Subscribe([this](double) { UpdateEnabled(); }).AddTo(this);
}

void UpgradeButton::AddOnClickListener(std::function<void()> onClick) {
    // An owner may wire the button before this component's own creation hook ran.
    if (!button) button = GetComponent<Button>();
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([onClick = std::move(onClick)] {
        if (onClick) onClick();
        TouchBlock::PreventTouchUntil(10);
    });
}

void UpgradeButton::RemoveOnClickListener() {
    if (button) button->onClick.RemoveAllListeners();
}

void UpgradeButton::AddOnHoldListener(std::function<void()> action) {
    onHold = std::move(action);
}

void UpgradeButton::RemoveOnHoldListener() {
    onHold = nullptr;
}

void UpgradeButton::RemoveAllListeners() {
    RemoveOnHoldListener();
    RemoveOnClickListener();
}

void UpgradeButton::UpdateCost(double value) {
    cost = value;
    if (costText) costText->set_text(Numbers::NumberFormat(cost));
    UpdateEnabled();
}

void UpgradeButton::SetAddtionalEnableCondition(bool condition) {
    enableConditon = condition;
    SetEnabledLook(condition);
}

bool UpgradeButton::IsButtonEnabled() const {
    return button && button->enabled();
}

void UpgradeButton::UpdateEnabled() {
    SetEnabledLook(enableConditon && PlayData::HaveGold(cost));
}

void UpgradeButton::SetEnabledLook(bool enabled) {
    if (!button) return;
    button->set_enabled(enabled);
    if (button->targetGraphic) button->targetGraphic->set_color(enabled ? normalColor : disabledColor);
    button->UpdateVisuals();
    if (fx) fx->showAnimation = enabled;
}

void UpgradeButton::OnPointerDown(PointerEventData&) {
    timer = 0;
    holdTime = 0;
    isPressed = true;
    RunHold();
}

// The action may set a new hold action (the quick button does after every upgrade): a copy runs.
void UpgradeButton::RunHold() {
    if (!onHold) return;
    const std::function<void()> action = onHold;
    action();
}

void UpgradeButton::OnPointerUp(PointerEventData&) {
    ReleasePress();
}

void UpgradeButton::ReleasePress() {
    timeExpMod = 0;
    isPressed = false;
    holdTime = 0;
    upgradeInterval = defaultUpgradeInterval;
}

void UpgradeButton::Update() {
    if (!isPressed) return;
    const float dt = Time::deltaTime();
    timer += dt;
    holdTime += dt;
    timeExpMod = static_cast<int>(holdTime / speedUpTime);
    if (timer > upgradeInterval) {
        timer = 0;
        // The action may release the press (the quick button hides itself); the interval still
        // follows the hold that was running.
        RunHold();
        upgradeInterval = std::max(minInterval, std::pow(upgradeTimeMod, static_cast<float>(timeExpMod)));
    }
}

void UpgradeButton::OnApplicationFocus(bool focused) {
    if (focused || !isPressed) return;
    Log::Warning("UpgradeButton pause!");
    ReleasePress();
}

UpgradeButton* UpgradeButton::Build(const std::string& name, GameObject* parent, glm::vec2 pos,
                                    glm::vec2 size) {
    Button* b = ub::Button(name, parent, pos, size, UIStyle::ButtonKind::Green, "");
    b->gameObject()->AddComponent<PlayClickFx>();
    // The coin and the price side by side, a gap between them whatever the price's length: the price
    // takes the rest of the button and shrinks (best fit) before it would reach the coin.
    auto* row = b->gameObject()->AddComponent<HorizontalLayoutGroup>();
    const int margin = static_cast<int>(UIStyle::ButtonLabelMargin);
    row->padding.left = row->padding.right = margin;
    row->padding.top = row->padding.bottom = 6;
    row->spacing = std::max(8.0f, size.y * 0.1f);
    row->childAlignment = TextAnchor::MiddleCenter;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    const float coinSize = size.y * 0.5f;
    Image* coin = ub::Image("GoldIcon", b->gameObject(), {0, 0}, {coinSize, coinSize});
    coin->set_sprite(UIStyle::Icon("Price.Gold"));
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    ub::LayoutSize(coin->gameObject(), coinSize, coinSize);
    // The button's label becomes the price, after the coin.
    Text* price = ub::LabelOf(b);
    price->gameObject()->set_name("CostText");
    price->transform()->SetAsLastSibling();
    price->raycastTarget = false;
    price->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    // The largest prices ("8,888.8T") still fit a small button.
    price->resizeTextMinSize = 18;
    auto* room = price->gameObject()->AddComponent<LayoutElement>();
    room->set_minWidth(0);
    room->set_flexibleWidth(1);
    room->set_minHeight(size.y - 12);
    room->set_preferredHeight(size.y - 12);
    auto* upgrade = b->gameObject()->AddComponent<UpgradeButton>();
    upgrade->costText = price;
    return upgrade;
}
