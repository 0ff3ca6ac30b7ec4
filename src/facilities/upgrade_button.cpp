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
#include "player/wallet.h"

using namespace engine;
namespace ub = ui_build;

void UpgradeButton::Awake() {
    if (!button) button = GetComponent<Button>();
    if (button && button->targetGraphic) normalColor = button->targetGraphic->color();
    fx = GetComponent<PlayClickFx>();
}

void UpgradeButton::Start() {
    Wallet::Golds().Subscribe([this](double) { UpdateEnabled(); }).AddTo(this);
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
    SetEnabledLook(enableConditon && Wallet::HaveGold(cost));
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

namespace {

// The coin and the price side by side in `row`, a gap between them whatever the price's length: the
// price takes the rest of the row and shrinks (best fit) before it would reach the coin.
void PriceRow(GameObject* row, Text* price, float height, int verticalPadding) {
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    const int margin = static_cast<int>(UIStyle::ButtonLabelMargin);
    group->padding.left = group->padding.right = margin;
    group->padding.top = group->padding.bottom = verticalPadding;
    group->spacing = std::max(8.0f, height * 0.1f);
    group->childAlignment = TextAnchor::MiddleCenter;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    const float coinSize = height * 0.5f;
    Image* coin = ub::Image("GoldIcon", row, {0, 0}, {coinSize, coinSize});
    coin->set_sprite(UIStyle::Icon("Price.Gold"));
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    ub::LayoutSize(coin->gameObject(), coinSize, coinSize);
    price->gameObject()->set_name("CostText");
    price->transform()->SetAsLastSibling();
    price->raycastTarget = false;
    price->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    // The largest prices ("8,888.8T") still fit a small button.
    price->resizeTextMinSize = 18;
    auto* room = price->gameObject()->AddComponent<LayoutElement>();
    room->set_minWidth(0);
    room->set_flexibleWidth(1);
    room->set_minHeight(height - 2.0f * verticalPadding);
    room->set_preferredHeight(height - 2.0f * verticalPadding);
}

// The green button with its click effect, `size` in its group.
Button* PriceButton(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    Button* b = ub::Button(name, parent, pos, size, UIStyle::ButtonKind::Green, "");
    b->gameObject()->AddComponent<PlayClickFx>();
    auto* e = b->gameObject()->AddComponent<LayoutElement>();
    e->set_preferredWidth(size.x);
    e->set_minWidth(size.x);
    e->set_preferredHeight(size.y);
    e->set_minHeight(size.y);
    // Its own width in a row, however long the price (the price shrinks instead).
    e->set_flexibleWidth(0);
    return b;
}

}  // namespace

UpgradeButton* UpgradeButton::Build(const std::string& name, GameObject* parent, glm::vec2 pos,
                                    glm::vec2 size) {
    Button* b = PriceButton(name, parent, pos, size);
    // The button's label becomes the price, after the coin.
    Text* price = ub::LabelOf(b);
    PriceRow(b->gameObject(), price, size.y, 6);
    auto* upgrade = b->gameObject()->AddComponent<UpgradeButton>();
    upgrade->costText = price;
    return upgrade;
}

UpgradeButton* UpgradeButton::BuildCaptioned(const std::string& name, GameObject* parent, glm::vec2 size,
                                             Text*& caption) {
    Button* b = PriceButton(name, parent, {0, 0}, size);
    auto* column = b->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->padding = RectOffset{8, 8, 8, 8};
    column->childAlignment = TextAnchor::MiddleCenter;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    // The button's label is the caption, over the price row.
    caption = ub::LabelOf(b);
    caption->gameObject()->set_name("CaptionText");
    caption->resizeTextMinSize = UIStyle::MinTextSize;
    ub::LayoutSize(caption->gameObject(), -1, size.y * 0.45f, 1);
    const float rowHeight = size.y * 0.45f;
    GameObject* row = ub::Rect("Price", b->gameObject(), {0, 0}, {size.x, rowHeight});
    ub::LayoutSize(row, -1, rowHeight, 1);
    Text* price = ub::Text("CostText", row, {0, 0}, {size.x, rowHeight});
    UIStyle::ButtonLabel(price);
    PriceRow(row, price, rowHeight, 0);
    auto* upgrade = b->gameObject()->AddComponent<UpgradeButton>();
    upgrade->costText = price;
    return upgrade;
}
