#pragma once
// PriceButton: the price on a buy button, the currency's icon before the amount. Something that
// costs nothing says "Free" and shows no icon. The shop's rows, the decoration package, the season
// offers and the offer and package windows buy through such a button.
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

struct ShopProductData;

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// A price: what is paid with, how much, and a discounted amount.
struct PriceData {
    CurrencyType type = CurrencyType::None;
    int value = 0;
    int discountPrice = 0;
    bool isDiscounted = false;

    // "type: Gem, value : 30".
    std::string ToString() const;
};

class PriceButton : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    // The currencies' icons, in the currencies' order (Cash, Ad, Gold, Gem, Churu).
    std::vector<engine::Sprite> PriceTypeIcons;
    engine::Ref<engine::Text> priceText;

    // The value, or "Free" at 0; the currency's icon only when something is paid; the button's
    // layout rebuilt at once.
    void UpdatePrice(const PriceData& data);
    void SetText(const std::string& text);
    void ShowIcon(bool visible);
    void ShowText(bool visible);
    // The icon of the currency (none for a currency without one).
    engine::Sprite IconOf(CurrencyType type) const;

    // A green buy button under `parent` with its icon and price text.
    static PriceButton* Build(engine::GameObject* parent, const std::string& name, float width = 230);
    engine::Button* button() const;
    // The button's layout at once (its text or icon changed).
    void Rebuild();
};

// The price a shop product's button shows: a real-money product's text from the store (the
// currency's icon beside it), otherwise the product's price in its currency.
void ShowProductPrice(PriceButton* button, const ShopProductData& data);
