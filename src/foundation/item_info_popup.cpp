/*
 * Fills the item window from the item table and then opens it. The row found for the key supplies
 * the category, which decides both whether the favourite cat marker is requested and, together
 * with the key, which explanation is shown.
 */
#include "foundation/item_info_popup.h"

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

// The category decides first; the key matters only for resources. The returned names cannot be
// built from the keys, since their case differs: "churu" gives "Churu" and "sandGlass" gives
// "sandglass".
std::string ItemInfoPopup::ExplanationKey(InvenItemCategory category, const std::string& key) {
    switch (category) {
        case InvenItemCategory::CatItem:
            return "ui.ItemInfoPopup.CatItem";
        case InvenItemCategory::FacilityAddOn:
            return "ui.ItemInfoPopup.specialAddon";
        case InvenItemCategory::Resource:
            if (key == "wood" || key == "cloth" || key == "seed" || key == "shootingStar")
                return "ui.ItemInfoPopup.decoresource";
            if (key == GameData::churu) return "ui.ItemInfoPopup.Churu";
            if (key == GameData::adTicket) return "ui.ItemInfoPopup.adTicket";
            if (key == GameData::catnip) return "ui.ItemInfoPopup.catnip";
            if (key == GameData::seasonEventPoint) return "ui.ItemInfoPopup.seasonEventPoint";
            if (key == GameData::sandGlass) return "ui.ItemInfoPopup.sandglass";
            return {};
        default:
            return {};
    }
}

// The row is looked up before anything is changed, so an unknown key leaves the view and the text
// as they were.
bool ItemInfoPopup::Show(const std::string& key, int count, bool isHidden) {
    const InvenItemInfo* info = GameData::FindItem(key);
    if (!info) {
        Log::Error("ItemInfoPopup: no item row for the key '" + key + "'");
        return false;
    }
    invenItem = nullptr;
    // The view is known only by its interface, so each component is tested with dynamic_cast and
    // the first match is used. Without a match the window still opens, with its text alone.
    for (Component* c : GetComponentsInChildren<Component>(true))
        if (auto* view = dynamic_cast<IInvenItemView*>(c)) {
            invenItem = view;
            break;
        }
    if (invenItem) {
        invenItem->InitItem(key, count, isHidden);
        if (info->category == InvenItemCategory::CatItem) invenItem->ShowFavoriteCat(true);
        invenItem->UpdateUI();
        invenItem->ShowItem(true);
    }
    // The items without an explanation show none (rather than a missing-text marker).
    const std::string explanation = ExplanationKey(info->category, key);
    // The text is set even when there is no explanation, so one from an earlier item does not
    // remain.
    if (messageText) messageText->set_text(explanation.empty() ? std::string() : Locale::Get(explanation));
    // Opened last, once the item and text are in place.
    Popup::Show();
    return true;
}
