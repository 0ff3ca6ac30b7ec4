#pragma once
// The island information window: the current island's totals (gold per 10 seconds, the cat gold
// bonus, the score points per score type, cat house rooms and resident cats), one row per facility
// with its state, and whether the player may move on to the next island with what it offers. The
// transfer window asks once more and hands over to the main controller's island transfer.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/popup.h"
#include "platform/core/object.h"

class Facility;

// One facility row of the island information list.
class FacilityListItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> LevelGroup;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> lockedUI;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::GameObject> openedUI;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Image> scoreTypeIcon;
    engine::Ref<engine::Text> scorePointsText;
    engine::Ref<engine::Text> seatText;
    engine::Ref<engine::GameObject> catHouseUI;
    engine::Ref<engine::Text> totalHouseCount;
    engine::Ref<engine::Text> currentCatCount;
    engine::Ref<engine::Text> emptyHouseCount;
    engine::Ref<engine::GameObject> marinaUI;
    engine::Ref<engine::Text> marinaSlotText;
    engine::Ref<engine::Text> shipDescText;
    engine::Ref<engine::GameObject> atelierGO;
    engine::Ref<engine::Button> button;
    engine::Ref<Facility> facility;

    void Init(Facility* f);
    void UpdateUI();
    void OnClickFacilityButtonWithTimeCheck();
    void OnClickFacilityButton();

    // Finds the row's parts among its own children (a copied row's references still name the template row's).
    void BindParts();

protected:
    void OnDisable() override;

private:
    uint64_t upgradeSubscription_ = 0;
    int clickListener_ = 0;
};

class IslandInfoPopup : public Popup {
public:
    engine::Ref<engine::Image> currentIslandImage;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> catGoldBonusText;
    std::array<engine::Ref<engine::Text>, 4> typeTextArray;
    std::array<engine::Ref<engine::Image>, 4> scoretypeImageArray;
    std::array<engine::Ref<engine::Text>, 4> scoreTextArray;
    engine::Ref<engine::Text> residentCatsText;
    engine::Ref<engine::Text> catHouseLevelText;
    engine::Ref<engine::GameObject> transferIslandReady;
    engine::Ref<engine::Transform> canTransferIslandSubDescParent;
    engine::Ref<engine::Button> transferIslandButton;
    engine::Ref<engine::GameObject> transferIslandNotReady;
    engine::Ref<engine::Transform> notTransferIslandSubDescParent;
    engine::Ref<engine::RectTransform> facility_ScrollView;
    std::vector<engine::Ref<engine::Image>> nextIslandThumbnail;
    std::vector<engine::Ref<engine::Text>> transferIslandMainDescTexts;
    engine::Ref<engine::Text> currentIslandName;
    engine::Ref<engine::Text> nextIslandName;
    std::vector<engine::Ref<FacilityListItem>> listItems;
    float time = 1;

    // The text the cat-invite-bonus guide points at.
    engine::Transform* GoldInfo() const;
    void UpdateUI();
    void UpdateFacilities();
    void UpdateTransferIsland();

    inline static const std::string TemplatePath = "Popup/IslandInfoPopup";
    static void RegisterTemplates();
    static engine::Ref<IslandInfoPopup>& Current();
    // Opens the window (the main screen's island button) and records it.
    static IslandInfoPopup* Open();

protected:
    void OnCreated() override;
    void Start() override;
    void Update() override;
};

class TransferPopup : public ConfirmPopup {
public:
    engine::Ref<engine::Text> nextIslandText;
    engine::Ref<engine::Image> nextIslandThumbnail;
    engine::Ref<engine::Text> transferDescMainText;
    engine::Ref<engine::Text> transferDescSubText0;
    engine::Ref<engine::Text> transferDescSubText1;
    engine::Ref<engine::Text> afterTransferText;

    void OnShow() override;

    inline static const std::string TemplatePath = "Popup/TransferPopup";
    static TransferPopup* Open();
};
