// The workshop's window templates, put together in code and laid out by layout groups: every row
// and bar sizes itself from its content, the big windows fill the screen less a margin and give
// the leftover height to their scrolling lists.
#include <algorithm>
#include <array>
#include <type_traits>

#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_layout_build.h"
#include "decorations/deco_set_popup.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/label_size_group.h"
#include "foundation/locale.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using deco_layout::ScrollArea;
using ui_build::HBox;
using ui_build::Icon;
using ui_build::Label;
using ui_build::Size;
using ui_build::Stack;
using ui_build::VBox;

// Makes a button whose own caption is switched off, because its callers fill it with icons and
// texts of their own. The caption object stays in the button, inactive; LabelOf may find none,
// hence the check.
Button* StyledButton(GameObject* parent, const std::string& name, UIStyle::ButtonKind kind, float w,
                     float h) {
    Button* b = ub::Button(name, parent, {0, 0}, {w, h}, kind);
    // The builder sets the rectangle, and Size states the same measures to the layout group the
    // button stands in.
    Size(b->gameObject(), w, h);
    if (Text* label = ub::LabelOf(b)) label->gameObject()->SetActive(false);
    return b;
}

// The gems and the four resources, each an icon over its count.
CraftResourceUI* BuildResourceBar(GameObject* parent) {
    GameObject* bar = HBox("CraftResourceUI", parent, 10, 8, TextAnchor::MiddleCenter);
    Image* back = bar->AddComponent<Image>();
    UIStyle::Panel(back, true);
    Size(bar, -1, 96);
    auto* ui = bar->AddComponent<CraftResourceUI>();
    // Each entry pairs a resource key with the address of the component's field for its count. The
    // key also names the objects and picks the picture: "wood" gives woodCell, woodText and
    // Resource.wood. The 5 has to match the entries, since a shorter list would leave a null
    // address that the loop below writes through.
    const std::array<std::pair<const char*, Ref<Text>*>, 5> cells = {
        {{"gem", &ui->gemText},
         {"wood", &ui->woodText},
         {"cloth", &ui->clothText},
         {"seed", &ui->seedText},
         {"shootingStar", &ui->shootingStarText}}};
    for (const auto& [key, field] : cells) {
        GameObject* cell = HBox(std::string(key) + "Cell", bar, 4, 0, TextAnchor::MiddleCenter);
        // Five cells of 180 need 900 units before the gaps. The equal weight of 1 shares spare
        // width evenly, so the counts stay in regular columns.
        Size(cell, 180, 80, 1);
        Icon(cell, "icon", 56, std::string("Resource.") + key);
        Text* count = Label(cell, std::string(key) + "Text", "0", 34, TextAnchor::MiddleLeft);
        Size(count->gameObject(), 110, 70, 1);
        *field = Ref<Text>(count);
    }
    return ui;
}

// The gauge of a set card: a bar with its fill and the "owned/total" text laid over it.
ProgressGauge* BuildSetGauge(GameObject* parent) {
    Image* bar = ub::Image("progress", parent, {0, 0}, {240, 40});
    bar->set_sprite(UIStyle::Skin("bar.back"));
    Size(bar->gameObject(), -1, 40);
    Image* fill = ub::Image("progressFill", bar->gameObject(), {0, 0}, {0, 0});
    ub::RectOf(fill->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(fill->gameObject())->set_sizeDelta({0, 0});
    fill->set_sprite(UIStyle::Skin("bar.fill"));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Text* progressText = Label(bar->gameObject(), "progressText", "0/0", 28);
    // Light on the dark bar.
    progressText->set_color({1, 1, 1, 1});
    progressText->fontStyle = Text::FontStyle::Bold;
    ub::RectOf(progressText->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(progressText->gameObject())->set_sizeDelta({0, 0});
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(progressText);
    return gauge;
}

// The parts of a set card under `column`, wired to the card: name, gauge, and the bonus mark or the
// bonus hint.
void BuildSetCardParts(GameObject* column, bool wide, DecoSetListItem* item) {
    // Two lines of room: long set names wrap between words.
    Text* label = Label(column, "nameText", "", 32, TextAnchor::MiddleCenter);
    label->fontStyle = Text::FontStyle::Bold;
    // A narrow card's column: picture, name, gauge and the bonus line or hint, within its height.
    Size(label->gameObject(), -1, wide ? 56 : 76);
    item->nameText = Ref<Text>(label);
    item->progress = Ref<ProgressGauge>(BuildSetGauge(column));
    GameObject* bonus = HBox("decoGoldBonus", column, 6, 0, TextAnchor::MiddleCenter);
    Size(bonus, -1, 48);
    Icon(bonus, "bonusIcon", 40, "Price.Gold");
    Text* done = Label(bonus, "bonusText", Locale::Get("ui.DecoSetPopup.bonusDone"), 28);
    Size(done->gameObject(), 180, 44, 1);
    item->decoGoldBonus = Ref<GameObject>(bonus);
    Text* hint = Label(column, "decoGoldBonusDesc", Locale::Get("ui.DecoSetPopup.bonusDesc"), 24);
    Size(hint->gameObject(), -1, 56);
    item->decoGoldBonusDesc = Ref<GameObject>(hint->gameObject());
}

// The card of one set: picture, then its parts. The set window shows dozens of these cards in its
// grid, so the compact card stacks everything in its own column with no group inside: every
// level and group a card holds is laid out again for each card in every frame the window is open.
// The wide card of the craft window sets the picture beside a column of the parts. The card is
// built with its parts wired, so a list builds each new card with it (no copy of a card).
DecoSetListItem* BuildSetCard(GameObject* parent, const std::string& name, bool wide) {
    Image* back = ub::Image(name, parent, {0, 0},
                            {wide ? 900.0f : DecoSetCardWidth, wide ? 190.0f : DecoSetCardHeight});
    UIStyle::Panel(back, true);
    GameObject* card = back->gameObject();
    auto* button = card->AddComponent<Button>();
    button->targetGraphic = back;
    auto* item = card->AddComponent<DecoSetListItem>();
    if (wide)
        Stack<HorizontalLayoutGroup>(card, 14, 14, TextAnchor::MiddleLeft, false, false);
    else
        Stack<VerticalLayoutGroup>(card, 6, 14, TextAnchor::UpperCenter, true, false);
    item->bgImage = Ref<Image>(Icon(card, "bgImage", 110));
    GameObject* lock = Icon(card, "lockImage", 0, "Etc.lock")->gameObject();
    lock->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    lock->SetActive(false);
    item->lockImage = Ref<GameObject>(lock);
    GameObject* column = card;
    if (wide) {
        column = VBox("info", card, 4, 0, TextAnchor::MiddleCenter);
        Size(column, 560, -1, 1);
    }
    BuildSetCardParts(column, wide, item);
    item->EnsureBound();
    return item;
}

DecoSetListItem* BuildListedSetCard(GameObject* list) {
    return BuildSetCard(list, "DecoSetListItem", false);
}

// One row of the recipe or craft list, built with its parts wired (a list builds each new row with
// it): picture, grade, name with the action mark, price, and for a craft row the copies held and the
// limit mark.
template <class Row>
Row* BuildDecoRow(GameObject* parent, const std::string& name) {
    constexpr bool craft = std::is_same_v<Row, DecoCraftItem>;
    Image* back = ub::Image(name, parent, {0, 0}, {900, 140});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();
    auto* button = row->AddComponent<Button>();
    button->targetGraphic = back;
    auto* item = row->AddComponent<Row>();
    Stack<HorizontalLayoutGroup>(row, 12, 12, TextAnchor::MiddleLeft, false, false);
    Size(row, -1, 140);
    item->decoItemThumbnail = Ref<Image>(Icon(row, "decoItemThumbnail", 110));
    item->grade = Ref<Image>(Icon(row, "grade", 48));
    GameObject* info = VBox("info", row, 2, 0, TextAnchor::MiddleLeft);
    Size(info, 320, 116, 1);
    Text* label = Label(info, "decoItemName", "", 34, TextAnchor::MiddleLeft);
    Size(label->gameObject(), -1, 70);
    item->decoItemName = Ref<Text>(label);
    GameObject* action = HBox("actionIcon", info, 4, 0, TextAnchor::MiddleLeft);
    Size(action, -1, 40);
    Icon(action, "actionMark", 36, "Etc.seat");
    item->actionIcon = Ref<GameObject>(action);
    if constexpr (craft) {
        GameObject* owned = HBox("ownedTextObject", row, 0, 0, TextAnchor::MiddleCenter);
        Size(owned, 90, 60);
        Text* count = Label(owned, "ownedText", "x0", 30);
        Size(count->gameObject(), 90, 56);
        Text* limit = Label(row, "haveMaxCount", "MAX", 28);
        limit->set_color({0.85f, 0.3f, 0.3f, 1});
        Size(limit->gameObject(), 80, 56);
        item->ownedTextObject = Ref<GameObject>(owned);
        item->ownedText = Ref<Text>(count);
        item->haveMaxCount = Ref<GameObject>(limit->gameObject());
    }
    GameObject* price = HBox("priceObject", row, 6, 8, TextAnchor::MiddleCenter);
    Image* priceBack = price->AddComponent<Image>();
    priceBack->set_sprite(UIStyle::Skin("button.yellow"));
    priceBack->raycastTarget = false;
    Size(price, 200, 80);
    item->priceObject = Ref<GameObject>(price);
    item->resourceIcon = Ref<Image>(Icon(price, "resourceIcon", 48));
    Text* amount = Label(price, "resourceText", "0", 32, TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(amount);
    amount->fontSize = 32;
    amount->resizeTextForBestFit = true;
    amount->resizeTextMaxSize = 32;
    amount->resizeTextMinSize = 16;
    Size(amount->gameObject(), 120, 60);
    item->resourceText = Ref<Text>(amount);
    item->EnsureBound();
    return item;
}

template <class Row>
Row* BuildListedDecoRow(GameObject* list) {
    return BuildDecoRow<Row>(list, std::is_same_v<Row, DecoCraftItem> ? "DecoCraftItem" : "DecoRecipeItem");
}

GameObject* BuildDecoSetPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("DecoSetPopup", panel);
    auto* popup = root->AddComponent<DecoSetPopup>();

    GameObject* header = HBox("Header", panel, 16, 0, TextAnchor::MiddleLeft);
    Size(header, -1, 110);
    popup->facilityThumbnail = Ref<Image>(Icon(header, "facilityThumbnail", 100, "Facility.atelier"));
    Text* title =
        Label(header, "nameText", Locale::Get("ui.DecoSetPopup.title"), 52, TextAnchor::MiddleLeft, false);
    UIStyle::Title(title);
    title->alignment = TextAnchor::MiddleLeft;
    title->resizeTextForBestFit = true;
    title->resizeTextMaxSize = 52;
    title->resizeTextMinSize = 26;
    Size(title->gameObject(), 300, 100, 1);
    popup->nameText = Ref<Text>(title);
    popup->closeButton = ub::CloseButton(header);

    GameObject* summary = HBox("Summary", panel, 12, 0, TextAnchor::MiddleCenter);
    Size(summary, -1, 120);
    auto figure = [summary](const std::string& name, const std::string& caption) {
        GameObject* box = VBox(name, summary, 2, 0, TextAnchor::MiddleCenter);
        Size(box, 260, 110, 1);
        Text* c = Label(box, "caption", Locale::Get(caption), 28);
        Size(c->gameObject(), -1, 44);
        Text* value = Label(box, name + "Text", "0", 44);
        value->fontStyle = Text::FontStyle::Bold;
        Size(value->gameObject(), -1, 60);
        return value;
    };
    popup->completedSetCountText = Ref<Text>(figure("completedSetCount", "ui.DecoSetPopup.completedSets"));
    popup->totalSetBonusText = Ref<Text>(figure("totalSetBonus", "ui.DecoSetPopup.setBonus"));
    Button* search = StyledButton(summary, "searchButton", UIStyle::ButtonKind::Green, 300, 100);
    Stack<HorizontalLayoutGroup>(search->gameObject(), 6, 10, TextAnchor::MiddleCenter, false, false);
    Icon(search->gameObject(), "searchIcon", 48, "Resource.seed");
    Text* searchText = Label(search->gameObject(), "searchText", Locale::Get("ui.DecoSetPopup.search"), 32,
                             TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(searchText);
    searchText->fontSize = 32;
    searchText->resizeTextForBestFit = true;
    searchText->resizeTextMaxSize = 32;
    searchText->resizeTextMinSize = 16;
    Size(searchText->gameObject(), 210, 84);
    popup->searchButton = Ref<Button>(search);

    BuildResourceBar(panel);

    ScrollRect* scroll = nullptr;
    GameObject* content = ScrollArea(panel, "SetScrollView", 80, scroll);
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {DecoSetCardWidth, DecoSetCardHeight};
    grid->spacing = {20, 20};
    grid->padding = {10, 10, 10, 10};
    grid->childAlignment = TextAnchor::UpperCenter;
    auto* list = content->AddComponent<DecoSetList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    list->rowBuilder = BuildListedSetCard;
    BuildListedSetCard(content);
    popup->setList = Ref<DecoSetList>(list);
    return root;
}

GameObject* BuildDecoItemCraftPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("DecoItemCraftPopup", panel);
    auto* popup = root->AddComponent<DecoItemCraftPopup>();

    // The wide card holds the name, the gauge and the bonus or its hint, one over the other.
    GameObject* header = HBox("Header", panel, 12, 0, TextAnchor::MiddleLeft);
    Size(header, -1, 200);
    DecoSetListItem* card = BuildSetCard(header, "setItem", true);
    Size(card->gameObject(), 560, 190, 1);
    popup->setItem = Ref<DecoSetListItem>(card);
    popup->closeButton = ub::CloseButton(header);

    BuildResourceBar(panel);

    // The shop: the decoration package and 1000 of each resource.
    GameObject* shop = HBox("Shop", panel, 10, 0, TextAnchor::MiddleCenter);
    Size(shop, -1, 130);
    Button* package = StyledButton(shop, "buyResourcePackageButton", UIStyle::ButtonKind::Yellow, 190, 124);
    Stack<VerticalLayoutGroup>(package->gameObject(), 0, 6, TextAnchor::MiddleCenter, true, false);
    Text* packageText =
        Label(package->gameObject(), "packageText", Locale::Get("ui.DecoItemCraftPopup.package"), 26,
              TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(packageText);
    packageText->fontSize = 26;
    packageText->resizeTextForBestFit = true;
    packageText->resizeTextMaxSize = 26;
    packageText->resizeTextMinSize = 14;
    Size(packageText->gameObject(), -1, 64);
    Text* packagePrice =
        Label(package->gameObject(), "buyDecoPackagePriceText", "", 26, TextAnchor::MiddleCenter, false);
    UIStyle::ButtonLabel(packagePrice);
    packagePrice->fontSize = 26;
    Size(packagePrice->gameObject(), -1, 44);
    popup->buyResourcePackageButton = Ref<Button>(package);
    popup->buyDecoPackagePriceText = Ref<Text>(packagePrice);
    for (int n = 0; n < 4; ++n) {
        Button* b = StyledButton(shop, "buyResourceButton" + std::to_string(n), UIStyle::ButtonKind::Normal,
                                 170, 124);
        Stack<VerticalLayoutGroup>(b->gameObject(), 0, 6, TextAnchor::MiddleCenter, true, false);
        GameObject* top = HBox("top", b->gameObject(), 4, 0, TextAnchor::MiddleCenter);
        Size(top, -1, 64);
        Image* icon = Icon(top, "ResourceIcon", 40);
        Text* name = Label(top, "resourceText", "", 22);
        name->resizeTextMinSize = 12;
        Size(name->gameObject(), 110, 62, 1);
        GameObject* price = HBox("price", b->gameObject(), 4, 0, TextAnchor::MiddleCenter);
        Size(price, -1, 50);
        Icon(price, "gemIcon", 36, "Price.Gem");
        Text* priceText = Label(price, "priceText", "200", 28);
        Size(priceText->gameObject(), 80, 46);
        auto* buy = b->gameObject()->AddComponent<DecoResourceBuyItemButton>();
        buy->button = Ref<Button>(b);
        buy->priceText = Ref<Text>(priceText);
        buy->ResourceIcon = Ref<Image>(icon);
        buy->resourceText = Ref<Text>(name);
        popup->buyResourceButtons[static_cast<size_t>(n)] = Ref<DecoResourceBuyItemButton>(buy);
    }
    // The four resources' names at one size, whatever the longest name of the language.
    shop->AddComponent<LabelSizeGroup>();

    ScrollRect* scroll = nullptr;
    GameObject* content = ScrollArea(panel, "RecipeScrollView", 80, scroll);
    GameObject* view = scroll->viewport->gameObject();
    Stack<VerticalLayoutGroup>(content, 12, 8, TextAnchor::UpperCenter, true, false);
    popup->scrollRect = Ref<ScrollRect>(scroll);
    popup->rootGroup = Ref<GameObject>(view);
    Text* recipeDesc = Label(content, "recipeDescText", "", 30);
    Size(recipeDesc->gameObject(), -1, 70);
    popup->recipeDescText = Ref<Text>(recipeDesc);
    GameObject* recipes = VBox("decoRecipeItemList", content, 10);
    auto* recipeList = recipes->AddComponent<DecoRecipeItemList>();
    recipeList->ResetAnchoredPosition = false;
    recipeList->rowBuilder = BuildListedDecoRow<DecoRecipeItem>;
    BuildListedDecoRow<DecoRecipeItem>(recipes);
    popup->decoRecipeItemList = Ref<DecoRecipeItemList>(recipeList);
    Text* craftDesc = Label(content, "craftDescText", "", 30);
    Size(craftDesc->gameObject(), -1, 70);
    popup->craftDescText = Ref<Text>(craftDesc);
    GameObject* crafts = VBox("decoCraftItemList", content, 10);
    auto* craftList = crafts->AddComponent<DecoCraftItemList>();
    craftList->ResetAnchoredPosition = false;
    craftList->rowBuilder = BuildListedDecoRow<DecoCraftItem>;
    BuildListedDecoRow<DecoCraftItem>(crafts);
    popup->decoCraftItemList = Ref<DecoCraftItemList>(craftList);
    return root;
}

GameObject* BuildDecoItemCountPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("DecoItemCountPopup", nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<DecoItemCountPopup>();
    Image* back = ub::Image("Window", root, {0, 0}, {940, 700});
    UIStyle::Panel(back);
    GameObject* panel = back->gameObject();
    Stack<VerticalLayoutGroup>(panel, 14, 30, TextAnchor::UpperCenter, true, false);
    panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    Text* title = Label(panel, "TitleText", Locale::Get("ui.DecoItemCountPopup.title"), 48,
                        TextAnchor::MiddleCenter, false);
    UIStyle::Title(title);
    title->resizeTextForBestFit = true;
    title->resizeTextMaxSize = 48;
    title->resizeTextMinSize = 24;
    Size(title->gameObject(), -1, 80);
    popup->titleText = Ref<Text>(title);
    popup->decoCraftItem = Ref<DecoCraftItem>(BuildDecoRow<DecoCraftItem>(panel, "decoCraftItem"));
    Text* message = Label(panel, "MessageText", Locale::Get("ui.DecoItemCountPopup.message"), 34);
    Size(message->gameObject(), -1, 60);
    popup->messageText = Ref<Text>(message);
    Text* recipeBuy = Label(panel, "recipeBuyText", Locale::Get("ui.DecoItemCountPopup.recipeBuy"), 32);
    Size(recipeBuy->gameObject(), -1, 90);
    popup->recipeBuyText = Ref<GameObject>(recipeBuy->gameObject());

    GameObject* count = HBox("craftCount", panel, 14, 0, TextAnchor::MiddleCenter);
    Size(count, -1, 110);
    auto step = [count](const std::string& name, const std::string& label) {
        Button* b = ub::Button(name, count, {0, 0}, {130, 100}, UIStyle::ButtonKind::Normal, label);
        Size(b->gameObject(), 130, 100);
        return b;
    };
    popup->minus10Button = Ref<Button>(step("minus10Button", "-10"));
    popup->minus1Button = Ref<Button>(step("minus1Button", "-1"));
    Text* amount = Label(count, "amountText", "+1", 48);
    amount->fontStyle = Text::FontStyle::Bold;
    Size(amount->gameObject(), 180, 100);
    popup->amountText = Ref<Text>(amount);
    popup->plus1Button = Ref<Button>(step("plus1Button", "+1"));
    popup->plus10Button = Ref<Button>(step("plus10Button", "+10"));
    popup->craftCount = Ref<GameObject>(count);

    GameObject* buttons = HBox("Buttons", panel, 30, 0, TextAnchor::MiddleCenter);
    Size(buttons, -1, 120);
    Button* cancel = ub::Button("cancelButton", buttons, {0, 0}, {340, 110}, UIStyle::ButtonKind::Normal,
                                Locale::Get("ui.btn.no"));
    Size(cancel->gameObject(), 340, 110);
    popup->cancelButton = Ref<Button>(cancel);
    popup->closeButtonText = Ref<Text>(ub::LabelOf(cancel));
    // The tutorial finds the confirm button by this name.
    Button* confirm = ub::Button("resourceButton", buttons, {0, 0}, {340, 110}, UIStyle::ButtonKind::Green,
                                 Locale::Get("ui.DecoItemCraftPopup.craft"));
    Size(confirm->gameObject(), 340, 110);
    popup->confirmButton = Ref<Button>(confirm);
    popup->confirmButtonText = Ref<Text>(ub::LabelOf(confirm));
    for (Text* t : {ub::LabelOf(cancel), ub::LabelOf(confirm)}) {
        if (!t) continue;
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = t->fontSize;
        t->resizeTextMinSize = 18;
    }
    return root;
}

}  // namespace

// Hands over the builders as functions; no window is built here. Each path is checked first, so a
// second call changes nothing and a template already registered under a path stays in force. This
// has to run before a window is first loaded by its path.
void RegisterDecoPopupTemplates() {
    if (!Resources::Exists(DecoSetPopup::TemplatePath))
        Resources::RegisterTemplate(DecoSetPopup::TemplatePath, BuildDecoSetPopup);
    if (!Resources::Exists(DecoItemCraftPopup::TemplatePath))
        Resources::RegisterTemplate(DecoItemCraftPopup::TemplatePath, BuildDecoItemCraftPopup);
    if (!Resources::Exists(DecoItemCountPopup::TemplatePath))
        Resources::RegisterTemplate(DecoItemCountPopup::TemplatePath, BuildDecoItemCountPopup);
}

DecoSetListItem* BuildDecoSetCard(GameObject* parent) {
    return BuildListedSetCard(parent);
}
