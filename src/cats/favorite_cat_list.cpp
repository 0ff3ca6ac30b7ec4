#include "cats/favorite_cat_list.h"

#include <algorithm>

#include "cats/cat_select_popup.h"
#include "cats/cats_popup_layout.h"
#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "records/tutorial_progress.h"
#include "rules/favorite_slot.h"
#include "world/world_ports.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

namespace {

// Finds the saved record by key, skipping null entries. The result is null when no save is loaded
// or the facility has no record, so callers must test it.
std::shared_ptr<FacilityData> SavedFacility(const std::string& key) {
    SaveData* save = PlayData::Data();
    if (!save) return nullptr;
    for (const auto& f : save->facilityDatas)
        if (f && f->key == key) return f;
    return nullptr;
}

// Residents whose key is not among the favourites, in save order: with coco, nabi and miso living
// here and nabi a favourite, coco and miso are offered. Empty when no save is loaded.
std::vector<std::shared_ptr<CatData>> Candidates(const FacilityData& facility) {
    std::vector<std::shared_ptr<CatData>> out;
    const SaveData* save = PlayData::Data();
    if (!save) return out;
    const auto& favourites = facility.favoriteCats;
    for (const auto& cat : save->residentCatDatas)
        if (cat && std::find(favourites.begin(), favourites.end(), cat->key) == favourites.end())
            out.push_back(cat);
    return out;
}

// Does nothing without a popup manager or an open facility window, so purchases and replacements
// also work with no window on screen.
void RefreshFacilityWindow() {
    if (!PopupManager::HasInstance()) return;
    if (FacilityBasePopup* window = PopupManager::Instance()->CurrentFacilityPopup.get())
        window->UpdateDisplay();
}

bool FavoriteCatTutorialRuns() {
    return TutorialGuidePort::Get().RunningMiniTutorial() == static_cast<int>(MiniTutorial::FavoriteCat);
}

}  // namespace

// BuildSlot sets these references for the row it builds; a row copied from that one has to point
// at its own picture and add sign instead.
void FavoriteCatListItem::BindParts() {
    ListItemRenderer::BindParts();
    Rebind(catThumbnail);
    Rebind(addCatObject);
}

// Shows either the cat's picture or the add sign, decided by whether the slot has a cat key. The
// key nabi gives the icon "Cat.nabi".
void FavoriteCatListItem::UpdateUI() {
    const bool occupied = IsOccupied();
    if (catThumbnail) {
        catThumbnail->gameObject()->SetActive(occupied);
        if (occupied) catThumbnail->set_sprite(UIStyle::Icon("Cat." + Data.catKey));
    }
    if (addCatObject) addCatObject->SetActive(!occupied);
}

void FavoriteCatListItem::SetInteractable(bool value) {
    if (button) button->set_interactable(value);
}

void FavoriteCatListItem::OnClick() {
    Log::Warning("FavoriteCatListItem.OnClick");
    const std::shared_ptr<FacilityData> facility = SavedFacility(Data.facilityKey);
    if (!facility) {
        Log::Error("FavoriteCatListItem: no saved record of the facility " + Data.facilityKey);
        return;
    }
    // An occupied slot reacts just when the facility holds the maximum number of favourites. With
    // a maximum of four, a tap on a cat is ignored at three favourites and opens the replacement
    // at four. The offered slot passes at any count.
    if (!IsSlotAvailable() &&
        static_cast<int>(facility->favoriteCats.size()) < GameData::MaxFacilityFavoriteCatCount)
        return;
    if (!PopupManager::HasInstance()) return;
    CatSelectPopup* popup = CatSelectPopup::Open(Candidates(*facility));
    if (!popup) return;
    popup->SetCurrencyType(CurrencyType::Gold);
    // The handlers capture copies of the keys and not `this`, because the row may be rebuilt
    // before the player confirms. The window is held through a Ref, which tests false once the
    // popup is gone.
    const std::string facilityKey = Data.facilityKey;
    Ref<CatSelectPopup> window(popup);
    if (IsSlotAvailable()) {
        // The slot is free while its tutorial runs. The handler reads the price back from the
        // window, so the price shown is the one passed to Purchase.
        popup->SetPrice(FavoriteCatTutorialRuns() ? 0.0 : Data.cost);
        popup->onConfirm.Add([window, facilityKey] {
            if (window && window->selected) Purchase(facilityKey, window->selected->key, window->price);
        });
    } else {
        popup->SetPrice(0.0);
        // Remembers whose place is taken; the slot is found again by this cat and not by its
        // position.
        const std::string oldKey = Data.catKey;
        popup->onConfirm.Add([window, facilityKey, oldKey] {
            if (window && window->selected) Replace(facilityKey, oldKey, window->selected->key);
        });
    }
    TouchBlock::PreventTouchUntil(10);
}

bool FavoriteCatListItem::Purchase(const std::string& facilityKey, const std::string& catKey, double price) {
    Log::Warning("Add " + catKey + " to favoriteCats!");
    const std::shared_ptr<FacilityData> facility = SavedFacility(facilityKey);
    if (!facility) {
        Log::Error("FavoriteCatListItem.Purchase: no saved record of the facility " + facilityKey +
                   "; nothing bought");
        return false;
    }
    // When the rule refuses, the quest event and the refresh are both skipped, so quests count
    // completed purchases alone.
    if (!rules::BuyFavoriteSlot(facility, catKey, price)) return false;
    QuestEvents::Raise(&QuestEvents::onFavoriteCatUpgrade);
    RefreshFacilityWindow();
    return true;
}

bool FavoriteCatListItem::Replace(const std::string& facilityKey, const std::string& oldCatKey,
                                  const std::string& catKey) {
    Log::Warning("Changed " + catKey + " to favoriteCats!");
    const std::shared_ptr<FacilityData> facility = SavedFacility(facilityKey);
    if (!facility) {
        Log::Error("FavoriteCatListItem.Replace: no saved record of the facility " + facilityKey +
                   "; nothing changed");
        return false;
    }
    // A successful swap refreshes the window but raises no quest event, since no slot was added.
    if (!rules::ChangeFavoriteCat(facility, oldCatKey, catKey)) return false;
    RefreshFacilityWindow();
    return true;
}

// ---- the list --------------------------------------------------------------------------------------

namespace {

// Builds one slot with the picture and the add sign lying over each other; UpdateUI shows one of
// them. Both ignore raycasts, so a tap reaches the panel behind them, which carries the button.
void BuildSlot(GameObject* list) {
    Image* back = ub::Image("FavoriteCatListItem", list, {0, 0}, {80, 80});
    UIStyle::Panel(back, true);
    GameObject* go = back->gameObject();
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = back;
    Size(go, 80, 80);
    auto* row = go->AddComponent<FavoriteCatListItem>();
    Image* thumb = ub::Image("catThumbnail", go, {0, 0}, {68, 68});
    thumb->preserveAspect = true;
    thumb->raycastTarget = false;
    row->catThumbnail = Ref<Image>(thumb);
    Image* add = ub::Image("addCatObject", go, {0, 0}, {52, 52});
    add->set_sprite(UIStyle::Icon("Etc.addFavoriteCat"));
    add->raycastTarget = false;
    row->addCatObject = Ref<GameObject>(add->gameObject());
}

}  // namespace

FavoriteCatList* FavoriteCatList::ShowIn(GameObject* area, const FacilityData& facility) {
    if (!area) return nullptr;
    // The search includes inactive objects, so a list hidden with its window is reused and not
    // built a second time.
    FavoriteCatList* list = area->GetComponentInChildren<FavoriteCatList>(true);
    if (!list) {
        BuildScope scope;
        GameObject* go = HBox("FavoriteCatSlots", area, 10, 0, TextAnchor::MiddleLeft);
        RectTransform* rt = ub::RectOf(go);
        // Anchors at opposite corners with no size difference make the row fill the area and
        // follow its size.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->set_sizeDelta({0, 0});
        // The slot is built before the list component is added, so the component already has its
        // row as a child when it looks for one.
        BuildSlot(go);
        list = go->AddComponent<FavoriteCatList>();
        list->ResetAnchoredPosition = false;
    }
    list->ShowList(facility.GetFavoriteCats());
    return list;
}

void FavoriteCatListSlots::ShowSlots(GameObject* area, Facility& facility) {
    // A facility without a record is skipped, and whatever the area already shows stays as it is.
    if (facility.data) FavoriteCatList::ShowIn(area, *facility.data);
}
