#pragma once
// What the workshop windows ask of services that live above or beside the decorations: the shop's
// decoration package and its price text, and the resource search window. Each is a port
// (foundation/port.h); game/ installs the owners, and without them the package button buys nothing
// and the search button opens nothing. The HUD's overlay is reached through `HudPort`.
#include <string>

#include "foundation/port.h"

namespace engine {
class Text;
}

struct DecoShop {
    virtual ~DecoShop() = default;
    // Buys the shop product "decopackage" through the store and grants it on success.
    virtual void BuyDecoPackage() = 0;
    // Writes the product's price times mul into the text (the store's text for real-money products).
    virtual void UpdatePriceText(const std::string& productId, engine::Text* text, int mul) = 0;
};
struct NullDecoShop final : DecoShop {
    void BuyDecoPackage() override {}
    void UpdatePriceText(const std::string&, engine::Text*, int) override {}
};
using DecoShopPort = Port<DecoShop, NullDecoShop>;

struct DecoResourceSearchWindows {
    virtual ~DecoResourceSearchWindows() = default;
    virtual void OpenDecoResourceSearchPopup() = 0;
};
struct NullDecoResourceSearchWindows final : DecoResourceSearchWindows {
    void OpenDecoResourceSearchPopup() override {}
};
using DecoResourceSearchPort = Port<DecoResourceSearchWindows, NullDecoResourceSearchWindows>;

// What the edit mode asks of the cats: the world UI above every cat hidden while the placement
// editor is open. (A seated cat is told through the seat's own slot, ActionDecoItem.)
struct DecoCats {
    virtual ~DecoCats() = default;
    virtual void ShowCatEmoticon(bool show) = 0;
};
struct NullDecoCats final : DecoCats {
    void ShowCatEmoticon(bool) override {}
};
using DecoCatsPort = Port<DecoCats, NullDecoCats>;

// What the edit mode asks of the island's world signs (the cat house's count, the meal place's
// bubble, the cats' emoticons): hidden while the edit-mode window is open, since taps then reach
// only decorations and a sign would stand over the HUD's top line that stays; shown again when it
// closes. game/ answers it; without it the signs stay as they are.
struct DecoWorldSigns {
    virtual ~DecoWorldSigns() = default;
    virtual void ShowWorldSigns(bool show) = 0;
};
struct NullDecoWorldSigns final : DecoWorldSigns {
    void ShowWorldSigns(bool) override {}
};
using DecoWorldSignsPort = Port<DecoWorldSigns, NullDecoWorldSigns>;
