#pragma once
// The dress-up window of one cat on the island: six slots, eight tabs (all, the six slots, the
// sets), the parts given to the cat, the cat's costume bonus and the present button that opens the
// giving window. A tap on a given part wears it on the live cat or takes it off; a tap on a set part
// the cat lacks, while the stock holds one, offers to give it.
#include <memory>
#include <string>
#include <vector>

#include "costumes/costume_item.h"
#include "foundation/popup.h"

class Cat;
class CatCostume;
class CatData;
class GiveCostumePopup;

class CatCostumePopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CatCostumePopup";

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Button> nameEditButton, changePopupButton, SelectPrevButton, SelectNextButton;
    engine::Ref<engine::GameObject> costumeSlotTemplateParent, categoryButtonTemplateParent;
    std::vector<engine::Ref<CostumeSlot>> costumeSlots;
    std::vector<engine::Ref<engine::Button>> categoryButtons;
    engine::Ref<engine::Button> giveCostumeButton;
    // Opens the bag in its costume mode for this cat.
    engine::Ref<engine::Button> bagButton;
    engine::Ref<engine::GameObject> canGiveNewCostume;
    engine::Ref<engine::GameObject> costumeNormalView, costumeSetView, normalListContent, setListContent, emptyText;
    std::vector<engine::Ref<CostumeItem>> shownItems;
    std::vector<engine::Ref<CostumeSetItem>> shownSets;
    engine::Ref<Cat> cat;
    std::shared_ptr<CatData> data;
    engine::Ref<CatCostume> costume;
    engine::Ref<engine::Text> costumeBonusTotal, costumeCountNormal, costumeCountRare, costumeCountSpecial,
        costumeCountUnderGrade;
    engine::Ref<engine::Button> infoButton;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    int currentCategoryIndex = 0;

    static CatCostumePopup* Current();
    static bool IsOpen() { return Current() != nullptr; }
    // Opens the window for a live cat (closing one already open, keeping the camera's focus).
    static CatCostumePopup* Open(Cat* cat);
    static void RegisterTemplates();

    void Show(Cat* liveCat);
    using Popup::Show;
    void ShowCategoryMenu(int index);
    void ShowCategoryMenu(CostumeCategory category) { ShowCategoryMenu(static_cast<int>(category)); }
    void Refresh(CostumeCategory category);
    void ShowSetMenu();
    void RefreshCostumeSlots();
    void UpdateGiveCostumeButton();
    void UpdateCostumeBonus();
    void OnClickCostumeItem(CostumeItem& item);
    void UpdateCatName();
    void CloseWithKeepFocus();
    void EnableChangePopupButton(bool enabled);
    void EnableChangeCatButton(bool shown);
    // The first shown part row (the costume mini tutorial points at it).
    engine::Transform* HighlightCostumeItem() const;
    // Some slot shows a worn part.
    bool IsEquipped() const;
    bool CanGiveNewCostume() const;
    Cat* GetNextCat(int increment) const;
    CostumeSlot* SlotOf(CostumeCategory category) const;

protected:
    void OnCreated() override;

private:
    void SetUp();
    void SetUpSlotsAndTabs();
    void SetUpButtons();
    void ShowParts(const std::vector<const CostumePartData*>& parts);
    void SelectTab(int index);
    void SelectCat(int increment);
    void OnClose(bool exitFocus);
    bool exitFocusOnClose_ = true;
    // One give confirmation at a time: a second tap while one is open is ignored.
    engine::Ref<GiveCostumePopup> openConfirmation_;
};
