#pragma once
// The workshop's facility window: every decoration set the player may see as a card with the
// player's progress in it, the number of complete sets and their total gold bonus, and the button
// to the resource search. A card opens the set's craft window. The set card is also the edit-mode
// window's.
#include <string>
#include <vector>

#include "facilities/facility_base_popup.h"
#include "foundation/data_rows.h"
#include "foundation/list_ui.h"
#include "foundation/widgets.h"

class DecoSetListItem : public ListItemRenderer<std::vector<DecoItem>> {
public:
    engine::Ref<engine::Image> bgImage;
    engine::Ref<engine::GameObject> lockImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Button> clickButton;
    std::vector<DecoItem> items;
    engine::Ref<engine::GameObject> decoGoldBonus;
    engine::Ref<engine::GameObject> decoGoldBonusDesc;
    engine::Ref<ProgressGauge> progress;

    engine::Button* ClickButton() const { return clickButton.get(); }
    // The set of the card (its first row's); empty for a card without rows.
    std::string SetName() const { return items.empty() ? std::string() : items.front().setName; }
    void UpdateUI() override;

protected:
    void OnInit() override;
    void BindParts() override;
};

class DecoSetList : public ListUI<DecoSetListItem, std::vector<DecoItem>> {
public:
    // The cards of the last ShowList by set name, in display order.
    std::vector<std::pair<std::string, engine::Ref<DecoSetListItem>>> decoSetIcons;
    void ShowList(const std::vector<std::vector<DecoItem>>& dataList) override;
    DecoSetListItem* FindSetIcon(const std::string& setName) const;
};

class DecoSetPopup : public FacilityBasePopup {
public:
    inline static const std::string TemplatePath = "Popup/DecoSetPopup";

    engine::Ref<DecoSetList> setList;
    engine::Ref<engine::Text> totalSetBonusText;
    engine::Ref<engine::Text> completedSetCountText;
    engine::Ref<engine::Button> searchButton;
    std::vector<std::vector<DecoItem>> decoSetDataList;

    DecoSetList* SetList() const { return setList.get(); }
    void OnShow() override;
    void UpdateDisplay() override;
    // Tutorial mode: only the cherry blossom card opens its craft window.
    void SetTutorialMode(bool on);
    bool IsTutorialMode() const { return tutorialMode_; }
    // "{0}%" of complete sets x 50.
    static std::string SetBonusText(int completedSets);

protected:
    void OnCreated() override;

private:
    void OnClickSet(DecoSetListItem* card);
    void OnClickSetTutorial(DecoSetListItem* card);
    bool tutorialMode_ = false;
};

// Registers the workshop's window templates ("Popup/DecoSetPopup", "Popup/DecoItemCraftPopup",
// "Popup/DecoItemCountPopup").
void RegisterDecoPopupTemplates();
// The set card of the set window, also listed by the edit-mode window (their lists' row builder:
// the card comes with its parts wired), and the size of its cell in their grids: room for the
// picture, two lines of name, the gauge and two lines of hint.
DecoSetListItem* BuildDecoSetCard(engine::GameObject* parent);
inline constexpr float DecoSetCardWidth = 300.0f;
inline constexpr float DecoSetCardHeight = 356.0f;
