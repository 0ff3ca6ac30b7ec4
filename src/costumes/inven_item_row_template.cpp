// The item row's tile, put together in code with its parts wired: the picture inside its rarity frame, the grade badge
// in the upper left corner, the favourite cat's face in the upper right, the count badge in the
// lower right, the trade price on a strip over the picture's foot and the name underneath.
#include "costumes/inven_item_list_item.h"
#include "costumes/tile_parts.h"
#include "foundation/layout_build.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace tile_parts;

InvenItemListItem* InvenItemListItem::Build(GameObject* parent, float size) {
    const float nameHeight = 46;
    GameObject* holder = ub::Rect("InvenItemHolder", parent, {0, 0}, {size, size + nameHeight});
    ub::Size(holder, size, size + nameHeight, 0, 0);
    Button* b = ub::Button("InvenItemListItem", holder, {0, 0}, {size, size + nameHeight}, UIStyle::ButtonKind::Normal);
    Place(b->gameObject(), {0, 0}, {1, 1});
    if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
    GameObject* root = b->gameObject();
    auto* item = root->AddComponent<InvenItemListItem>();
    const float pic = size / (size + nameHeight);
    item->rarityOutline = Ref<Image>(Frame(root, "rarityOutline", "panel.border", {1, 1, 1, 1}));
    item->itemThumbnail = Ref<Image>(PlacedIcon(root, "itemThumbnail", {0.14f, 1 - pic * 0.86f}, {0.86f, 1 - pic * 0.12f}));
    item->grade = Ref<Image>(PlacedIcon(root, "grade", {0.02f, 1 - pic * 0.24f}, {0.26f, 0.99f}));
    GameObject* favorite = ub::Rect("favoriteCatView", root);
    Place(favorite, {0.68f, 1 - pic * 0.32f}, {0.98f, 0.99f});
    item->favoriteCatView = Ref<GameObject>(favorite);
    item->favoriteCatImage = Ref<Image>(PlacedIcon(favorite, "favoriteCatImage", {0, 0}, {1, 1}));
    item->residenceIcon = Ref<GameObject>(
        PlacedIcon(favorite, "residenceIcon", {0.55f, -0.1f}, {1.05f, 0.45f}, "Etc.resident")->gameObject());
    // The count in the picture's lower right corner (the group holds only the text, so a hidden
    // count leaves nothing behind).
    GameObject* countGroup = ub::Rect("countGroup", root);
    Place(countGroup, {0.52f, 1 - pic}, {0.98f, 1 - pic * 0.78f});
    Text* count = PlacedLabel(countGroup, "countText", "", 24, {0, 0}, {1, 1}, {2, 0});
    UIStyle::Title(count);
    count->alignment = TextAnchor::MiddleRight;
    item->countText = Ref<Text>(count);
    Image* strip = ub::Image("tradePriceView", root, {0, 0}, {10, 10});
    strip->set_sprite(UIStyle::Skin("panel.inner"));
    strip->type = Image::Type::Sliced;
    strip->raycastTarget = false;
    Place(strip->gameObject(), {0.03f, 1 - pic * 0.98f}, {0.52f, 1 - pic * 0.78f});
    item->tradePriceView = Ref<GameObject>(strip->gameObject());
    PlacedIcon(strip->gameObject(), "icon", {0.02f, 0.05f}, {0.36f, 0.95f}, "Resource.catnip");
    item->tradePriceText =
        Ref<Text>(PlacedLabel(strip->gameObject(), "tradePriceText", "", 22, {0.36f, 0}, {1, 1}, {2, 0}));
    Text* name = PlacedLabel(root, "itemName", "", 22, {0, 0}, {1, 1 - pic}, {6, 2});
    name->resizeTextMinSize = 12;
    item->itemName = Ref<Text>(name);
    item->selectedOutline =
        Ref<GameObject>(Frame(root, "selectedOutline", "panel.border", {1.0f, 0.75f, 0.1f, 1})->gameObject());
    item->isDev = Ref<GameObject>(PlacedLabel(root, "isDev", "DEV", 18, {0.3f, 1 - pic * 0.2f}, {0.66f, 1})->gameObject());
    for (const Ref<GameObject>* off : {&item->selectedOutline, &item->isDev, &item->favoriteCatView})
        (*off)->SetActive(false);
    // Every row starts with its trade price hidden.
    strip->gameObject()->SetActive(false);
    item->EnsureBound();
    return item;
}
