#pragma once
// The inventory: an Item tab with the item records of the save (resources, then cat items from
// Special to Normal, then facility add-ons) and a Costume tab with the costume parts in stock,
// filtered by category, and the costume sets. A tap on an item opens its information window.
// Opened from the HUD in Item mode, which clears the HUD's new-item dot. The Costume mode serves one
// cat: the dress-up window's bag button opens it on the parts in stock, the parts the cat may wear
// are selected, and the confirm gives them to the cat after the giving confirmation.
#include <memory>
#include <string>
#include <vector>

#include "costumes/costume_data.h"
#include "foundation/popup.h"
#include "records/inven_item_data.h"

class CatData;
class CostumeItem;
class CostumeSetItem;
class InvenItemListItem;

enum class InventoryShowMode { None = -1, Item = 0, Costume = 1 };

class InventoryPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/InventoryPopup";
    static constexpr int SetButtonIndex = kCostumeSetTabIndex;

    engine::Ref<engine::Text> titleText, confirmButtonText, thereIsNoItemText, thereIsNoCostumeText;
    engine::Ref<engine::Button> confirmButton, itemTab, costumeTab, toggleCatButton;
    engine::Ref<engine::GameObject> categoryButtonTemplateParent, itemView, costumeNormalView, costumeSetView,
        itemListContent, normalListContent, setListContent, toggleCatGroup, toggleOn;
    std::vector<engine::Ref<engine::Button>> categoryButtons;
    std::vector<engine::Ref<InvenItemListItem>> itemRows;
    std::vector<engine::Ref<CostumeItem>> partRows;
    std::vector<engine::Ref<CostumeSetItem>> setRows;
    bool showCat = false;
    InventoryShowMode showMode = InventoryShowMode::None;
    std::vector<const CostumePartData*> costumePartList;
    std::shared_ptr<CatData> data;
    std::vector<const CostumePartData*> selectedCostumeDatas;
    int currentCategoryIndex = 0;

    // The HUD's form: Item mode, no cat, the category All.
    static InventoryPopup* Open(InventoryShowMode mode = InventoryShowMode::Item, std::shared_ptr<CatData> cat = nullptr,
                                CostumeCategory category = CostumeCategory::All, bool selectCostumeSetTab = false);
    static InventoryPopup* Current();
    static void RegisterTemplates();

    void Show(InventoryShowMode mode, std::shared_ptr<CatData> cat, CostumeCategory category, bool selectCostumeSetTab);
    using Popup::Show;
    void ShowTabMenu(InventoryShowMode mode);
    void ShowCostumeCategoryItems(CostumeCategory category);
    void ShowCostumeCategorySetItems();
    void UpdateList(CostumeCategory category, bool setTab);
    void ToggleCat();
    void OnClickInvenItem(const InvenItemData& record);
    void OnClickNormalItem(CostumeItem& item);
    // Costume mode with a cat and a selection: the giving confirmation, then the parts given (each
    // checked again against the stock) and the bag closed.
    void OnConfirm();

    // The item records listed, in the window's order: the held (count above 0), unhidden records
    // of the category Resource in save order, then those of CatItem from Special to Normal (equal
    // grades in save order), then FacilityAddOn; records without an item row or of the category
    // None are left out.
    static std::vector<InvenItemData> ItemListOf(const std::vector<std::shared_ptr<InvenItemData>>& records);
    // The stocked parts (a count above 0) that `offered` holds, in stock order, of the category
    // (all of them for All).
    static std::vector<const CostumePartData*> PartListOf(const std::vector<std::shared_ptr<InvenItemData>>& stock,
                                                          const std::vector<const CostumePartData*>& offered,
                                                          CostumeCategory category);

protected:
    void OnCreated() override;

private:
    // Which views show for the mode.
    void ShowItemView(InventoryShowMode mode, bool setTab);
    void SelectCategoryButton(int index);
};
