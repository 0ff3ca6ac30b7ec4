#pragma once
// The favourite-cat slots of a facility in its window: one slot per favourite cat, then, while the
// facility may get another, one empty slot on offer with its gold price. Tapping the offered slot
// opens the cat selection with the residents that are not favourites of the facility yet; the pick
// is paid, the slot added and the cat made a favourite. Once the facility holds four favourites, a
// tap on an occupied slot replaces its cat for free.
#include <memory>
#include <string>

#include "facilities/normal_facility_popup.h"
#include "foundation/list_ui.h"
#include "records/facility_data.h"

class CatSelectPopup;

class FavoriteCatListItem : public ListItemRenderer<FavoriteCatListItemData> {
public:
    engine::Ref<engine::Image> catThumbnail;
    engine::Ref<engine::GameObject> addCatObject;

    bool IsOccupied() const { return !Data.catKey.empty(); }
    bool IsSlotAvailable() const { return Data.isSlotAvailable; }

    void UpdateUI() override;
    void OnClick();
    void OnClickButton() override { OnClick(); }
    void SetInteractable(bool value);

    // The confirmed purchase of the offered slot for the picked cat at the window's price. Gold
    // that cannot be taken, or a facility without a saved record, changes nothing (logged).
    static bool Purchase(const std::string& facilityKey, const std::string& catKey, double price);
    // The confirmed replacement of the slot's cat. A slot whose cat is no longer a favourite, or a
    // facility without a saved record, changes nothing (logged).
    static bool Replace(const std::string& facilityKey, const std::string& oldCatKey,
                        const std::string& catKey);

protected:
    void BindParts() override;
};

class FavoriteCatList : public ListUI<FavoriteCatListItem, FavoriteCatListItemData> {
public:
    // The list under `area` (made on first use), showing the facility's slots.
    static FavoriteCatList* ShowIn(engine::GameObject* area, const FacilityData& facility);
};

// The cats' answer to the facility window's favourite-cat area.
struct FavoriteCatListSlots final : FavoriteCatSlots {
    void ShowSlots(engine::GameObject* area, Facility& facility) override;
};
