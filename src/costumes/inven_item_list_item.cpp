#include "costumes/inven_item_list_item.h"

#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

void SetShown(GameObject* go, bool visible) {
    if (go) go->SetActive(visible);
}

}  // namespace

void InvenItemListItem::BindParts() {
    // Build wired the parts (and hid the trade price); the tile's button is the row's.
    ListItemRenderer::BindParts();
}

// The flag starts false, so a row that was never asked for the favourite-cat mark comes up with it
// hidden.
void InvenItemListItem::OnEnable() {
    SetShown(favoriteCatView.get(), _showFavoriteCat);
}

void InvenItemListItem::OnInit() {
    const std::string& key = Data.key;
    invenItem = Wallet::FindInvenItem(key);
    if (!invenItem && Application::isDevelopmentBuild())
        Log::Warning("Cannot find invenItem with key: " + key);
    itemInfo = GameData::FindItem(key);
    if (itemInfo) {
        const std::string gradeName = Enums::Name(itemInfo->grade);
        if (grade) {
            grade->set_enabled(true);
            grade->set_sprite(ImageData::Get("Grade." + gradeName));
        }
        if (rarityOutline) rarityOutline->set_color(ImageData::GetGradeColor(gradeName));
        if (itemThumbnail) itemThumbnail->set_sprite(ImageData::Get(itemInfo->ThumbnailKey()));
    } else {
        if (grade) grade->set_enabled(false);
        if (itemThumbnail) itemThumbnail->set_sprite(ImageData::Get("CatItem." + key));
    }
    if (itemName) itemName->set_text(Locale::Get("CatItem." + key));
}

// Ends by hiding the selected outline, so Select has to come after this call for the outline to be
// seen.
void InvenItemListItem::UpdateUI() {
    if (itemInfo)
        SetShown(isDev.get(), !itemInfo->isOpen);
    else
        Log::Error("item " + Data.key + " is null!");
    if (invenItem) {
        SetCountText(invenItem->value);
        ShowCountText(true);
    } else {
        // Only a missing record hides the count; a record with a value of 0 still shows "x 0".
        ShowCountText(false);
    }
    ShowDefaultInfo();
}

void InvenItemListItem::SetCountText(int amount) {
    if (countText) countText->set_text(Format("x {0}", amount));
}

void InvenItemListItem::ShowCountText(bool visible) {
    if (countText) countText->gameObject()->SetActive(visible);
}

// Switches the parent of the count text, while ShowCountText switches the text itself. The count
// is visible only when both are active.
void InvenItemListItem::ShowInfoAll(bool visible) {
    if (countText && countText->transform()->parent())
        countText->transform()->parent()->gameObject()->SetActive(visible);
    if (grade) grade->gameObject()->SetActive(visible);
    SetShown(selectedOutline.get(), visible);
}

void InvenItemListItem::ShowDefaultInfo() {
    SetShown(selectedOutline.get(), false);
    if (countText && countText->transform()->parent())
        countText->transform()->parent()->gameObject()->SetActive(true);
    if (grade) grade->gameObject()->SetActive(true);
}

void InvenItemListItem::Select(bool isSelected) {
    IsSelected = isSelected;
    SetShown(selectedOutline.get(), isSelected);
}

// An item without a table row gives nothing silently, since UpdateUI reports that case; a price of
// 0 or less is logged here.
std::optional<int> InvenItemListItem::TradePrice(TradeMode tradeMode) const {
    if (!itemInfo) return std::nullopt;
    const int price = GameData::GetTradePrice(itemInfo->grade, tradeMode);
    if (price <= 0) {
        Log::Error("item " + itemInfo->name + " has no trade price");
        return std::nullopt;
    }
    return price;
}

void InvenItemListItem::ShowTradePrice(bool enabled, TradeMode tradeMode) {
    // When disabled, the price is not looked up at all, so hiding it cannot log a pricing error.
    const std::optional<int> price = enabled ? TradePrice(tradeMode) : std::nullopt;
    SetShown(tradePriceView.get(), price.has_value());
    if (price && tradePriceText) tradePriceText->set_text(Format("{0}", *price));
}

void InvenItemListItem::ShowFavoriteCat(bool enabled) {
    _showFavoriteCat = enabled;
    SetShown(favoriteCatView.get(), enabled);
    const CatBaseData* kind = nullptr;
    // The first kind in table order wins if several name the same favourite item.
    for (const CatBaseData& row : GameData::Instance()->catBaseDatas)
        if (row.favoriteCatItem == Data.key) {
            kind = &row;
            break;
        }
    if (!kind) {
        Log::Error("favorite cat is null!");
        // A pooled row must not keep the cat of the item it showed before.
        SetShown(favoriteCatView.get(), false);
        SetShown(residenceIcon.get(), false);
        return;
    }
    if (favoriteCatImage) favoriteCatImage->set_sprite(ImageData::Get("Cat." + kind->key));
    // Matches by kind, not by individual cat. Empty entries and cats without base data are passed
    // over, and without a save the answer stays false.
    bool resident = false;
    if (const SaveData* save = PlayData::Data())
        for (const auto& cat : save->residentCatDatas)
            if (cat && cat->CatBaseData() && cat->CatBaseData()->key == kind->key) resident = true;
    SetShown(residenceIcon.get(), enabled && resident);
}
