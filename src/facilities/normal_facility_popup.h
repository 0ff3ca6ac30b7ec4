#pragma once
// The ordinary facility window: level and the progress to the next major level with its bonus,
// the gold of one interval, the cats' bonus, the score, the seats, the main upgrade (held to repeat)
// and the seat purchase, the special add-on strip and the favourite-cat slots.
//
// Special add-ons: the inventory items "{facilityKey}S1" and "{facilityKey}S2"; an item's count is
// its level, each level adds a flat 0.3 to the facility's gold bonus.
#include <memory>
#include <string>
#include <vector>

#include "facilities/facility_base_popup.h"
#include "foundation/list_ui.h"
#include "foundation/port.h"
#include "records/inven_item_data.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UpgradeButton;

// One add-on of the strip, bound to the player's inventory entry of the add-on (none when the
// player has none).
class SpecialAddOnItem : public ListItemRenderer<InvenItemData> {
public:
    engine::Ref<engine::Image> thumbnail;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> goldBonusText;
    std::string key;

    void SetKey(const std::string& itemKey) { key = itemKey; }
    // Binds the entry (none: the dim silhouette) and refreshes.
    void Init(const std::shared_ptr<InvenItemData>& entry);
    using ListItemRenderer<InvenItemData>::Init;
    bool HasEntry() const { return hasEntry_; }
    // The bonus badge: the parent object of goldBonusText.
    engine::GameObject* GoldBonus() const;

protected:
    void OnInit() override;

private:
    bool hasEntry_ = false;
};

class FacilitySpecialAddOnUI : public engine::Component {
public:
    engine::Ref<engine::Transform> templateParent;
    std::vector<engine::Ref<SpecialAddOnItem>> addOns;
    // Builds one add-on row under its parent with its parts wired (the window's template sets it).
    std::function<SpecialAddOnItem*(engine::GameObject* parent)> rowBuilder;

    // Adds the two add-on rows of the facility (the window calls it once per opening).
    void Init(Facility* facility);
};

// The information window of the add-ons: the bonus of every add-on level.
class SpecialAddOnInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/SpecialAddOnInfoPopup";
    static SpecialAddOnInfoPopup* Open();
    std::vector<engine::Ref<engine::Text>> bonusTexts;
    void OnShow() override;
};

// The favourite-cat slots of the ordinary facility window: the cats' feature fills the area with
// the facility's slots (installed by game/); until then the area stays empty.
struct FavoriteCatSlots {
    virtual ~FavoriteCatSlots() = default;
    virtual void ShowSlots(engine::GameObject* area, Facility& facility) = 0;
};
struct NullFavoriteCatSlots final : FavoriteCatSlots {
    void ShowSlots(engine::GameObject*, Facility&) override {}
};
using FavoriteCatSlotsPort = Port<FavoriteCatSlots, NullFavoriteCatSlots>;

class NormalFacilityPopup : public FacilityBasePopup {
public:
    inline static const std::string TemplatePath = "Popup/NormalFacilityPopup";

    engine::Ref<engine::Image> bonusThumbnail;
    engine::Ref<engine::Image> levelBar;
    engine::Ref<engine::Text> levelBarText;
    engine::Ref<engine::Text> majorLevelupDescText;
    engine::Ref<engine::GameObject> levelBonusObject;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> catGoldBonusText;
    engine::Ref<engine::Text> heartText;
    engine::Ref<engine::Text> scoreTypeText;
    engine::Ref<engine::Text> scorePointText;
    engine::Ref<engine::Text> seatText;
    engine::Ref<engine::Image> scoreTypeIconInfo;
    engine::Ref<engine::Image> scoreTypeIconList;
    engine::Ref<engine::Text> facilityDescription;
    engine::Ref<engine::GameObject> UpgradeListMain;
    engine::Ref<engine::GameObject> lockUpgradeMain;
    engine::Ref<engine::GameObject> UpgradeListSeat;
    engine::Ref<UpgradeButton> UpgradeButtonMain;
    engine::Ref<UpgradeButton> UpgradeButtonSeat;
    engine::Ref<engine::Text> goldDelta;
    engine::Ref<engine::Text> scorePointDelta;
    engine::Ref<FacilitySpecialAddOnUI> specialAddOnUI;
    // The area of the favourite-cat slots, filled through FavoriteCatSlotsPort.
    engine::Ref<engine::GameObject> favoriteCatList;
    engine::Ref<engine::GameObject> favoriteCatLock;
    engine::Ref<engine::Button> specialAddOnInfoButton;

    engine::GameObject* FavoriteCatList() const { return favoriteCatList.get(); }
    engine::Transform* FavoriteCatLock() const;

    void Show(Facility* facility) override;
    void OnClose(bool exitFocus) override;
    void UpdateDisplay() override;
    // The hold action of the main upgrade.
    void Upgrade();
    // The click action of the seat purchase.
    void AddSeat();
    void UpdateFacility();
    void UpdateFavoriteCats();

    static void RegisterTemplate();
    using FacilityBasePopup::Show;

protected:
    void OnCreated() override;

private:
    void WireMainUpgrade();
};
