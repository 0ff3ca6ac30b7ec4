#include "facilities/cat_house_popup.h"

#include <algorithm>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->set_text(value);
}

int RoomLimit(int specialLevel) {
    const auto& limits = GameData::Instance()->roomLimitPerSpecialLv;
    if (limits.empty()) return 0;
    return limits[static_cast<size_t>(std::clamp(specialLevel, 0, static_cast<int>(limits.size()) - 1))];
}

int IslandIndex() {
    const SaveData* save = PlayData::Data();
    return save ? save->currentIslandIndex : 0;
}

// The island row at the save's island index.
const IslandBaseData* IslandAtSaveIndex() {
    const auto& islands = GameData::Instance()->islands;
    const int i = IslandIndex();
    return i >= 0 && i < static_cast<int>(islands.size()) ? &islands[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// ---- the cat house ---------------------------------------------------------------------------------

void CatHouseFacilityPopup::OnCreated() {
    FacilityBasePopup::OnCreated();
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
    const int rooms = d.level - 1;
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    const SaveData* save = PlayData::Data();
    SetText(levelText, Format("Lv.{0}", d.level));
    SetText(facilityDescription, Locale::Get("facilityName." + d.key + ".desc"));
    SetText(houseCount, Format("{0}/ {1}", rooms, RoomLimit(s)));
    SetText(catCount, std::to_string(save ? save->residentCatDatas.size() : 0));
    SetText(emptyHouseCount, std::to_string(facilities ? facilities->EmptyCatHouseRoomCount() : rooms));
    const bool roomLeft = rooms < RoomLimit(s);
    SetShown(UpgradeCatRoomLock, !roomLeft);
    SetPrice(UpgradeButton_catRoom.get(), d.UpgradeCost(), roomLeft);
    SetText(addRoomDelta, "+1");
    SetText(addRoomTitleText, Locale::Get("facilityUpgradePopup.upgradeList.title." + d.key));
    SetText(addRoomDescText, Locale::Get("facilityUpgradePopup.upgradeList.desc." + d.key));
    if (s > 1) {
        SetShown(UpgradeList_expand, false);
        return;
    }
    SetShown(UpgradeList_expand, true);
    const auto& limits = GameData::Instance()->roomLimitPerSpecialLv;
    // Island 2 offers the first expansion, island 3 the second too.
    if (IslandIndex() >= 1 && s < IslandIndex()) {
        SetShown(expandLock, false);
        SetText(expandRoomDelta, std::to_string(RoomLimit(s + 1) - RoomLimit(s)));
        SetPrice(UpgradeButton_expand.get(), d.SpecialUpgradeCost(), s < static_cast<int>(limits.size()) - 1);
    } else {
        SetShown(expandLock, true);
        SetPrice(UpgradeButton_expand.get(), d.SpecialUpgradeCost(), false);
    }
}

void CatHouseFacilityPopup::Upgrade() {
    if (facility && PlayData::CanUpgradeFacility()) facility->Upgrade();
}

void CatHouseFacilityPopup::UpgradeExpand() {
    Facility* house = facility.get();
    if (!house || !house->data || house->data->specialLevel > 1) return;
    if (PlayData::AddGold(-house->data->SpecialUpgradeCost())) house->UpgradeSpecialLevel_catHouseExpand();
}

// ---- the ship --------------------------------------------------------------------------------------

void ShipFacilityPopup::OnCreated() {
    FacilityBasePopup::OnCreated();
}

void ShipFacilityPopup::UpdateDisplay() {
    Facility* ship = facility.get();
    if (!ship || !ship->data) return;
    const FacilityData& d = *ship->data;
    const auto [lo, hi] = d.NextMajorUpgradeLevel();
    if (d.level < hi && hi > lo) {
        if (levelBar)
            levelBar->set_fillAmount(static_cast<float>(d.level - lo) / static_cast<float>(hi - lo));
        SetText(levelBarText, Format("{0}/{1}", d.level - lo, hi - lo));
    }
    if (d.CurrentBonusLevel() < d.MaxBonusLevel()) {
        if (bonusThumbnail)
            bonusThumbnail->set_sprite(
                ImageData::Get(Format("FacilityBonus.{0}Lv{1}", d.key, d.CurrentBonusLevel() + 1)));
    } else {
        SetShown(levelBonusObject, false);
        if (levelBar && levelBar->transform()->parent())
            levelBar->transform()->parent()->gameObject()->SetActive(false);
    }
    const IslandBaseData* island = IslandAtSaveIndex();
    SetText(shipFacilitypopupText,
            Locale::Get("ui.shipFacilitypopup.desc", std::to_string(island ? island->moveNextIslandLv : 0)));
    SetText(levelText, Format("Lv.{0}", d.level));
    SetText(facilityDescription, Locale::Get("facilityName." + d.key + ".desc"));
    const IslandBaseData* current = FacilityManager::CurrentIslandData();
    const bool atGoal = current && d.level >= current->moveNextIslandLv;
    SetPrice(UpgradeButtonMain.get(), d.UpgradeCost(), !atGoal);
    SetShown(lockUpgradeMain, atGoal);
    if (UpgradeButtonMain) {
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
    if (!ship || !ship->data || !PlayData::CanUpgradeFacility()) return;
    // The ship stops at the level the island asks before the move.
    const IslandBaseData* current = FacilityManager::CurrentIslandData();
    if (current && ship->data->level >= current->moveNextIslandLv) return;
    ship->Upgrade();
}

// ---- templates ---------------------------------------------------------------------------------------

namespace {

Text* Label(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int fontSize,
            const std::string& text = {}) {
    Text* t = ub::Text(name, parent, pos, size, text);
    t->fontSize = fontSize;
    t->raycastTarget = false;
    UIStyle::Body(t);
    t->fontSize = fontSize;
    return t;
}

// The header every facility window of this kind has; answers the panel.
template <class T>
GameObject* BuildHeader(const std::string& name, T*& popup, float height) {
    GameObject* root = ub::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    popup = root->AddComponent<T>();
    Image* panel = ub::Image("Window", root, {0, -200}, {980, height});
    UIStyle::Panel(panel);
    GameObject* window = panel->gameObject();
    const float top = height * 0.5f;
    Image* thumb = ub::Image("facilityThumbnail", window, {-340, top - 130}, {180, 180});
    thumb->raycastTarget = false;
    popup->facilityThumbnail = Ref<Image>(thumb);
    Text* title = ub::Text("nameText", window, {60, top - 90}, {440, 90});
    UIStyle::Title(title);
    title->alignment = TextAnchor::MiddleLeft;
    popup->nameText = Ref<Text>(title);
    // Clear of the close button in the corner.
    popup->levelText = Ref<Text>(Label(window, "levelText", {335, top - 110}, {100, 70}, 40));
    Text* desc = Label(window, "facilityDescription", {90, top - 190}, {640, 100}, 30);
    desc->alignment = TextAnchor::UpperLeft;
    desc->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    popup->facilityDescription = Ref<Text>(desc);
    popup->closeButton =
        ub::Button("CloseButton", window, {440, top - 30}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    return window;
}

// An upgrade row: caption, description, delta and a price button; answers the row.
GameObject* UpgradeRow(GameObject* window, const std::string& name, float y, Ref<Button>& button,
                       Ref<Text>* title, Ref<Text>* desc, Ref<Text>* delta, Ref<GameObject>& lock,
                       const std::string& lockName, const std::string& lockKey) {
    Image* back = ub::Image(name, window, {0, y}, {880, 200});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();
    Text* t = Label(row, "title", {-150, 45}, {520, 60}, 36);
    t->alignment = TextAnchor::MiddleLeft;
    if (title) *title = Ref<Text>(t);
    Text* d = Label(row, "desc", {-150, -25}, {520, 60}, 28);
    d->alignment = TextAnchor::MiddleLeft;
    if (desc) *desc = Ref<Text>(d);
    Text* plus = Label(row, "delta", {160, 0}, {120, 80}, 40);
    if (delta) *delta = Ref<Text>(plus);
    Button* buy = ub::Button("UpgradeButton", row, {320, 0}, {200, 110}, UIStyle::ButtonKind::Green, "0");
    button = Ref<Button>(buy);
    Image* cover = ub::Image(lockName, row, {0, 0}, {880, 200});
    cover->set_color(UIStyle::Palette("cover"));
    Label(cover->gameObject(), "lockText", {0, 0}, {800, 90}, 34, Locale::Get(lockKey))
        ->set_color(UIStyle::Palette("text.light"));
    lock = Ref<GameObject>(cover->gameObject());
    return row;
}

GameObject* BuildCatHousePopup() {
    BuildScope scope;
    CatHouseFacilityPopup* popup = nullptr;
    GameObject* window = BuildHeader("CatHouseFacilityPopup", popup, 1100);
    const char* captions[] = {"ui.popup.catHouse.rooms", "ui.popup.catHouse.cats", "ui.popup.catHouse.empty"};
    Ref<Text>* values[] = {&popup->houseCount, &popup->catCount, &popup->emptyHouseCount};
    const char* names[] = {"houseCount", "catCount", "emptyHouseCount"};
    for (int i = 0; i < 3; ++i) {
        const float x = -300.0f + 300.0f * static_cast<float>(i);
        Label(window, std::string(names[i]) + "Caption", {x, 230}, {280, 50}, 30, Locale::Get(captions[i]));
        *values[i] = Ref<Text>(Label(window, names[i], {x, 175}, {280, 60}, 44));
    }
    Ref<Button> room, expand;
    Ref<GameObject> roomLock, expandLock;
    Ref<Text> expandDelta;
    popup->UpgradeList_catRoom = Ref<GameObject>(UpgradeRow(
        window, "UpgradeList_catRoom", -20, room, &popup->addRoomTitleText, &popup->addRoomDescText,
        &popup->addRoomDelta, roomLock, "UpgradeCatRoomLock", "ui.popup.catHouse.full"));
    Ref<Text> expandTitle, expandDesc;
    popup->UpgradeList_expand =
        Ref<GameObject>(UpgradeRow(window, "UpgradeList_expand", -250, expand, &expandTitle, &expandDesc,
                                   &expandDelta, expandLock, "expandLock", "ui.popup.catHouse.expand.lock"));
    expandTitle->set_text(Locale::Get("ui.popup.catHouse.expand.title"));
    expandDesc->set_text(Locale::Get("ui.popup.catHouse.expand.desc"));
    room->gameObject()->set_name("UpgradeButton_catRoom");
    expand->gameObject()->set_name("UpgradeButton_expand");
    popup->UpgradeButton_catRoom = room;
    popup->UpgradeButton_expand = expand;
    popup->UpgradeCatRoomLock = roomLock;
    popup->expandLock = expandLock;
    popup->expandRoomDelta = expandDelta;
    return popup->gameObject();
}

GameObject* BuildShipPopup() {
    BuildScope scope;
    ShipFacilityPopup* popup = nullptr;
    GameObject* window = BuildHeader("ShipFacilityPopup", popup, 980);
    GameObject* bonus = ub::Rect("levelBonusObject", window, {-330, 150}, {140, 140});
    Image* bonusImage = ub::Image("bonusThumbnail", bonus, {0, 0}, {120, 120});
    popup->bonusThumbnail = Ref<Image>(bonusImage);
    popup->levelBonusObject = Ref<GameObject>(bonus);
    Image* barBack = ub::Image("levelBarBack", window, {90, 150}, {560, 44});
    barBack->set_sprite(UIStyle::Skin("bar.back"));
    Image* bar = ub::Image("levelBar", barBack->gameObject(), {0, 0}, {560, 44});
    bar->set_sprite(UIStyle::Skin("bar.fill"));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    popup->levelBar = Ref<Image>(bar);
    popup->levelBarText = Ref<Text>(Label(barBack->gameObject(), "levelBarText", {0, 0}, {560, 44}, 28));
    Text* goal = Label(window, "shipFacilitypopupText", {0, 50}, {860, 70}, 32);
    popup->shipFacilitypopupText = Ref<Text>(goal);
    Ref<Button> main;
    Ref<GameObject> lock;
    Ref<Text> title;
    popup->UpgradeListMain =
        Ref<GameObject>(UpgradeRow(window, "UpgradeListMain", -180, main, &title, nullptr, nullptr, lock,
                                   "lockUpgradeMain", "ui.popup.ship.goal"));
    title->set_text(Locale::Get("ui.popup.upgrade"));
    main->gameObject()->set_name("UpgradeButtonMain");
    popup->UpgradeButtonMain = main;
    popup->lockUpgradeMain = lock;
    return popup->gameObject();
}

}  // namespace

void RegisterCatHouseAndShipTemplates() {
    if (!Resources::Exists(CatHouseFacilityPopup::TemplatePath))
        Resources::RegisterTemplate(CatHouseFacilityPopup::TemplatePath, BuildCatHousePopup);
    if (!Resources::Exists(ShipFacilityPopup::TemplatePath))
        Resources::RegisterTemplate(ShipFacilityPopup::TemplatePath, BuildShipPopup);
}
