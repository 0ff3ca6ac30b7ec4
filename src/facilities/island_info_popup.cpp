#include "facilities/island_info_popup.h"

#include <algorithm>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/facility_window.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "records/facility_data.h"
#include "records/tutorial_progress.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// The window that Open recorded last. Row clicks close it through Current(), testing it first
// because it may be gone by then.
EngineStatic<Ref<IslandInfoPopup>> currentWindow;

// The position here is also the slot in the window's arrays of type texts, icons and scores.
// Reordering moves the figures to other slots, and UpdateUI reads exactly four entries.
constexpr ScoreType kScoreTypes[] = {ScoreType::relax, ScoreType::nature, ScoreType::attraction,
                                     ScoreType::food};

// Null while there is no manager. Callers then leave their texts alone, or show 0 in the rows.
FacilityManager* Facilities() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
using ui_calls::SetText;

int Residents() {
    const SaveData* data = PlayData::Data();
    return data ? static_cast<int>(data->residentCatDatas.size()) : 0;
}

// The island table's row at the save's island index (the transfer texts read it by position).
const IslandBaseData* IslandAtSaveIndex() {
    const SaveData* data = PlayData::Data();
    const auto& islands = GameData::Instance()->islands;
    // The index comes from the save, so it is checked against the table before use. Callers show a
    // needed level of 0 when they get null.
    if (!data || data->currentIslandIndex < 0 || data->currentIslandIndex >= static_cast<int>(islands.size()))
        return nullptr;
    return &islands[static_cast<size_t>(data->currentIslandIndex)];
}

// An index outside the list takes the nearest end: with three limits, 5 reads the third and -1 the
// first. The empty list must be caught first, as there is no valid range to clamp to.
int RoomLimitAt(int index) {
    const auto& limits = GameData::Instance()->roomLimitPerSpecialLv;
    if (limits.empty()) return 0;
    return limits[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(limits.size()) - 1))];
}

// Searches inactive objects too, because the transfer block whose texts are being set may be
// hidden at the time.
Text* FirstChildText(Transform* parent, int child) {
    if (!parent || parent->childCount() <= child) return nullptr;
    return parent->GetChild(child)->GetComponentInChildren<Text>(true);
}

}  // namespace

// ---- a facility row ------------------------------------------------------------------------------

void FacilityListItem::BindParts() {
    // Inactive children are searched as well, since Init hides most blocks. The first match wins,
    // so a part's name must be unique within the row. A name that is not found gives a null part,
    // which the later code tests for.
    auto part = [this](const char* name) -> Transform* {
        for (Transform* t : gameObject()->GetComponentsInChildren<Transform>(true))
            if (t->gameObject()->name() == name) return t;
        return nullptr;
    };
    auto obj = [&](const char* name) {
        Transform* t = part(name);
        return Ref<GameObject>(t ? t->gameObject() : nullptr);
    };
    auto text = [&](const char* name) {
        Transform* t = part(name);
        return Ref<Text>(t ? t->GetComponent<Text>() : nullptr);
    };
    auto image = [&](const char* name) {
        Transform* t = part(name);
        return Ref<Image>(t ? t->GetComponent<Image>() : nullptr);
    };
    LevelGroup = obj("LevelGroup");
    lockIcon = obj("lockIcon");
    icon = image("icon");
    levelText = text("levelText");
    nameText = text("nameText");
    lockedUI = obj("lockedUI");
    descText = text("descText");
    openedUI = obj("openedUI");
    goldText = text("goldText");
    scoreTypeIcon = image("scoreTypeIcon");
    scorePointsText = text("scorePointsText");
    seatText = text("seatText");
    catHouseUI = obj("catHouseUI");
    totalHouseCount = text("totalHouseCount");
    currentCatCount = text("currentCatCount");
    emptyHouseCount = text("emptyHouseCount");
    marinaUI = obj("marinaUI");
    marinaSlotText = text("marinaSlotText");
    shipDescText = text("shipDescText");
    atelierGO = obj("atelierGO");
    // The button sits on the row's own object, not on a named child.
    button = Ref<Button>(GetComponent<Button>());
}

void FacilityListItem::Init(Facility* f) {
    facility = Ref<Facility>(f);
    if (f && f->data) {
        // The handler holds a Ref instead of the bare pointer, so an upgrade reported after the
        // row is gone does nothing.
        Ref<FacilityListItem> self(this);
        upgradeSubscription_ = f->data->onUpgrade.Subscribe([self] {
            if (self) self->UpdateUI();
        });
    }
    if (button) {
        // A row can be given a facility more than once. Without this removal the listeners would
        // add up and one tap would run the click several times.
        if (clickListener_) button->onClick.RemoveListener(clickListener_);
        Ref<FacilityListItem> self(this);
        clickListener_ = button->onClick.AddListener([self] {
            if (self) self->OnClickFacilityButtonWithTimeCheck();
        });
    }
    // UpdateUI turns on only the block of its own kind of facility, so all of them start hidden.
    // Otherwise a row reused for another facility would still show the old block.
    for (GameObject* go : {catHouseUI.get(), marinaUI.get(), openedUI.get(), lockedUI.get(), atelierGO.get()})
        SetShown(go, false);
    if (shipDescText) shipDescText->gameObject()->SetActive(false);
}

void FacilityListItem::OnDisable() {
    // Unsubscribing needs the facility, so it comes before the pointer is cleared. After this the
    // row is unbound, and UpdateUI returns at once until Init is called again.
    if (facility && facility->data && upgradeSubscription_)
        facility->data->onUpgrade.Unsubscribe(upgradeSubscription_);
    upgradeSubscription_ = 0;
    facility = nullptr;
}

void FacilityListItem::UpdateUI() {
    Facility* f = facility.get();
    if (!f || !f->data) return;
    const FacilityData& d = *f->data;
    const std::string& k = d.key;
    const int level = d.level;
    FacilityManager* facilities = Facilities();
    // Level 0 or less means not built yet. Lock and level group are opposites here, though some
    // kinds below hide the level group again.
    SetShown(lockIcon.get(), level <= 0);
    SetShown(LevelGroup.get(), level > 0);
    // A locked facility shows the same dummy picture whatever its key, but its name and
    // description are already its own.
    if (icon) icon->set_sprite(ImageData::Get(level <= 0 ? "Facility.dummyFacility" : "Facility." + k));
    SetText(nameText, Locale::Get("facilityName." + k));
    SetText(descText, Locale::Get("facilityName." + k + ".desc"));
    // The key picks which block of the row is used. Cat house, marina and atelier show no level,
    // so they undo the level group set above.
    if (k == GameData::CatHouse) {
        SetShown(LevelGroup.get(), false);
        // The room count can be negative when there is no cat house, which is why it is raised to
        // 0 before it is shown.
        const int rooms = facilities ? facilities->CatHouseRoomCount() : 0;
        // Each figure says what it counts.
        SetText(totalHouseCount, Locale::Get("ui.popup.islandInfo.houseRooms", std::max(0, rooms)));
        SetText(currentCatCount, Locale::Get("ui.popup.islandInfo.houseCats", Residents()));
        SetText(emptyHouseCount,
                Locale::Get("ui.popup.islandInfo.houseEmpty",
                            std::max(0, facilities ? facilities->EmptyCatHouseRoomCount() : 0)));
        SetShown(catHouseUI.get(), level > 0);
    } else if (k == GameData::Marina) {
        SetShown(LevelGroup.get(), false);
        SetShown(marinaUI.get(), level > 0);
        // The marina's level is itself the number of slots: level 3 shows 3.
        SetText(marinaSlotText, Locale::Get("ui.popup.islandInfo.marinaSlots", level));
    } else if (k == "ship01" || k == "ship02") {
        // The text names the level needed to move on, taken from the row of the island in the
        // save, not from the ship's own data.
        const IslandBaseData* island = IslandAtSaveIndex();
        if (shipDescText) {
            shipDescText->gameObject()->SetActive(level > 0);
            shipDescText->set_text(Locale::Get("ui.shipFacilitypopup.desc",
                                               std::to_string(island ? island->moveNextIslandLv : 0)));
        }
        SetText(levelText, Format("Lv.{0}", level));
    } else if (k == GameData::Atelier) {
        SetShown(LevelGroup.get(), false);
        SetShown(atelierGO.get(), level > 0);
    } else {
        SetText(levelText, Format("Lv.{0}", level));
        const FacilityBaseData* row = d.FacilityBaseData();
        // Without a base row the interval is 0, so the gold line shows 0 rather than reading
        // through a null row.
        const float interval = row ? row->goldEarningInterval : 0;
        // The rate is per second and the text is per interval, so it is multiplied: 0.4 a second
        // with an interval of 5 shows 2 per 5 seconds.
        SetText(goldText,
                Locale::Get("ui.goldPerInterval",
                            Numbers::NumberFormat(d.GoldEarningPerSecondWithoutTemporaryBonus() * interval),
                            Format("{0}", interval)));
        if (scoreTypeIcon && row)
            scoreTypeIcon->set_sprite(ImageData::Get("ScoreType." + Enums::Name(row->scoreType)));
        SetText(scorePointsText, Format("{0}", d.ScorePoints()));
        SetText(seatText, Locale::Get("facilityUpgradePopup.seat") + " " + Format("{0}", d.seatLevel));
        SetShown(openedUI.get(), level > 0);
    }
    // Shared by all kinds. The blocks above need a level over 0, so a row shows either its locked
    // part or its own block, not both.
    SetShown(lockedUI.get(), level <= 0);
}

void FacilityListItem::OnClickFacilityButtonWithTimeCheck() {
    Facility* f = facility.get();
    // The marina's window opens only from the callback of SyncAction. The return after it keeps
    // the click from also running directly. Other facilities, or a game without a network manager,
    // go straight on.
    if (f && f->data && f->data->key == GameData::Marina && NetworkManager::HasInstance()) {
        Ref<FacilityListItem> self(this);
        NetworkManager::Instance()->SyncAction([self] {
            if (self) self->OnClickFacilityButton();
        });
        return;
    }
    OnClickFacilityButton();
}

void FacilityListItem::OnClickFacilityButton() {
    // The cat-invite-bonus guide keeps the window as it is.
    if (TutorialGuidePort::Get().RunningMiniTutorial() == static_cast<int>(MiniTutorial::CatInviteBonus))
        return;
    Facility* f = facility.get();
    FacilityManager* facilities = Facilities();
    Facility* target = nullptr;
    // The facility is looked up again by key, so the click acts on the one the manager holds now.
    // If there is none, the window stays open and an error is logged.
    if (f && f->data && facilities) target = facilities->FindFacility(f->data->key);
    if (!target) {
        Log::Error("no target facility!!!");
        return;
    }
    // The camera aims at the tap area when the facility has one, and otherwise at its root.
    Transform* touch = target->transform()->Find("TouchCollider");
    Transform* focus = touch ? touch : target->transform();
    CameraController* camera = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    if (target->data->level <= 0) {
        if (camera) camera->MoveTo(focus, -1);
        // Only the first facility in the unlock order gets the unlock window. For a later one the
        // click just moves the camera there.
        const auto locked = facilities->OrderedLockedFacilities();
        if (!locked.empty() && locked.front() == target && PopupManager::HasInstance())
            FacilityUnlockPopup::Open(target);
    } else {
        // A built facility becomes the camera's focus target, where a locked one is only moved to,
        // and then gets its own window.
        if (camera) camera->SetFocusTarget(focus->gameObject(), "");
        OpenFacilityWindow(target);
    }
    // Reached by locked and built facilities alike, so the island window does not stay on top of
    // the place the camera turned to.
    if (IslandInfoPopup::Current()) IslandInfoPopup::Current()->Close();
}

// ---- the window ----------------------------------------------------------------------------------

Ref<IslandInfoPopup>& IslandInfoPopup::Current() {
    return *currentWindow;
}

Transform* IslandInfoPopup::GoldInfo() const {
    return goldText ? goldText->transform() : nullptr;
}

void IslandInfoPopup::OnCreated() {
    Popup::OnCreated();
    // Gathers the rows the template already has, hidden ones included. The first of them later
    // serves as the pattern for copies, and binding must come before Init, which uses the parts.
    listItems.clear();
    for (FacilityListItem* row : gameObject()->GetComponentsInChildren<FacilityListItem>(true)) {
        row->BindParts();
        listItems.emplace_back(row);
    }
}

void IslandInfoPopup::Start() {
    if (transferIslandButton)
        transferIslandButton->onClick.AddListener([] {
            TransferPopup::Open();
            // Holds off touches right after opening, which keeps a quick second tap from opening
            // another transfer window.
            TouchBlock::PreventTouchUntil(10);
        });
    UpdateUI();
    // The facility rows are filled only here and not in Update. From then on each row follows its
    // own facility's onUpgrade.
    UpdateFacilities();
    UpdateTransferIsland();
}

void IslandInfoPopup::Update() {
    time += Time::deltaTime();
    if (time < 1.0f) return;
    // Takes off one second instead of starting from 0, so the remainder counts: 1.3 leaves 0.3 and
    // the average stays at one refresh a second. After a long frame of 2.5 the next frame
    // refreshes again.
    time -= 1.0f;
    UpdateUI();
    UpdateTransferIsland();
}

void IslandInfoPopup::UpdateUI() {
    FacilityManager* facilities = Facilities();
    if (!facilities) return;
    const std::string current = facilities->CurrentIslandKey();
    if (currentIslandImage) currentIslandImage->set_sprite(ImageData::Get("Island." + current));
    SetText(goldText, "+" + Numbers::NumberFormat(facilities->GetElapseTimeGoldEarning(10)));
    // P0 prints a share as a whole percentage: 0.25 becomes 25 percent.
    SetText(catGoldBonusText, Format("{0:P0}", static_cast<double>(FacilityManager::GetTotalCatGoldBonus())));
    for (size_t i = 0; i < 4; ++i) {
        const std::string name = Enums::Name(kScoreTypes[i]);
        SetText(typeTextArray[i], Locale::Get("scoreTypeFacilityPoint", Locale::Get("scoreType." + name)));
        if (scoretypeImageArray[i]) scoretypeImageArray[i]->set_sprite(ImageData::Get("ScoreType." + name));
        SetText(scoreTextArray[i], std::to_string(facilities->ScorePoints(kScoreTypes[i])));
    }
    // No cat house yet: no rooms (not -1).
    SetText(catHouseLevelText, std::to_string(std::max(0, facilities->CatHouseRoomCount())));
    SetText(residentCatsText, std::to_string(Residents()));
    SetText(currentIslandName, Locale::Get("islandName." + current));
    // The last island has no next one, so the name is left as it is and NextIslandKey is not
    // asked.
    if (facilities->CurrentIslandIndex() >= GameData::LastIslandIndex) return;
    SetText(nextIslandName, Locale::Get("islandName." + facilities->NextIslandKey()));
}

void IslandInfoPopup::UpdateTransferIsland() {
    FacilityManager* facilities = Facilities();
    if (!facilities) return;
    // With no table row for the current island, the whole block keeps its earlier state.
    if (!facilities->CurrentIslandData()) {
        Log::Error("no island with key " + facilities->CurrentIslandKey() + "!");
        return;
    }
    const int island = facilities->CurrentIslandIndex();
    // On the last island both blocks are hidden, and the return comes before anything is asked
    // about a next island.
    if (island >= GameData::LastIslandIndex) {
        SetShown(transferIslandReady.get(), false);
        SetShown(transferIslandNotReady.get(), false);
        return;
    }
    // Asked once and used for the texts, the shown block and the button, so these cannot disagree
    // within one refresh.
    const bool allowed = facilities->CanTransferIsland();
    const std::string next = facilities->NextIslandKey();
    for (auto& image : nextIslandThumbnail)
        if (image) image->set_sprite(ImageData::Get("Island." + next));
    const IslandBaseData* nextRow = facilities->NextIslandData();
    const std::string startingGold = Numbers::NumberFormat(nextRow ? nextRow->startingGold : 0.0);
    for (auto& text : transferIslandMainDescTexts)
        SetText(text, allowed ? Locale::Get("ui.popup.islandInfo.ready.desc.main", startingGold)
                              : Locale::Get("island.transfer.desc.impossible"));
    if (Transform* parent = canTransferIslandSubDescParent.get()) {
        // The first line tells how many facilities the next island has. Any further line gets the
        // room limit, and children without a text are passed over.
        const int count = static_cast<int>(facilities->NextIslandFacilityBaseDatas().size());
        for (int i = 0; i < parent->childCount(); ++i)
            if (Text* t = FirstChildText(parent, i))
                t->set_text(i == 0
                                ? Locale::Get("ui.popup.islandInfo.ready.desc.sub00", std::to_string(count))
                                : Locale::Get("ui.popup.islandInfo.ready.desc.sub01",
                                              std::to_string(RoomLimitAt(island))));
    }
    if (Text* t = FirstChildText(notTransferIslandSubDescParent.get(), 0)) {
        // Names the ship that is still short of its level: ship01 at index 1 and ship02 at index
        // 2. The level comes from the save's island row. Above 2 the line is blank.
        const IslandBaseData* row = IslandAtSaveIndex();
        t->set_text(island <= 2 ? Locale::Get("island.transfer.desc.sub.impossible",
                                              Locale::Get(island == 1 ? "facilityName.ship01"
                                                                      : "facilityName.ship02"),
                                              std::to_string(row ? row->moveNextIslandLv : 0))
                                : std::string());
    }
    // Both blocks have their texts by now, so the one that appears when the state flips is already
    // up to date.
    SetShown(transferIslandReady.get(), allowed);
    SetShown(transferIslandNotReady.get(), !allowed);
    // The facility rows' scroll view takes the height the shown block leaves (the window's layout).
    if (transferIslandButton) transferIslandButton->set_interactable(allowed);
}

void IslandInfoPopup::UpdateFacilities() {
    FacilityManager* facilities = Facilities();
    // The first row is the pattern for the copies, so without it nothing can be listed.
    if (!facilities || listItems.empty() || !listItems.front()) return;
    const std::vector<Facility*> ordered = facilities->OrderedFacilities();
    FacilityListItem* first = listItems.front().get();
    // Adds only the rows still lacking: one row and eight facilities give seven copies, placed
    // under the same parent.
    while (listItems.size() < ordered.size()) {
        GameObject* copy = Instantiate(first->gameObject(), first->transform()->parent());
        copy->transform()->set_localScale(glm::vec3(1.0f));
        auto* row = copy->GetComponent<FacilityListItem>();
        // Copies are made after OnCreated has bound the template's rows, so each needs its own
        // binding here.
        row->BindParts();
        listItems.emplace_back(row);
    }
    for (size_t i = 0; i < listItems.size(); ++i) {
        FacilityListItem* row = listItems[i].get();
        if (!row) continue;
        if (i < ordered.size()) {
            // Shown before Init, because being hidden clears a row's facility. Init then binds it
            // anew and UpdateUI fills it.
            row->gameObject()->SetActive(true);
            row->Init(ordered[i]);
            row->UpdateUI();
        } else {
            // Surplus rows are hidden rather than destroyed, so they can be used again if the list
            // grows.
            row->gameObject()->SetActive(false);
        }
    }
}

IslandInfoPopup* IslandInfoPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    // The templates must be registered before CreatePopupAs asks for one by its path.
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<IslandInfoPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->Show();
    // Stores the window where Current() finds it, which is how a row click can close it.
    PopupManager::Instance()->Record(Current(), popup);
    return popup;
}

// ---- the transfer window ---------------------------------------------------------------------------

void TransferPopup::OnShow() {
    // Added before the manager is checked, so confirming still works when the texts below are not
    // filled in.
    onConfirm.Add([] {
        if (GameManager::HasInstance()) GameManager::Instance()->TransferIsland();
    });
    FacilityManager* facilities = Facilities();
    if (!facilities) return;
    const std::string next = facilities->NextIslandKey();
    SetText(nextIslandText, Locale::Get("islandName." + next));
    if (nextIslandThumbnail) nextIslandThumbnail->set_sprite(ImageData::Get("Island." + next));
    const IslandBaseData* nextRow = facilities->NextIslandData();
    const std::string startingGold = Numbers::NumberFormat(nextRow ? nextRow->startingGold : 0.0);
    const SaveData* save = PlayData::Data();
    // Without a save the index is 0, which picks the first island's wording.
    const int index = save ? save->currentIslandIndex : 0;
    SetText(transferDescMainText, Locale::Get(index == 0 ? "ui.popup.islandInfo.ready.desc.main"
                                                         : "ui.popup.islandInfo.ready.desc.main01",
                                              startingGold));
    SetText(transferDescSubText0,
            Locale::Get("ui.popup.islandInfo.ready.desc.sub00",
                        std::to_string(facilities->NextIslandFacilityBaseDatas().size())));
    // The limit is that of the island after the current one: index 0 reads entry 1. RoomLimitAt
    // clamps, so the last index still gives a number.
    SetText(transferDescSubText1,
            Locale::Get("ui.popup.islandInfo.ready.desc.sub01", std::to_string(RoomLimitAt(index + 1))));
    SetText(afterTransferText, Locale::Get("ui.popup.transferisland.confirm"));
}

TransferPopup* TransferPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    // One registration serves both windows, so this one can open even if the island window has not
    // been opened before.
    IslandInfoPopup::RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<TransferPopup>(TemplatePath);
    // Unlike the island window this one is not recorded in Current(), so the island window stays
    // the one found there.
    if (popup) popup->Show();
    return popup;
}
