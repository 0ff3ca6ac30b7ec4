#pragma once
// The item row: one inventory record as the trade, inventory and item information windows list
// it. Picture, name, grade badge and rarity outline come from the item table; the count is always
// the player's own count of the key; the favourite-cat mark shows the cat kind that likes the item
// and whether one lives on the island.
#include <memory>
#include <optional>
#include <string>

#include "foundation/data_rows.h"
#include "foundation/list_ui.h"
#include "records/inven_item_data.h"

class CatData;

class InvenItemListItem : public ListItemRenderer<InvenItemData> {
public:
    engine::Ref<engine::Image> itemThumbnail;
    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> grade;
    engine::Ref<engine::Image> rarityOutline;
    engine::Ref<engine::GameObject> selectedOutline;
    engine::Ref<engine::GameObject> favoriteCatView;
    engine::Ref<engine::Image> favoriteCatImage;
    engine::Ref<engine::GameObject> residenceIcon;
    engine::Ref<engine::GameObject> tradePriceView;
    engine::Ref<engine::Text> tradePriceText;
    engine::Ref<engine::GameObject> isDev;
    std::shared_ptr<CatData> catData;
    std::shared_ptr<InvenItemData> invenItem;
    const InvenItemInfo* itemInfo = nullptr;
    bool _showFavoriteCat = false;

    void UpdateUI() override;
    // "x {0}".
    void SetCountText(int amount);
    void ShowCountText(bool visible);
    void ShowInfoAll(bool visible);
    void ShowAll(bool visible) { ShowInfoAll(visible); }
    void ShowDefaultInfo();
    void Select(bool isSelected);
    // Shows the price of one piece in the mode; a row without a priced item shows none.
    void ShowTradePrice(bool enabled, TradeMode tradeMode);
    // The trade price of one piece of the row's item, or nothing when the item cannot be priced
    // (no table row, or a price of 0, which would give the item away).
    std::optional<int> TradePrice(TradeMode tradeMode) const;
    void ShowFavoriteCat(bool enabled);
    void SetCatData(std::shared_ptr<CatData> data) { catData = std::move(data); }

    // A row as a tile `size` wide under `parent` (picture, grade badge, count badge, favourite-cat
    // mark, trade price, name underneath); its button raises the row's click.
    static InvenItemListItem* Build(engine::GameObject* parent, float size);

protected:
    void OnInit() override;
    void OnEnable() override;
    void BindParts() override;
};

class InvenItemList : public ListUI<InvenItemListItem, InvenItemData> {};
