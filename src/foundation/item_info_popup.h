#pragma once
// The item information window: one inventory item (a cat item, a facility add-on or a counted
// resource) with its item view and a short explanation chosen by the item's category and key.
#include <string>

#include "foundation/game_enums.h"
#include "foundation/item_view.h"
#include "foundation/popup.h"

namespace engine {
class Text;
}

class ItemInfoPopup : public Popup {
public:
    engine::Ref<engine::Text> messageText;
    IInvenItemView* invenItem = nullptr;

    // Fills and opens the window. False (logged, nothing shown) when the item table has no row for
    // the key: there is nothing to explain.
    bool Show(const std::string& key, int count, bool isHidden = false);
    template <class ItemData>
    bool Show(const ItemData& itemData) {
        return Show(itemData.key, itemData.value, itemData.isHidden);
    }
    using Popup::Show;

    // The localisation key of the explanation; empty for the items that have none.
    static std::string ExplanationKey(InvenItemCategory category, const std::string& key);
};
