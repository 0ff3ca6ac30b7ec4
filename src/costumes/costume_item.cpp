#include "costumes/costume_item.h"

#include <algorithm>
#include <set>

#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade.h"
#include "costumes/tile_parts.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_style.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "records/cat_data.h"

using namespace engine;
namespace ub = ui_build;
using namespace tile_parts;

namespace {

// An unset reference is skipped, so a tile that lacks some of its widgets still works.
void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
void ShowImage(const Ref<Image>& image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

}  // namespace

// ---- the look of a row ------------------------------------------------------------------------

CostumeItemLook LookOf(DisplayMode mode, bool isSet, bool catHasItem, bool isIntimacyMet, bool haveItem) {
    // Two starting points: base shows the part with its grades, and emptyLook hides both and shows
    // the empty picture instead. The set mark is the same in both. Each mode below either adds
    // marks to base or returns emptyLook.
    CostumeItemLook base;
    base.setIcon = isSet;
    CostumeItemLook emptyLook = base;
    emptyLook.costume = emptyLook.grades = false;
    emptyLook.empty = true;
    CostumeItemLook look = base;
    switch (mode) {
        case DisplayMode::CatCostumePopup:
            if (catHasItem) {
                // Owning a part does not unlock it: a cat whose grade is below the part's keeps
                // the lock plate.
                look.locked = !isIntimacyMet;
            } else if (isIntimacyMet) {
                // The cat could wear it but does not own it. With stock the part is shown with the
                // gift mark; without stock there is nothing to give, so the place stays empty.
                if (!haveItem) return emptyLook;
                look.doesNotHave = true;
            } else if (isSet) {
                // Below the grade, a set part still depends on stock: with none the place is
                // empty, and with some it carries both the gift mark and the lock.
                if (!haveItem) return emptyLook;
                look.doesNotHave = look.locked = true;
            } else {
                // A single part below the grade is locked whatever the stock, so the player can
                // see which grade it needs.
                look.locked = true;
            }
            return look;
        case DisplayMode::GiveCostume:
            // Differs from the mode above in two cases: an owned part gets the already-have mark,
            // and a set part in stock below the grade gets only the lock, without the gift mark.
            if (catHasItem) {
                look.alreadyHave = true;
                look.locked = !isIntimacyMet;
            } else if (isIntimacyMet) {
                if (!haveItem) return emptyLook;
                look.doesNotHave = true;
            } else if (isSet) {
                if (!haveItem) return emptyLook;
                look.locked = true;
            } else {
                look.locked = true;
            }
            return look;
        case DisplayMode::Inven:
            // The stock view shows the count badge in every case but one, the empty set place
            // below. A single part with no stock falls through both branches and appears plain
            // with a count of 0.
            look.count = true;
            if (haveItem) {
                if (catHasItem) look.alreadyHave = true;
                else if (!isIntimacyMet) look.locked = true;
            } else if (isSet) {
                if (catHasItem) look.alreadyHave = true;
                else if (isIntimacyMet) {
                    // Reached by a set part that is out of stock, not owned and within the cat's
                    // grade. The badge is turned off here because it would only put a 0 on an
                    // empty place.
                    emptyLook.count = false;
                    return emptyLook;
                } else
                    look.locked = true;
            }
            return look;
        // Every part listed for return is already the cat's own, so no ownership, stock or lock
        // mark is added.
        case DisplayMode::ReturnCostume: return base;
        case DisplayMode::None: break;
    }
    // Reached for None. The plain look is still returned, so the caller always has something to
    // draw.
    Log::Error("displaymode not set!");
    return base;
}

// ---- the part row -----------------------------------------------------------------------------

void CostumeItem::Init(const CostumePartData* part) {
    if (!part) {
        Log::Error("Data not found!");
        return;
    }
    // The look depends on the mode, so SetMode() has to come first. This return and the one above
    // leave before data is written, and the row keeps the part it had.
    if (popupMode == DisplayMode::None) {
        Log::Error("Call SetMode() before calling Init()!");
        return;
    }
    data = part;
    // A name made only of white space counts as no set. The parameter is an unsigned char because
    // isspace is undefined for negative values, which bytes above 127 would give where char is
    // signed.
    isSet = std::any_of(part->setName.begin(), part->setName.end(), [](unsigned char c) { return !std::isspace(c); });
    const std::string category = CostumeCategoryName(part->category);
    // Anything other than Special or Rare falls back to Normal. The word is used both in the
    // sprite key and for the outline colour.
    const std::string grade = part->costumeGrade == Grade::Special ? "Special"
                              : part->costumeGrade == Grade::Rare  ? "Rare"
                                                                   : "Normal";
    if (costumeThumbnail) costumeThumbnail->set_sprite(UIStyle::Icon(part->Thumbnail()));
    if (costumeName) costumeName->set_text(Locale::Get("costume." + part->name));
    if (categoryImage) categoryImage->set_sprite(UIStyle::Icon("CostumeCategory." + category));
    if (categoryText) categoryText->set_text(Locale::Get("costume.category." + category));
    if (intimacyGrade) intimacyGrade->set_sprite(UIStyle::Icon("IntimacyGrade." + std::to_string(part->intimacyGrade)));
    if (costumeGrade) costumeGrade->set_sprite(UIStyle::Icon("Grade." + grade));
    if (rarityOutline) {
        Color c = ImageData::GetGradeColor(grade);
        // Thins the grade colour so that the outline tints the tile without covering it.
        c.a = 0.45f;
        rarityOutline->set_color(c);
    }
    // The grade is part of the key: a part of grade 3 uses "cat.grade.morethan3".
    if (intimacyLockedText)
        intimacyLockedText->set_text(Locale::Get("cat.grade.morethan" + std::to_string(part->intimacyGrade)));
    UpdateUI();
}

// False without a cat, so a row that has none never gets the already-have mark.
bool CostumeItem::CatHasItem() const { return data && catData && catData->HaveCostume(data->name); }
// Without a cat the grade counts as met, so a row shown for no particular cat is not locked. With
// a cat, an equal grade is enough.
bool CostumeItem::IsIntimacyMet() const { return !catData || (data && catData->grade >= data->intimacyGrade); }
// Read afresh on each call and never kept in the row, so UpdateUI() is all it takes to show a
// change of stock.
int CostumeItem::StockCount() const { return data ? costume_trade::StockCount(data->name) : 0; }
bool CostumeItem::HaveItem() const { return StockCount() > 0; }

// Sets every mark, shown or hidden, so nothing of the previous look remains. It also clears the
// equipped mark and the selection, so ShowEquipped() and Select() have to be called after Init()
// or UpdateUI(), not before.
void CostumeItem::Apply(const CostumeItemLook& look) {
    Show(costume, look.costume);
    ShowImage(intimacyGrade, look.grades);
    ShowImage(costumeGrade, look.grades);
    Show(setIcon, look.setIcon);
    Show(empty, look.empty);
    Show(doesNotHave, look.doesNotHave);
    Show(alreadyHave, look.alreadyHave);
    Show(locked, look.locked);
    Show(count, look.count);
    Show(takeOff, false);
    Show(equippedIcon, false);
    Show(selectedOutline, false);
    isEquipped = selected_ = false;
    // Marks a closed part, which is listed only while the developer items are shown.
    Show(isDev, data && !data->isOpen && GameData::ShowDevItems());
}

void CostumeItem::UpdateUI() {
    // Does nothing before a successful Init(), so it may be called on a row that has no part yet.
    if (!data) return;
    if (countText) countText->set_text(std::to_string(StockCount()));
    Apply(LookOf(popupMode, isSet, CatHasItem(), IsIntimacyMet(), HaveItem()));
}

void CostumeItem::ShowEquipped(bool shown) {
    isEquipped = shown;
    Show(equippedIcon, shown);
}
void CostumeItem::ShowSetIcon(bool shown) { Show(setIcon, shown); }
void CostumeItem::Select(bool selected) {
    selected_ = selected;
    Show(selectedOutline, selected);
}
bool CostumeItem::IsSelected() const { return selected_; }

void CostumeItem::TakeOff() {
    Log::Warning(std::string("TakeOff: ") + (data ? CostumeCategoryName(data->category) : "None"));
    if (takeOffCallback) {
        // The callback is moved out and the member cleared before the call. It therefore runs once
        // only, and if it installs a new callback, that one is not wiped afterwards.
        auto callback = std::move(takeOffCallback);
        takeOffCallback = nullptr;
        callback();
    }
    Show(equippedIcon, false);
}

void CostumeItem::OnClickButton() {
    if (onClick) onClick(*this);
}

// A row: a square picture (with its grade marks, set mark, count badge and overlays) over the part's
// name.
CostumeItem* CostumeItem::Build(GameObject* parent, float size) {
    const float nameHeight = 46;
    // Each tile stands in a holder of its own: the tiles of a row are pictures with names, not a row of
    // buttons whose labels line up.
    GameObject* holder = ub::Rect("CostumeItemHolder", parent, {0, 0}, {size, size + nameHeight});
    ub::Size(holder, size, size + nameHeight, 0, 0);
    Button* b = ub::Button("CostumeItem", holder, {0, 0}, {size, size + nameHeight}, UIStyle::ButtonKind::Normal);
    Place(b->gameObject(), {0, 0}, {1, 1});
    if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
    GameObject* root = b->gameObject();
    auto* item = root->AddComponent<CostumeItem>();
    item->button = Ref<Button>(b);
    const Ref<CostumeItem> self(item);
    b->onClick.AddListener([self] {
        if (self) self->OnClickButton();
    });
    const float pic = size / (size + nameHeight);  // the picture's share of the height, from the top
    item->rarityOutline = Ref<Image>(Frame(root, "rarityOutline", "panel.border", {1, 1, 1, 1}));
    GameObject* costume = ub::Rect("costume", root);
    Place(costume, {0, 1 - pic}, {1, 1}, {10, 10});
    item->costume = Ref<GameObject>(costume);
    item->costumeThumbnail = Ref<Image>(PlacedIcon(costume, "costumeThumbnail", {0.12f, 0.1f}, {0.88f, 0.86f}));
    item->intimacyGrade = Ref<Image>(PlacedIcon(root, "intimacyGrade", {0.02f, 1 - pic * 0.26f}, {0.26f, 1}));
    item->costumeGrade = Ref<Image>(PlacedIcon(root, "costumeGrade", {0.02f, 1 - pic}, {0.24f, 1 - pic * 0.76f}));
    item->setIcon = Ref<GameObject>(PlacedIcon(root, "setIcon", {0.76f, 1 - pic}, {0.98f, 1 - pic * 0.76f},
                                               "CostumeCategory.Set")->gameObject());
    GameObject* emptyGo = ub::Rect("empty", root);
    Place(emptyGo, {0, 1 - pic}, {1, 1}, {14, 14});
    PlacedIcon(emptyGo, "icon", {0.2f, 0.2f}, {0.8f, 0.8f}, "CostumeCategory.All")->set_color({1, 1, 1, 0.25f});
    item->empty = Ref<GameObject>(emptyGo);
    item->costumeName = Ref<Text>(NameUnderPicture(root, pic));
    Text* countText = nullptr;
    item->count = Ref<GameObject>(CountBadge(root, pic, countText)->gameObject());
    item->countText = Ref<Text>(countText);
    // The overlays over the picture.
    Image* doesNot = Frame(root, "doesNotHave", "panel.inner", {1, 1, 1, 0.55f});
    item->doesNotHave = Ref<GameObject>(doesNot->gameObject());
    PlacedIcon(doesNot->gameObject(), "icon", {0.55f, 0.45f}, {0.95f, 0.85f}, "Etc.gift");
    GameObject* already = PlacedIcon(root, "alreadyHave", {0.62f, 1 - pic}, {0.98f, 1 - pic * 0.64f}, "Etc.finishDailyQuest")->gameObject();
    item->alreadyHave = Ref<GameObject>(already);
    Image* lockPlate = ub::Image("locked", root, {0, 0}, {10, 10});
    lockPlate->set_sprite(UIStyle::Skin("panel.inner"));
    lockPlate->type = Image::Type::Sliced;
    lockPlate->set_color({0.1f, 0.1f, 0.15f, 0.72f});
    lockPlate->raycastTarget = false;
    Place(lockPlate->gameObject(), {0, 1 - pic * 0.55f}, {1, 1 - pic * 0.26f}, {6, 0});
    item->locked = Ref<GameObject>(lockPlate->gameObject());
    Text* lockText = PlacedLabel(lockPlate->gameObject(), "intimacyLockedText", "", 20, {0, 0}, {1, 1}, {4, 1});
    lockText->set_color(UIStyle::Palette("text.light"));
    item->intimacyLockedText = Ref<Text>(lockText);
    item->equippedIcon = Ref<GameObject>(
        PlacedIcon(root, "equippedIcon", {0.02f, 1 - pic * 0.5f}, {0.3f, 1 - pic * 0.22f}, "Etc.costume")->gameObject());
    item->selectedOutline = Ref<GameObject>(Frame(root, "selectedOutline", "panel.border", {1.0f, 0.75f, 0.1f, 1})->gameObject());
    GameObject* takeOffGo = ub::Rect("takeOff", root);
    Place(takeOffGo, {0, 0}, {1, 1});
    item->takeOff = Ref<GameObject>(takeOffGo);
    Text* dev = PlacedLabel(root, "isDev", "DEV", 18, {0.3f, 1 - pic * 0.2f}, {0.66f, 1});
    item->isDev = Ref<GameObject>(dev->gameObject());
    for (const Ref<GameObject>& go : {item->doesNotHave, item->alreadyHave, item->locked, item->takeOff, item->empty,
                                      item->count, item->setIcon, item->equippedIcon, item->selectedOutline, item->isDev})
        go->SetActive(false);
    return item;
}

// ---- the set row ------------------------------------------------------------------------------

void CostumeSetItem::Init(const CostumeSetItemData& setData) {
    // Only the address is kept, and UpdateUI() reads through it later, so the set data has to
    // outlive this row.
    set = &setData;
    if (setNameText) setNameText->set_text(Locale::Get("costume.set." + setData.setName));
    // CostumeItem::Build() puts each tile into a holder of its own. The holder is what must go;
    // destroying just the tile would leave an empty gap in the row.
    for (const Ref<CostumeItem>& part : setParts)
        if (part) DestroyImmediate(part->transform()->parent()->gameObject());
    setParts.clear();
    const auto all = CostumeData::Instance()->All();
    for (const CostumeSetPart& setPart : setData.parts) {
        // For a return only the parts this cat owns are listed, and without a cat none are.
        if (popupMode == DisplayMode::ReturnCostume && !(data && data->HaveCostume(setPart.costumeKey))) continue;
        auto row = std::find_if(all.begin(), all.end(), [&](const CostumePartData* p) { return p->name == setPart.costumeKey; });
        if (row == all.end()) {
            Log::Error("CostumeSetItem Oninit(): CostumePartData not found: " + setPart.costumeKey);
            return;
        }
        CostumeItem* item = CostumeItem::Build(setPartTemplateParent.get(), 150);
        // The cat and the mode go in before Init(), which refuses to run without a mode and works
        // out the look from both.
        item->SetCatData(data);
        item->SetMode(popupMode);
        item->SetItemMode(true);
        item->Init(*row);
        // The handler is looked up when the click comes, so onClickPartItem may be set or replaced
        // after the parts are built.
        const Ref<CostumeSetItem> self(this);
        item->onClick = [self](CostumeItem& clicked) {
            if (self && self->onClickPartItem) self->onClickPartItem(clicked);
        };
        // Has to follow Init(), which turns the mark on again. Inside a set row every tile belongs
        // to the set, so the mark would say nothing.
        item->ShowSetIcon(false);
        if (costume) {
            // Starts from unmarked and marks the tile if any slot of the costume holds this part's
            // key. Also after Init(), which clears the mark.
            item->ShowEquipped(false);
            for (const auto& [category, key] : costume->equippedCostumeMap)
                if (key == (*row)->name) item->ShowEquipped(true);
        }
        setParts.emplace_back(item);
    }
    UpdateUI();
}

// Counts by subtraction: the set's parts less the keys the cat lacks. With four different parts of
// which one is missing, the result is 3 and the text reads "3 / 4". Without a cat every key is
// missing.
int CostumeSetItem::GetCatOwnedSetItemCount() const {
    if (!set) return 0;
    std::set<std::string> missing;
    for (const CostumeSetPart& p : set->parts)
        if (!data || !data->HaveCostume(p.costumeKey)) missing.insert(p.costumeKey);
    return static_cast<int>(set->parts.size()) - static_cast<int>(missing.size());
}

void CostumeSetItem::UpdateUI() {
    if (!setPartCountText) return;
    // How many parts are owned means nothing without a cat, so the count is hidden rather than
    // shown as 0.
    if (!data) {
        setPartCountText->gameObject()->SetActive(false);
        return;
    }
    setPartCountText->gameObject()->SetActive(true);
    setPartCountText->set_text(Format("{0} / {1}", GetCatOwnedSetItemCount(), set ? set->parts.size() : 0));
}

CostumeSetItem* CostumeSetItem::Build(GameObject* parent) {
    Image* plate = ub::Plate(parent, "CostumeSetItem", 230, true);
    auto* row = plate->gameObject()->AddComponent<CostumeSetItem>();
    GameObject* head = ub::Row(plate->gameObject(), "Head", 48);
    row->setNameText = Ref<Text>(ub::SizedLabel(head, "setNameText", "", 30, 46));
    row->setPartCountText = Ref<Text>(ub::SizedLabel(head, "setPartCountText", "", 30, 46, 130, 0, TextAnchor::MiddleRight));
    // High enough for tiles of size 150 with their name strip of 46.
    GameObject* parts = ub::Row(plate->gameObject(), "setPartTemplateParent", 196, 10);
    row->setPartTemplateParent = Ref<GameObject>(parts);
    return row;
}

// ---- the slot ---------------------------------------------------------------------------------

void CostumeSlot::Init(CatCostumePopup* window, CostumeCategory slotCategory) {
    popup = Ref<CatCostumePopup>(window);
    category = slotCategory;
    const std::string name = CostumeCategoryName(slotCategory);
    if (categoryText) categoryText->set_text(Locale::Get("costume.category." + name));
    if (categoryImage) categoryImage->set_sprite(UIStyle::Icon("CostumeCategory." + name));
    if (takeOffText) takeOffText->set_text(Locale::Get("costume.takeoff"));
    // A slot starts out empty and disarmed. What is really worn comes in later through Refresh()
    // or Equip().
    Show(notEquipped, true);
    Show(equipped, false);
    ShowOutLine(false);
    if (cancelTakeOffButton) cancelTakeOffButton->gameObject()->SetActive(false);
    SetTakeOffButton(false);
}

void CostumeSlot::ShowOutLine(bool shown) { Show(selectedOutline, shown); }

// Changes the button and the flag together. TakeOff() reads the flag to tell the arming tap from
// the confirming one.
void CostumeSlot::SetTakeOffButton(bool shown) {
    Show(takeOffButtonObject, shown);
    takeOffReady = shown;
}

void CostumeSlot::Equip(const CostumePartData* part) {
    data = part;
    if (costumeThumbnail && part) costumeThumbnail->set_sprite(UIStyle::Icon(part->Thumbnail()));
    // The empty picture is left active: the worn panel covers the category's icon, while the
    // category's name stays visible in the strip below.
    Show(equipped, true);
    SetTakeOffButton(false);
}

void CostumeSlot::Clear() {
    Show(takeOffButtonObject, false);
    Show(equipped, false);
    Show(notEquipped, true);
}

// Takes the state from the popup's costume and not from the slot's own memory, so it corrects the
// slot after any change made elsewhere. None and All are not wearable places and are left alone;
// without a popup or a costume the slot shows as empty.
void CostumeSlot::Refresh() {
    if (category == CostumeCategory::None || category == CostumeCategory::All) return;
    CatCostume* costume = popup ? popup->costume.get() : nullptr;
    if (costume && costume->IsEquipped(category)) {
        // The catalogue is searched only when the worn key differs from the one already held.
        if (!data || data->name != costume->GetEquippedCostumeKey(category))
            data = CostumeData::Instance()->Find(costume->GetEquippedCostumeKey(category));
        if (costumeThumbnail && data) costumeThumbnail->set_sprite(UIStyle::Icon(data->Thumbnail()));
        Show(equipped, true);
        SetTakeOffButton(false);
    } else {
        data = nullptr;
        Show(equipped, false);
        Clear();
    }
}

// Answers from what the slot shows, not from the costume itself, so it is only as fresh as the
// last Refresh(), Equip() or Clear().
bool CostumeSlot::IsEquipped() const { return equipped && equipped->activeSelf(); }

// Returns true only when the part has really come off. The first call arms the slot and returns
// false, the second does the work, and an empty slot returns false without being armed.
bool CostumeSlot::TakeOff() {
    Log::Warning(std::string("TakeOff: ") + CostumeCategoryName(category));
    CatCostume* costume = popup ? popup->costume.get() : nullptr;
    if (!costume || !costume->IsEquipped(category)) return false;
    if (takeOffReady) {
        Log::Warning("takeOffReady true => takeoff");
        SetTakeOffButton(false);
        if (cancelTakeOffButton) {
            cancelTakeOffButton->onClick.RemoveAllListeners();
            cancelTakeOffButton->gameObject()->SetActive(false);
        }
        // Runs while data still holds the part, which is forgotten just after. Unlike the callback
        // of a part row it is kept, so it serves the next removal too.
        if (takeOffCallback) takeOffCallback();
        data = nullptr;
        Show(equipped, false);
        Clear();
        return true;
    }
    // Disarms every slot under the same parent, so that at most one waits for a second tap. This
    // slot is among them, which is why it is armed only after the loop.
    if (Transform* parent = transform()->parent())
        for (Transform* sibling : parent->children())
            if (auto* other = sibling->gameObject()->GetComponent<CostumeSlot>()) other->SetTakeOffButton(false);
    Log::Warning("takeOffReady false => true");
    SetTakeOffButton(true);
    if (cancelTakeOffButton) {
        // Each arming adds a listener, so the old ones go first; otherwise one cancel would run
        // several times over.
        cancelTakeOffButton->onClick.RemoveAllListeners();
        const Ref<CostumeSlot> self(this);
        cancelTakeOffButton->onClick.AddListener([self] {
            if (!self) return;
            self->SetTakeOffButton(false);
            if (self->cancelTakeOffButton) self->cancelTakeOffButton->gameObject()->SetActive(false);
            Log::Warning(std::string("Cancel take off: ") + CostumeCategoryName(self->category));
            // The cancel button lies on the take-off button, whose taps lead to OnTap() and would
            // arm the slot again. Holding touches back keeps the cancel from being undone straight
            // away.
            TouchBlock::PreventTouchUntil(10);
        });
        cancelTakeOffButton->gameObject()->SetActive(true);
    }
    return false;
}

// Skips both the arming step and the check that something is worn: the callback runs on every
// call, so the caller decides when that is right.
void CostumeSlot::TakeOffImmediate() {
    Log::Warning("CostumeSlot TakeOffImmediate");
    SetTakeOffButton(false);
    if (takeOffCallback) takeOffCallback();
    data = nullptr;
    Show(equipped, false);
    Clear();
}

void CostumeSlot::OnTap() {
    Log::Warning(std::string("takeOffReady: ") + (takeOffReady ? "True" : "False"));
    if (popup) popup->Refresh(category);
    // The other slots are refreshed only after a real removal; a tap that just arms the slot
    // leaves them as they are.
    if (TakeOff() && popup) popup->RefreshCostumeSlots();
}

// A slot: the slot's picture and name when empty, the worn part's picture over it when filled; an
// armed slot shows its take-off button and a small cancel button.
CostumeSlot* CostumeSlot::Build(GameObject* parent) {
    const float w = 150, h = 176;
    Button* b = ub::Button("CostumeSlot", parent, {0, 0}, {w, h}, UIStyle::ButtonKind::Normal);
    if (Text* label = ub::LabelOf(b)) DestroyImmediate(label->gameObject());
    ub::Size(b->gameObject(), w, h, 0, 0);
    GameObject* root = b->gameObject();
    auto* slot = root->AddComponent<CostumeSlot>();
    slot->button = Ref<Button>(b);
    const Ref<CostumeSlot> self(slot);
    b->onClick.AddListener([self] {
        if (self) self->OnTap();
    });
    GameObject* empty = ub::Rect("notEquipped", root);
    Place(empty, {0, 0}, {1, 1});
    slot->categoryImage = Ref<Image>(PlacedIcon(empty, "categoryImage", {0.22f, 0.4f}, {0.78f, 0.9f}));
    // Faded, so an empty slot is not mistaken for a worn part.
    slot->categoryImage->set_color({1, 1, 1, 0.45f});
    slot->categoryText = Ref<Text>(PlacedLabel(empty, "categoryText", "", 20, {0, 0}, {1, 0.34f}, {10, 4}));
    slot->notEquipped = Ref<GameObject>(empty);
    Image* worn = ub::Image("equipped", root, {0, 0}, {10, 10});
    worn->set_sprite(UIStyle::Skin("panel.inner"));
    worn->type = Image::Type::Sliced;
    worn->raycastTarget = false;
    // Starts at 0.36 of the height, just above the strip that ends at 0.34 and holds the
    // category's name or the take-off button.
    Place(worn->gameObject(), {0, 0.36f}, {1, 1}, {8, 8});
    slot->costumeThumbnail = Ref<Image>(PlacedIcon(worn->gameObject(), "costumeThumbnail", {0.1f, 0.08f}, {0.9f, 0.92f}));
    slot->equipped = Ref<GameObject>(worn->gameObject());
    slot->selectedOutline = Ref<GameObject>(Frame(root, "selectedOutline", "panel.border", {1.0f, 0.75f, 0.1f, 1})->gameObject());
    // The take-off button covers the slot's name strip while the slot is armed.
    Button* takeOff = ub::Button("takeOffButton", root, {0, 0}, {w, 60}, UIStyle::ButtonKind::Yellow);
    if (Text* label = ub::LabelOf(takeOff)) DestroyImmediate(label->gameObject());
    // Of the slot's height of 176, 0.34 is about 60 units, before the inset of 4 on each side.
    Place(takeOff->gameObject(), {0, 0}, {1, 0.34f}, {4, 4});
    slot->takeOffButton = Ref<Button>(takeOff);
    slot->takeOffButtonObject = Ref<GameObject>(takeOff->gameObject());
    slot->takeOffText = Ref<Text>(PlacedLabel(takeOff->gameObject(), "takeOffText", "", 24, {0, 0}, {0.72f, 1}, {6, 2}));
    // The same handler as the slot's own button, so on an armed slot a tap on the picture confirms
    // the removal just as this button does.
    takeOff->onClick.AddListener([self] {
        if (self) self->OnTap();
    });
    Button* cancel = ub::Button("cancelTakeOffButton", takeOff->gameObject(), {0, 0}, {40, 40}, UIStyle::ButtonKind::Close, "X");
    if (Text* label = ub::LabelOf(cancel)) {
        label->resizeTextForBestFit = true;
        label->resizeTextMaxSize = 22;
        label->resizeTextMinSize = 12;
    }
    // Begins to the right of the take-off text, which ends at 0.72, so the two do not overlap.
    Place(cancel->gameObject(), {0.74f, 0.05f}, {0.98f, 0.95f});
    slot->cancelTakeOffButton = Ref<Button>(cancel);
    // Hidden here as well as in Init(), so that a slot without a category does not show its worn
    // panel or its buttons.
    slot->selectedOutline->SetActive(false);
    slot->equipped->SetActive(false);
    takeOff->gameObject()->SetActive(false);
    cancel->gameObject()->SetActive(false);
    return slot;
}

// ---- the bonus explanation --------------------------------------------------------------------

void CostumeBonusInfoPopup::OnShow() {
    // Set on each showing rather than while building, so the text is looked up anew every time the
    // window opens.
    if (costumeBonusLimitText) costumeBonusLimitText->set_text(Locale::Get("ui.costumeGoldBonusGrade.desc", 2.0f));
}

// Returns null when there is no popup manager or the popup could not be created. The template is
// registered first because the manager creates the popup by its path.
CostumeBonusInfoPopup* CostumeBonusInfoPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<CostumeBonusInfoPopup>(TemplatePath);
    if (popup) popup->Show();
    return popup;
}

namespace {
GameObject* BuildCostumeBonusInfoPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("CostumeBonusInfoPopup", panel, 820);
    auto* popup = root->AddComponent<CostumeBonusInfoPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::TitleRow(panel, title, close, Locale::Get("ui.popup.costumebonusinfo.title"));
    popup->closeButton = Ref<Button>(close);
    Text* text = ub::Label(panel, "costumeBonusLimitText", "", ub::Sizes::BodyText, TextAnchor::MiddleLeft);
    ub::Size(text->gameObject(), -1, 200);
    popup->costumeBonusLimitText = Ref<Text>(text);
    return root;
}
}  // namespace

void CostumeBonusInfoPopup::RegisterTemplates() {
    // Open() comes through here every time, so a template that is already known is not registered
    // again.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCostumeBonusInfoPopup);
}
