#include "shop/price_button.h"

#include "foundation/data_rows.h"
#include "foundation/enums.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "shop/shop_manager.h"

using namespace engine;
namespace ub = ui_build;

std::string PriceData::ToString() const {
    return Format("type: {0}, value : {1}", Enums::Name(type), value);
}

Sprite PriceButton::IconOf(CurrencyType type) const {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(PriceTypeIcons.size())) return {};
    return PriceTypeIcons[static_cast<size_t>(index)];
}

void PriceButton::UpdatePrice(const PriceData& data) {
    if (icon) {
        if (Sprite sprite = IconOf(data.type)) icon->set_sprite(sprite);
    }
    SetText(data.value == 0 ? Locale::Get("ui.btn.free") : Format("{0}", data.value));
    ShowIcon(data.value > 0);
    Rebuild();
}

void PriceButton::SetText(const std::string& text) {
    if (priceText) priceText->set_text(text);
}

void PriceButton::ShowIcon(bool visible) {
    if (icon && icon->gameObject()->activeSelf() != visible) icon->gameObject()->SetActive(visible);
}

void PriceButton::ShowText(bool visible) {
    if (priceText && priceText->gameObject()->activeSelf() != visible) priceText->gameObject()->SetActive(visible);
}

void PriceButton::Rebuild() {
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

Button* PriceButton::button() const {
    return gameObject()->GetComponent<Button>();
}

PriceButton* PriceButton::Build(GameObject* parent, const std::string& name, float width) {
    Text* price = nullptr;
    Button* b = ub::IconButton(parent, name, UIStyle::ButtonKind::Green, "PriceIcon", "Price.Gem", "PriceText", price,
                               width, 100, ub::Sizes::ButtonText);
    auto* priceButton = b->gameObject()->AddComponent<PriceButton>();
    for (Image* i : b->gameObject()->GetComponentsInChildren<Image>(true))
        if (i->gameObject()->name() == "PriceIcon") priceButton->icon = Ref<Image>(i);
    priceButton->priceText = Ref<Text>(price);
    for (const char* currency : {"Cash", "Ad", "Gold", "Gem", "Churu"})
        priceButton->PriceTypeIcons.push_back(UIStyle::Icon(std::string("Price.") + currency));
    return priceButton;
}

void ShowProductPrice(PriceButton* button, const ShopProductData& data) {
    if (!button) return;
    button->ShowText(true);
    if (data.currency != CurrencyType::Cash) {
        button->UpdatePrice(PriceData{data.currency, data.price});
        return;
    }
    // The store's own text, money sign and all.
    if (button->icon) button->icon->set_sprite(button->IconOf(CurrencyType::Cash));
    if (ShopManager* shop = ShopManager::HasInstance() ? ShopManager::Instance() : nullptr)
        shop->UpdatePriceText(data, button->priceText.get(), 1);
    button->ShowIcon(true);
    button->Rebuild();
}
