/*
 * Stores an item's key and count and draws them only in UpdateUI, so InitItem alone leaves the old
 * icon and number on screen.
 */
#include "foundation/item_view.h"

#include "foundation/game_data.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

void InvenItemSlotView::InitItem(const std::string& itemKey, int itemCount, bool) {
    key = itemKey;
    count = itemCount;
    ShowFavoriteCat(false);
}

void InvenItemSlotView::ShowFavoriteCat(bool visible) {
    if (favoriteCat) favoriteCat->SetActive(visible);
}

void InvenItemSlotView::UpdateUI() {
    const InvenItemInfo* info = GameData::FindItem(key);
    // A key that GameData does not find still gets a picture, the icon of Etc.dummy.
    if (icon) icon->set_sprite(UIStyle::Icon(info ? info->ThumbnailKey() : std::string("Etc.dummy")));
    if (countText) countText->set_text("x" + std::to_string(count));
}

void InvenItemSlotView::ShowItem(bool visible) {
    gameObject()->SetActive(visible);
}
