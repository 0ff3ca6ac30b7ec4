/*
 * Declares two popups that work on the same pair of values, a shared cat record and a list of
 * catalogue parts. The trade window opens for a mode, a category and a tab, and keeps the chosen
 * parts in its selection list. The confirmation popup takes a record, a parts list and a flag for
 * the direction of the move. Parts are held as plain pointers that own nothing, so the catalogue
 * rows must outlive both windows.
 */
#pragma once
// The giving window (parts from the stock to a cat, or back) and its confirmation, which names the
// cat and shows the cat's costume bonus before and after.
#include <memory>
#include <string>
#include <vector>

#include "costumes/costume_item.h"
#include "costumes/costume_trade.h"
#include "foundation/popup.h"

class Cat;
class CatData;

class CatCostumeTradePopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CatCostumeTradePopup";

    engine::Ref<engine::Text> titleText, confirmButtonText;
    engine::Ref<engine::Button> confirmButton, giveTab, receiveTab;
    engine::Ref<engine::GameObject> categoryButtonTemplateParent, costumeNormalView, costumeSetView,
        normalListContent, setListContent;
    std::vector<engine::Ref<engine::Button>> categoryButtons;
    std::vector<engine::Ref<CostumeItem>> shownItems;
    std::vector<engine::Ref<CostumeSetItem>> shownSets;
    CatCostumeTradeMode showMode = CatCostumeTradeMode::None;
    std::vector<const CostumePartData*> costumePartList;
    engine::Ref<Cat> cat;
    // Shared ownership keeps the record alive while the window holds it, apart from the live cat
    // in the scene.
    std::shared_ptr<CatData> data;
    std::vector<const CostumePartData*> selectedCostumeDatas;
    int currentCategoryIndex = 0;

    static CatCostumeTradePopup* Current();
    static CatCostumeTradePopup* Open(Cat* cat, CatCostumeTradeMode mode, CostumeCategory category, bool setTab);
    static void RegisterTemplates();

    // Declaring this overload hides the inherited Show functions; the using line below brings them
    // back into scope.
    void Show(CatCostumeTradeMode mode, Cat* liveCat, CostumeCategory category, bool setTab);
    using Popup::Show;
    bool IsItemSelected() const { return !selectedCostumeDatas.empty(); }
    engine::Transform* CostumeItemForHighlight() const;
    void SetGiveCostumeTutorialMode(bool on);
    void ShowTabMenu(CatCostumeTradeMode mode);
    void ShowCostumeCategoryItems(CostumeCategory category, bool returning);
    void ShowCostumeCategorySetItems(bool returning);
    void OnClickNormalItem(CostumeItem& item);
    void OnConfirm();

private:
    void SwitchMode(CatCostumeTradeMode mode);
    void UpdateList(CostumeCategory category, bool setFlag, bool returning);
    void SelectTab(int index);
    void SetConfirmInteractable(bool on);
};

class GiveCostumePopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/GiveCostumePopup";

    std::vector<const CostumePartData*> selectedItemDatas;
    engine::Ref<engine::GameObject> costumeItemTemplateParent;
    engine::Ref<engine::Text> giveUnderGradeText, estimatedResultText, bonusBeforeText, bonusAfterText;
    std::shared_ptr<CatData> data;
    bool isReturnCostume = false;

    static GiveCostumePopup* Current();
    // The parts list is passed by value, so later changes to the caller's selection do not reach
    // it, though both lists point at the same catalogue rows.
    static GiveCostumePopup* Open(std::shared_ptr<CatData> cat, std::vector<const CostumePartData*> parts, bool returning);

    void Show(std::shared_ptr<CatData> cat, std::vector<const CostumePartData*> parts, bool returning);
    using Popup::Show;
    void EnableCloseButton(bool on);
    void EnableCancelButton(bool on);
};
