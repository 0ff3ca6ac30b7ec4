#include "facilities/cat_house_popup.h"

#include <algorithm>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "rules/upgrade_facility.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using ui_calls::SetShown;
using ui_calls::SetText;

// Special levels outside the table use its nearest end: with three entries, level 5 reads the
// entry at index 2 and level -1 the one at index 0. The empty table has to be answered first, as
// the upper bound would be -1, below the lower one, which std::clamp does not allow.
int RoomLimit(int specialLevel) {
    const auto& limits = GameData::Instance()->roomLimitPerSpecialLv;
    if (limits.empty()) return 0;
    return limits[static_cast<size_t>(std::clamp(specialLevel, 0, static_cast<int>(limits.size()) - 1))];
}

// With no save loaded this is index 0, the first island.
int IslandIndex() {
    const SaveData* save = PlayData::Data();
    return save ? save->currentIslandIndex : 0;
}

// The island row at the save's island index.
const IslandBaseData* IslandAtSaveIndex() {
    const auto& islands = GameData::Instance()->islands;
    const int i = IslandIndex();
    // An index past either end of the table gives null, so callers must test the result.
    return i >= 0 && i < static_cast<int>(islands.size()) ? &islands[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// ---- the cat house ---------------------------------------------------------------------------------

void CatHouseFacilityPopup::OnCreated() {
    FacilityBasePopup::OnCreated();
    // The listeners hold a Ref rather than `this`: if the popup is destroyed while a listener
    // remains, the Ref is false and the tap does nothing.
    Ref<CatHouseFacilityPopup> self(this);
    // One purchase per tap; no hold-to-repeat here.
    if (UpgradeButton_catRoom)
        UpgradeButton_catRoom->onClick.AddListener([self] {
            if (self) self->Upgrade();
        });
    if (UpgradeButton_expand)
        UpgradeButton_expand->onClick.AddListener([self] {
            if (self) self->UpgradeExpand();
        });
}

void CatHouseFacilityPopup::UpdateDisplay() {
    Facility* house = facility.get();
    if (!house || !house->data) return;
    const FacilityData& d = *house->data;
    const int s = d.specialLevel;
    // Level 1 is the house with no rooms yet, and each level after it adds one, so level 5 means 4
    // rooms.
    const int rooms = d.level - 1;
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    const SaveData* save = PlayData::Data();
    SetText(levelText, Format("Lv.{0}", d.level));
    SetText(facilityDescription, Locale::Get("facilityName." + d.key + ".desc"));
    SetText(houseCount, Numbers::Progress(rooms, RoomLimit(s)));
    SetText(catCount, std::to_string(save ? save->residentCatDatas.size() : 0));
    // With no facility manager to ask, all the rooms are counted as empty.
    SetText(emptyHouseCount, std::to_string(facilities ? facilities->EmptyCatHouseRoomCount() : rooms));
    // The cover and the price button follow this one test, so they cannot disagree. With a limit
    // of 4, level 4 (3 rooms) can still buy and level 5 (4 rooms) is locked.
    const bool roomLeft = rooms < RoomLimit(s);
    SetShown(UpgradeCatRoomLock, !roomLeft);
    SetPrice(UpgradeButton_catRoom.get(), d.UpgradeCost(), roomLeft);
    SetText(addRoomDelta, "+1");
    SetText(addRoomTitleText, Locale::Get("facilityUpgradePopup.upgradeList.title." + d.key));
    SetText(addRoomDescText, Locale::Get("facilityUpgradePopup.upgradeList.desc." + d.key));
    // Special level 2 is the last one, so the row goes away altogether and its lock and price need
    // no update. This test and CatHouseSpecialCap have to change together.
    if (s > 1) {
        SetShown(UpgradeList_expand, false);
        return;
    }
    SetShown(UpgradeList_expand, true);
    const auto& limits = GameData::Instance()->roomLimitPerSpecialLv;
    // Island 2 offers the first expansion, island 3 the second too.
    if (IslandIndex() >= 1 && s < IslandIndex()) {
        SetShown(expandLock, false);
        // The rooms the next expansion adds: limits of 4 and 9 show "5". At the table's last entry
        // RoomLimit clamps both calls to the same value, giving 0, and the test passed to SetPrice
        // below is false there as well.
        SetText(expandRoomDelta, std::to_string(RoomLimit(s + 1) - RoomLimit(s)));
        SetPrice(UpgradeButton_expand.get(), d.SpecialUpgradeCost(), s < static_cast<int>(limits.size()) - 1);
    } else {
        SetShown(expandLock, true);
        // The price is still handed over for a locked row, with the flag false.
        SetPrice(UpgradeButton_expand.get(), d.SpecialUpgradeCost(), false);
    }
}

void CatHouseFacilityPopup::Upgrade() {
    if (facility && Progress::CanUpgradeFacility()) facility->Upgrade();
}

namespace {
// The cat house extends twice at most: its special level goes up to 2.
constexpr int CatHouseSpecialCap = 2;
}  // namespace

// The level is raised first, and the house shows its expansion only when the rules report that it
// went up; at the cap nothing is shown.
void CatHouseFacilityPopup::UpgradeExpand() {
    Facility* house = facility.get();
    if (!house || !house->data) return;
    if (rules::RaiseSpecialLevel(house->data, CatHouseSpecialCap)) house->ShowCatHouseExpansion();
}

// ---- the ship --------------------------------------------------------------------------------------

void ShipFacilityPopup::OnCreated() {
    // No tap listener is added here: UpdateDisplay binds the ship's button afresh on each refresh.
    FacilityBasePopup::OnCreated();
}

void ShipFacilityPopup::UpdateDisplay() {
    Facility* ship = facility.get();
    if (!ship || !ship->data) return;
    const FacilityData& d = *ship->data;
    const auto [lo, hi] = d.NextMajorUpgradeLevel();
    // Progress is counted from the last major level, not from zero: between 10 and 25, level 16
    // fills 6 / 15 = 0.4 of the bar. Requiring hi > lo keeps the division from a zero or negative
    // span; when the test fails, the bar and its text keep their former values.
    if (d.level < hi && hi > lo) {
        if (levelBar)
            levelBar->set_fillAmount(static_cast<float>(d.level - lo) / static_cast<float>(hi - lo));
        SetText(levelBarText, Numbers::Progress(d.level - lo, hi - lo));
    }
    // The picture is that of the bonus still to come: at bonus level 1 it is the one ending in
    // "Lv2".
    if (d.CurrentBonusLevel() < d.MaxBonusLevel()) {
        if (bonusThumbnail)
            bonusThumbnail->set_sprite(
                ImageData::Get(Format("FacilityBonus.{0}Lv{1}", d.key, d.CurrentBonusLevel() + 1)));
    } else {
        SetShown(levelBonusObject, false);
        // The bar's parent is its background, which also holds the text, so switching off the
        // parent removes all three together.
        if (levelBar && levelBar->transform()->parent())
            levelBar->transform()->parent()->gameObject()->SetActive(false);
    }
    const IslandBaseData* island = IslandAtSaveIndex();
    // The goal in this text comes from the row at the save's island index, and 0 stands in when
    // there is no such row. The lock below asks FacilityManager for the current island instead.
    SetText(shipFacilitypopupText,
            Locale::Get("ui.shipFacilitypopup.desc", std::to_string(island ? island->moveNextIslandLv : 0)));
    SetText(levelText, Format("Lv.{0}", d.level));
    SetText(facilityDescription, Locale::Get("facilityName." + d.key + ".desc"));
    const IslandBaseData* current = FacilityManager::CurrentIslandData();
    // The goal level itself is already locked: with a goal of 50, level 49 can still buy and level
    // 50 cannot. With no current island there is no goal and the ship is not held back.
    const bool atGoal = current && d.level >= current->moveNextIslandLv;
    SetPrice(UpgradeButtonMain.get(), d.UpgradeCost(), !atGoal);
    SetShown(lockUpgradeMain, atGoal);
    if (UpgradeButtonMain) {
        // UpdateDisplay can run many times on one window; without this clearing, each refresh
        // would add a listener and one tap would buy several levels. It also drops any listener
        // added to this button elsewhere.
        UpgradeButtonMain->onClick.RemoveAllListeners();
        if (!atGoal) {
            Ref<ShipFacilityPopup> self(this);
            UpgradeButtonMain->onClick.AddListener([self] {
                if (self) self->Upgrade();
            });
        }
    }
}

void ShipFacilityPopup::Upgrade() {
    Facility* ship = facility.get();
    if (!ship || !ship->data || !Progress::CanUpgradeFacility()) return;
    // The ship stops at the level the island asks before the move.
    const IslandBaseData* current = FacilityManager::CurrentIslandData();
    if (current && ship->data->level >= current->moveNextIslandLv) return;
    ship->Upgrade();
}

// ---- templates ---------------------------------------------------------------------------------------
// Both windows are columns of rows laid out by groups: every text takes the room its row leaves and
// shrinks (best fit) before it would overflow, so long names and descriptions fit in every language.

namespace {

// Makes a text whose 100 by 60 size is just a start: the layout group around it, or Overlay, sets
// the final one. The style is applied before the size and alignment so that the arguments given
// here win over it.
Text* Label(GameObject* parent, const std::string& name, int fontSize, const std::string& text = {},
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* t = ub::Text(name, parent, {0, 0}, {100, 60}, text);
    UIStyle::Body(t);
    t->fontSize = fontSize;
    t->alignment = alignment;
    // Labels lie on rows and covers, so they must not catch taps meant for what is beneath them.
    t->raycastTarget = false;
    return t;
}

// Makes an empty layout group, horizontal or vertical by the template argument. The group sets its
// children's width and height itself, so a child's size has to come from its layout values
// (ub::LayoutSize) and not from its rectangle.
template <class Group>
GameObject* Box(const std::string& name, GameObject* parent, float spacing, TextAnchor alignment,
                bool expandWidth) {
    GameObject* go = ub::Rect(name, parent, {0, 0}, {100, 100});
    auto* g = go->AddComponent<Group>();
    g->spacing = spacing;
    g->childAlignment = alignment;
    g->childControlWidth = g->childControlHeight = true;
    g->childForceExpandWidth = expandWidth;
    g->childForceExpandHeight = false;
    return go;
}

// Stretches a child over its parent, less a margin, out of the parent's layout.
void Overlay(GameObject* go, float margin) {
    // Without this the parent's group would give the child a place of its own in the row instead
    // of letting it cover the others.
    go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors on the parent's corners, the size is relative to the parent: a margin of 24
    // in a parent 880 wide gives 880 - 48 = 832.
    rt->set_sizeDelta({-2 * margin, -2 * margin});
    rt->set_anchoredPosition({0, 0});
}

// The panel and the header every facility window of this kind has: picture, name, level and close
// on one row, the description under them; answers the panel, whose column the rows join.
template <class T>
GameObject* BuildHeader(const std::string& name, T*& popup) {
    // T is deduced from the caller's popup pointer, which is filled in here. It must be a
    // component with the members facilityThumbnail, nameText, levelText, closeButton and
    // facilityDescription.
    GameObject* root = ub::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    popup = root->AddComponent<T>();
    Image* panel = ub::Image("Window", root, {0, -200}, {980, 900});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    auto* column = window->AddComponent<VerticalLayoutGroup>();
    column->padding = {40, 40, 32, 40};
    column->spacing = 20;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    // The window's height follows its rows, so the 900 above is only a starting value, and hiding
    // a row, such as the expansion at special level 2, makes the window shorter.
    window->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    GameObject* header = Box<HorizontalLayoutGroup>("Header", window, 20, TextAnchor::UpperLeft, false);
    Image* thumb = ub::Image("facilityThumbnail", header, {0, 0}, {170, 170});
    thumb->preserveAspect = true;
    thumb->raycastTarget = false;
    ub::LayoutSize(thumb->gameObject(), 170, 170);
    popup->facilityThumbnail = Ref<Image>(thumb);
    GameObject* info = Box<VerticalLayoutGroup>("Info", header, 6, TextAnchor::UpperLeft, true);
    // The picture keeps its 170 and this column takes what is left of the row: 980 less 80 of
    // padding, 170 and 20 of spacing leaves 710.
    ub::LayoutSize(info, -1, -1, 1);
    GameObject* titleRow = Box<HorizontalLayoutGroup>("TitleRow", info, 12, TextAnchor::MiddleLeft, false);
    Text* title = ub::Text("nameText", titleRow, {0, 0}, {400, 96});
    UIStyle::Title(title);
    title->alignment = TextAnchor::MiddleLeft;
    ub::LayoutSize(title->gameObject(), -1, 96, 1);
    // Lets a long name be squeezed instead of pushing the level and the close button out of the
    // row. The LayoutElement is there only because LayoutSize ran just before.
    title->gameObject()->GetComponent<LayoutElement>()->set_minWidth(0);
    popup->nameText = Ref<Text>(title);
    Text* level = Label(titleRow, "levelText", 40, {}, TextAnchor::MiddleRight);
    ub::LayoutSize(level->gameObject(), 150, 96);
    popup->levelText = Ref<Text>(level);
    Button* close = ub::Button("CloseButton", titleRow, {0, 0}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    ub::LayoutSize(close->gameObject(), 96, 96);
    popup->closeButton = close;
    Text* desc = Label(info, "facilityDescription", 30, {}, TextAnchor::UpperLeft);
    desc->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    ub::LayoutSize(desc->gameObject(), -1, 110);
    popup->facilityDescription = Ref<Text>(desc);
    return window;
}

// An upgrade row: caption and description, the delta, and a price button; answers the row. Its
// cover (shown while the row is locked) lies over the whole row with its message.
GameObject* UpgradeRow(GameObject* window, const std::string& name, Ref<Button>& button, Ref<Text>* title,
                       Ref<Text>* desc, Ref<Text>* delta, Ref<GameObject>& lock, const std::string& lockName,
                       const std::string& lockKey) {
    // The title, desc and delta pointers may be null: the label is still made and keeps its space,
    // but the caller gets no ref to fill it with. The button and lock refs are always set.
    Image* back = ub::Image(name, window, {0, 0}, {880, 190});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();
    auto* line = row->AddComponent<HorizontalLayoutGroup>();
    line->padding = {24, 24, 16, 16};
    line->spacing = 16;
    line->childAlignment = TextAnchor::MiddleLeft;
    line->childControlWidth = line->childControlHeight = true;
    line->childForceExpandWidth = line->childForceExpandHeight = false;
    ub::LayoutSize(row, -1, 190);
    GameObject* texts = Box<VerticalLayoutGroup>("texts", row, 4, TextAnchor::MiddleLeft, true);
    // The texts get the width the fixed parts leave: in a row 900 wide, 900 less 48 of padding, 32
    // of spacing, 110 for the delta and 220 for the button is 490.
    ub::LayoutSize(texts, -1, -1, 1);
    texts->GetComponent<LayoutElement>()->set_minWidth(0);
    Text* t = Label(texts, "title", 36, {}, TextAnchor::MiddleLeft);
    ub::LayoutSize(t->gameObject(), -1, 60);
    if (title) *title = Ref<Text>(t);
    Text* d = Label(texts, "desc", 28, {}, TextAnchor::UpperLeft);
    ub::LayoutSize(d->gameObject(), -1, 84);
    if (desc) *desc = Ref<Text>(d);
    Text* plus = Label(row, "delta", 40);
    ub::LayoutSize(plus->gameObject(), 110, 80);
    if (delta) *delta = Ref<Text>(plus);
    Button* buy = ub::Button("UpgradeButton", row, {0, 0}, {220, 110}, UIStyle::ButtonKind::Green, "0");
    ub::LayoutSize(buy->gameObject(), 220, 110);
    button = Ref<Button>(buy);
    // Made after the other children so that it is drawn over them.
    Image* cover = ub::Image(lockName, row, {0, 0}, {880, 190});
    cover->set_color(UIStyle::Palette("cover"));
    Overlay(cover->gameObject(), 0);
    Text* message = Label(cover->gameObject(), "lockText", 34, Locale::Get(lockKey));
    message->set_color(UIStyle::Palette("text.light"));
    // Beside the covered price button, not over it.
    Overlay(message->gameObject(), 24);
    // Overlay has just set an even margin, so these two lines must follow it. Taking 284 off the
    // width and moving the centre by (24 - 260) / 2 = -118 leaves 24 free on the left and 260 on
    // the right, enough for the 220 wide button and its 24 of padding.
    ub::RectOf(message->gameObject())->set_sizeDelta({-(24 + 260), -24});
    ub::RectOf(message->gameObject())->set_anchoredPosition({(24 - 260) * 0.5f, 0});
    // The cover stays as built here; the popup's UpdateDisplay decides whether it shows.
    lock = Ref<GameObject>(cover->gameObject());
    return row;
}

// The cat house's three counts, each a caption over its value.
void BuildHouseCounts(CatHouseFacilityPopup* popup, GameObject* window) {
    GameObject* counts = Box<HorizontalLayoutGroup>("Counts", window, 16, TextAnchor::MiddleCenter, true);
    // The three arrays are read by the same index, so a new count needs an entry at the same place
    // in each, and a higher loop bound.
    const char* captions[] = {"ui.popup.catHouse.rooms", "ui.popup.catHouse.cats", "ui.popup.catHouse.empty"};
    Ref<Text>* values[] = {&popup->houseCount, &popup->catCount, &popup->emptyHouseCount};
    const char* names[] = {"houseCount", "catCount", "emptyHouseCount"};
    for (int i = 0; i < 3; ++i) {
        GameObject* cell = Box<VerticalLayoutGroup>(std::string(names[i]) + "Cell", counts, 2,
                                                    TextAnchor::MiddleCenter, true);
        ub::LayoutSize(cell, -1, -1, 1);
        cell->GetComponent<LayoutElement>()->set_minWidth(0);
        Text* caption = Label(cell, std::string(names[i]) + "Caption", 30, Locale::Get(captions[i]));
        ub::LayoutSize(caption->gameObject(), -1, 50);
        Text* value = Label(cell, names[i], 44);
        ub::LayoutSize(value->gameObject(), -1, 60);
        *values[i] = Ref<Text>(value);
    }
}

GameObject* BuildCatHousePopup() {
    BuildScope scope;
    CatHouseFacilityPopup* popup = nullptr;
    GameObject* window = BuildHeader("CatHouseFacilityPopup", popup);
    BuildHouseCounts(popup, window);
    Ref<Button> room, expand;
    Ref<GameObject> roomLock, expandLock;
    Ref<Text> expandDelta;
    popup->UpgradeList_catRoom = Ref<GameObject>(
        UpgradeRow(window, "UpgradeList_catRoom", room, &popup->addRoomTitleText, &popup->addRoomDescText,
                   &popup->addRoomDelta, roomLock, "UpgradeCatRoomLock", "ui.popup.catHouse.full"));
    Ref<Text> expandTitle, expandDesc;
    popup->UpgradeList_expand =
        Ref<GameObject>(UpgradeRow(window, "UpgradeList_expand", expand, &expandTitle, &expandDesc,
                                   &expandDelta, expandLock, "expandLock", "ui.popup.catHouse.expand.lock"));
    // The expansion's title and description are set once, here, because UpdateDisplay does not
    // write them; the room row's texts are filled on each refresh.
    expandTitle->set_text(Locale::Get("ui.popup.catHouse.expand.title"));
    expandDesc->set_text(Locale::Get("ui.popup.catHouse.expand.desc"));
    // UpgradeRow gives its button the same name in each row, so the two in this window are renamed
    // to tell them apart.
    room->gameObject()->set_name("UpgradeButton_catRoom");
    expand->gameObject()->set_name("UpgradeButton_expand");
    popup->UpgradeButton_catRoom = room;
    popup->UpgradeButton_expand = expand;
    popup->UpgradeCatRoomLock = roomLock;
    popup->expandLock = expandLock;
    popup->expandRoomDelta = expandDelta;
    return popup->gameObject();
}

// The ship's progress to its next bonus: the bonus picture beside the level bar.
void BuildShipProgress(ShipFacilityPopup* popup, GameObject* window) {
    GameObject* progress = Box<HorizontalLayoutGroup>("Progress", window, 20, TextAnchor::MiddleLeft, false);
    GameObject* bonus = ub::Rect("levelBonusObject", progress, {0, 0}, {130, 130});
    ub::LayoutSize(bonus, 130, 130);
    Image* bonusImage = ub::Image("bonusThumbnail", bonus, {0, 0}, {120, 120});
    bonusImage->preserveAspect = true;
    bonusImage->raycastTarget = false;
    popup->bonusThumbnail = Ref<Image>(bonusImage);
    popup->levelBonusObject = Ref<GameObject>(bonus);
    Image* barBack = ub::Image("levelBarBack", progress, {0, 0}, {560, 48});
    barBack->set_sprite(UIStyle::Skin("bar.back"));
    // The bar takes the width left beside the bonus picture; its fill and text are overlays and
    // follow this size.
    ub::LayoutSize(barBack->gameObject(), -1, 48, 1);
    Image* bar = ub::Image("levelBar", barBack->gameObject(), {0, 0}, {560, 48});
    Overlay(bar->gameObject(), 0);
    bar->set_sprite(UIStyle::Skin("bar.fill"));
    // The fill amount set by UpdateDisplay takes effect only on an image of the filled type.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    popup->levelBar = Ref<Image>(bar);
    Text* barText = Label(barBack->gameObject(), "levelBarText", 28);
    Overlay(barText->gameObject(), 2);
    barText->set_color(UIStyle::Palette("text.light"));
    popup->levelBarText = Ref<Text>(barText);
}

GameObject* BuildShipPopup() {
    BuildScope scope;
    ShipFacilityPopup* popup = nullptr;
    GameObject* window = BuildHeader("ShipFacilityPopup", popup);
    BuildShipProgress(popup, window);
    Text* goal = Label(window, "shipFacilitypopupText", 32);
    goal->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    ub::LayoutSize(goal->gameObject(), -1, 90);
    popup->shipFacilitypopupText = Ref<Text>(goal);
    Ref<Button> main;
    Ref<GameObject> lock;
    Ref<Text> title;
    // The ship's row has no description or delta, so null is passed for both and those labels stay
    // blank.
    popup->UpgradeListMain =
        Ref<GameObject>(UpgradeRow(window, "UpgradeListMain", main, &title, nullptr, nullptr, lock,
                                   "lockUpgradeMain", "ui.popup.ship.goal"));
    title->set_text(Locale::Get("ui.popup.upgrade"));
    main->gameObject()->set_name("UpgradeButtonMain");
    popup->UpgradeButtonMain = main;
    popup->lockUpgradeMain = lock;
    return popup->gameObject();
}

}  // namespace

// Registers the builder functions, not finished windows. The Exists tests make a repeated call
// harmless and leave a template already present at either path in place.
void RegisterCatHouseAndShipTemplates() {
    if (!Resources::Exists(CatHouseFacilityPopup::TemplatePath))
        Resources::RegisterTemplate(CatHouseFacilityPopup::TemplatePath, BuildCatHousePopup);
    if (!Resources::Exists(ShipFacilityPopup::TemplatePath))
        Resources::RegisterTemplate(ShipFacilityPopup::TemplatePath, BuildShipPopup);
}
