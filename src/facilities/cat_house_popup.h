#pragma once
// The cat house window and the ship window. The cat house holds one room per level above 1; its
// window sells one more room at a time up to the room limit of the house's expansion level, and the
// expansion itself from island 2 on. The ship carries the player on to the next island; its window
// upgrades it up to the level the island asks before the move.
#include <string>

#include "facilities/facility_window.h"

class CatHouseFacilityPopup : public FacilityWindow {
public:
    engine::Ref<engine::Text> houseCount;
    engine::Ref<engine::Text> catCount;
    engine::Ref<engine::Text> emptyHouseCount;
    engine::Ref<engine::GameObject> UpgradeList_catRoom;
    engine::Ref<engine::GameObject> UpgradeCatRoomLock;
    engine::Ref<engine::GameObject> UpgradeList_expand;
    engine::Ref<engine::Button> UpgradeButton_catRoom;
    engine::Ref<engine::Button> UpgradeButton_expand;
    engine::Ref<engine::Text> addRoomDelta;
    engine::Ref<engine::Text> addRoomTitleText;
    engine::Ref<engine::Text> addRoomDescText;
    engine::Ref<engine::GameObject> expandLock;
    engine::Ref<engine::Text> expandRoomDelta;

    void UpdateDisplay() override;
    void Upgrade();
    void UpgradeExpand();

    inline static const std::string TemplatePath = "Popup/CatHouseFacilityPopup";

protected:
    void OnCreated() override;
};

class ShipFacilityPopup : public FacilityWindow {
public:
    engine::Ref<engine::Image> bonusThumbnail;
    engine::Ref<engine::GameObject> levelBonusObject;
    engine::Ref<engine::Image> levelBar;
    engine::Ref<engine::Text> levelBarText;
    engine::Ref<engine::Text> shipFacilitypopupText;
    engine::Ref<engine::GameObject> UpgradeListMain;
    engine::Ref<engine::Button> UpgradeButtonMain;
    engine::Ref<engine::GameObject> lockUpgradeMain;

    void UpdateDisplay() override;
    // One level up while upgrades are allowed and the ship is below the island's goal level.
    void Upgrade();

    inline static const std::string TemplatePath = "Popup/ShipFacilityPopup";

protected:
    void OnCreated() override;
};

// Registers the two windows' templates.
void RegisterCatHouseAndShipTemplates();
