#include "decorations/edit_mode_popup.h"

#include <vector>

#include "decorations/deco_ports.h"
#include "decorations/floating_edit_popup.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/action_deco_item.h"
#include "world/environment_manager.h"

using namespace engine;

namespace {

// Frames for which touches are held off after the window changes, so that one tap does not also
// act on what has just appeared under the finger.
constexpr int kTouchBlockFrames = 10;

// Null when there is no manager; callers test for it and then do nothing.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// Points into the save and is not owned. Null while no save is loaded, so each caller checks it.
DecoData* Deco() {
    SaveData* data = PlayData::Data();
    return data ? &data->decoData : nullptr;
}

EnvironmentManager* Environment() {
    return EnvironmentManager::Instance();
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// A null record or a name missing from the catalogue belongs to no set. With showAllDeco on, a
// record of an unknown name therefore still reaches the list among the others.
bool InSet(const std::shared_ptr<InstalledDecoData>& record, const std::string& set) {
    const DecoItem* row = record ? record->decoItem() : nullptr;
    return row && row->setName == set;
}

}  // namespace

// ---- opening -----------------------------------------------------------------------------------------

EditModePopup* EditModePopup::Open() {
    // One edit window at a time: a second call returns null and leaves the open one alone.
    if (IsEditMode()) return nullptr;
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterEditModeTemplates();
    // The HUD is hidden before the window exists, which is why the failure path below has to show
    // it again.
    HudPort::Get().ShowUI(false, 1.0f, false, false);
    auto* popup = popups->CreatePopupAs<EditModePopup>(EditModePopup::TemplatePath);
    if (!popup) {
        HudPort::Get().ShowUI(true, 1.0f, false, false);
        return nullptr;
    }
    // Recorded before Show, so IsEditMode already answers true while the window fills itself.
    popups->Record(popups->CurrentEditModePopup, popup);
    DecoWorldSignsPort::Get().ShowWorldSigns(false);
    popup->Show();
    return popup;
}

bool FloatingEditPopup::IsOpen() {
    PopupManager* popups = Popups();
    return popups && popups->CurrentFloatingEditPopup;
}

FloatingEditPopup* FloatingEditPopup::Open(EditModePopup* editModePopup, const DecoItem& decoItem,
                                           std::shared_ptr<InstalledDecoData> installedDecoData) {
    // There is one handle at a time, and the caller gets null while it is open. SelectItem relies
    // on null to bring the overlay back.
    if (IsOpen()) return nullptr;
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterEditModeTemplates();
    // The handle draws through the UI camera when the scene has one, so its rays follow the screen.
    Transform* layer = popups->popupUILayerCamera
                           ? static_cast<Transform*>(popups->popupUILayerCamera.get())
                           : static_cast<Transform*>(popups->popupUILayerOverlay.get());
    auto* popup = popups->CreatePopupAs<FloatingEditPopup>(layer, FloatingEditPopup::TemplatePath);
    if (!popup) return nullptr;
    popups->Record(popups->CurrentFloatingEditPopup, popup);
    // The editor learns its item and record before Show, so it never appears without something to
    // place. A null record means a new copy from the store.
    popup->SetEditModePopup(editModePopup, decoItem, std::move(installedDecoData));
    popup->Show();
    return popup;
}

// ---- the window -------------------------------------------------------------------------------------

bool EditModePopup::IsEditMode() {
    PopupManager* popups = Popups();
    return popups && popups->CurrentEditModePopup;
}

void EditModePopup::OnCreated() {
    Popup::OnCreated();
    // The callback holds a Ref and tests it when called, so a tap that arrives after the window is
    // gone does nothing.
    Ref<EditModePopup> self(this);
    if (decoSetList)
        decoSetList->onClickItem = [self](DecoSetListItem* card) {
            if (self) self->OnClickSetItem(card);
        };
}

// Runs on every Show, so old listeners are removed first. Otherwise a second Show would leave two
// on each button, and one tap on the show-all button would flip showAllDeco twice and change
// nothing.
void EditModePopup::WireButtons() {
    Ref<EditModePopup> self(this);
    auto wire = [self](const Ref<Button>& button, void (EditModePopup::*action)()) {
        if (!button) return;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, action] {
            if (self) (self.get()->*action)();
        });
    };
    wire(backToSelectSetModeButton, &EditModePopup::BackToSelectSetMode);
    wire(installButton, &EditModePopup::OnClickInstallMode);
    wire(uninstallButton, &EditModePopup::OnClickUninstallMode);
    wire(showDefaultDecoButton, &EditModePopup::OnClickShowDefaultDeco);
    wire(resetToDefaultSetButton, &EditModePopup::OnClickResetToDefaultSet);
}

void EditModePopup::Show() {
    WireButtons();
    SetShown(setItemObj.get(), false);
    SetShown(decoItemObj.get(), false);
    std::vector<std::vector<DecoItem>> sets;
    for (auto& [set, rows] : GameData::Instance()->GetDecoSetsToShow()) sets.push_back(rows);
    if (decoSetList) decoSetList->ShowList(sets);
    if (showDefaultDecoCheckImage) showDefaultDecoCheckImage->gameObject()->SetActive(showAllDeco);
    // The mode is set before the base class shows the window, so it appears with the choice of
    // sets and a current budget.
    SetMode(EditModeType::SelectSet);
    Popup::Show();
}

// Ignored while closing is prevented or already under way. The HUD returns as the closing starts
// and does not wait for the window to be destroyed.
void EditModePopup::Close() {
    if (preventClose || IsClosing()) return;
    GiveHudBack();
    Popup::Close();
}

// Covers a window destroyed without Close. After a normal Close the flag in GiveHudBack makes this
// call do nothing.
void EditModePopup::OnDestroy() {
    GiveHudBack();
    Popup::OnDestroy();
}

void EditModePopup::GiveHudBack() {
    // Close and OnDestroy both come here. Without the flag, a late destruction could show the HUD
    // again over something that had hidden it since.
    if (hudGivenBack_) return;
    hudGivenBack_ = true;
    HudPort::Get().ShowUI(true, 1.0f, false, false);
    DecoWorldSignsPort::Get().ShowWorldSigns(true);
}

// Cost in use over the limit; without a save the first number is 0.
std::string EditModePopup::BudgetText() {
    const DecoData* deco = Deco();
    return Format("{0}/{1}", deco ? deco->GetCurrentDecoCost() : 0, GameData::MaxDecoCost);
}

void EditModePopup::RefreshTitleText() {
    if (messageText) messageText->set_text(BudgetText());
}

// Switches what is visible and refreshes the budget, but fills no list; the install and uninstall
// handlers do that after calling it. As both pass through here, the title follows each change they
// show.
void EditModePopup::SetMode(EditModeType type) {
    RefreshTitleText();
    editModeType = type;
    const bool items = type != EditModeType::SelectSet;
    SetShown(selectSetObj.get(), !items);
    SetShown(installButtonOnObj.get(), type == EditModeType::SelectItemInstall);
    SetShown(uninstallButtonOnObj.get(), type == EditModeType::SelectItemUninstall);
    SetShown(selectItemObj.get(), items);
    if (backToSelectSetModeButton) backToSelectSetModeButton->gameObject()->SetActive(items);
}

void EditModePopup::BackToSelectSetMode() {
    SetMode(EditModeType::SelectSet);
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void EditModePopup::OnClickSetItem(DecoSetListItem* setItem) {
    // Stored first, because OnClickInstallMode reads the chosen set from it.
    _selectedSetItem = Ref<DecoSetListItem>(setItem);
    OnClickInstallMode();
}

std::string EditModePopup::ChosenSet() const {
    return _selectedSetItem ? _selectedSetItem->SetName() : std::string();
}

void EditModePopup::ClearDecoIcons() {
    if (decoItemList) decoItemList->ClearItems();
}

// Shared by both lists. An icon of a stored stack passes a null record and an icon of a placed
// decoration passes its own, and SelectItem chooses by that.
static DecoItemList::OnClickItem SelectHandler(const Ref<EditModePopup>& self) {
    return [self](const DecoItem& row, std::shared_ptr<InstalledDecoData> placed) {
        if (self) self->SelectItem(row, std::move(placed));
    };
}

void EditModePopup::OnClickInstallMode() {
    SetMode(EditModeType::SelectItemInstall);
    ClearDecoIcons();
    const std::string set = ChosenSet();
    std::vector<std::shared_ptr<InventoryDecoData>> stacks;
    if (const DecoData* deco = Deco())
        for (const auto& stack : deco->inventoryDecos) {
            // Stacks that are null or whose name is not in the catalogue are left out, since no
            // set can be read for them.
            const DecoItem* row = stack ? GameData::FindDecoItem(stack->name) : nullptr;
            if (row && row->setName == set) stacks.push_back(stack);
        }
    if (decoItemList) decoItemList->ShowList(stacks, SelectHandler(Ref<EditModePopup>(this)));
    // Showing every set and resetting concern placed decorations, so both buttons are offered only
    // in the uninstall list.
    if (showDefaultDecoButton) showDefaultDecoButton->gameObject()->SetActive(false);
    if (resetToDefaultSetButton) resetToDefaultSetButton->gameObject()->SetActive(false);
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void EditModePopup::OnClickUninstallMode() {
    SetMode(EditModeType::SelectItemUninstall);
    ClearDecoIcons();
    const std::string set = ChosenSet();
    // Two lists keep the chosen set in front. With summer chosen and records fall, summer, seaside
    // in the save, the icons read summer, fall, seaside when showAllDeco is on, and summer alone
    // when it is off.
    std::vector<std::shared_ptr<InstalledDecoData>> placed, others;
    if (const DecoData* deco = Deco())
        for (const auto& record : deco->installedDecos) {
            if (!record) continue;
            if (InSet(record, set))
                placed.push_back(record);
            else if (showAllDeco)
                others.push_back(record);
        }
    placed.insert(placed.end(), others.begin(), others.end());
    if (decoItemList) decoItemList->ShowList(placed, SelectHandler(Ref<EditModePopup>(this)));
    if (showDefaultDecoButton) showDefaultDecoButton->gameObject()->SetActive(true);
    if (resetToDefaultSetButton) resetToDefaultSetButton->gameObject()->SetActive(true);
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void EditModePopup::OnClickShowDefaultDeco() {
    showAllDeco = !showAllDeco;
    if (showDefaultDecoCheckImage) showDefaultDecoCheckImage->gameObject()->SetActive(showAllDeco);
    OnClickUninstallMode();
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

// The limit itself is allowed: if it were 250 with 240 in use, an item costing 10 would fit and
// one costing 11 would not.
bool EditModePopup::IsIconInstallable(const DecoItem& decoItem) const {
    const DecoData* deco = Deco();
    return deco && deco->GetCurrentDecoCost() + decoItem.cost <= GameData::MaxDecoCost;
}

void EditModePopup::SelectItem(const DecoItem& decoItem,
                               std::shared_ptr<InstalledDecoData> installedDecoData) {
    // Only new items are measured against the budget. A placed one is already counted in it, so it
    // can be moved or taken away even when the budget is full.
    if (!installedDecoData && !IsIconInstallable(decoItem)) {
        if (PopupManager* popups = Popups())
            popups->Alert(Locale::Get("ui.decoEidt.maxDecoCostTitle"),
                          Locale::Get("ui.decoEidt.maxDecoCost", GameData::MaxDecoCost));
        return;
    }
    if (decoItem.type == DecoItemType::material) {
        SelectMaterial(decoItem, installedDecoData);
        return;
    }
    if (decoItem.type == DecoItemType::sky) {
        SelectSky(decoItem, installedDecoData);
        return;
    }
    PopupManager* popups = Popups();
    if (!popups || FloatingEditPopup::IsOpen()) return;
    // The overlay is hidden before the editor opens. The editor's closing calls bring it back, and
    // if it never opened, the next lines do.
    HudPort::Get().ShowCanvasOverlay(false);
    if (!FloatingEditPopup::Open(this, decoItem, std::move(installedDecoData)))
        HudPort::Get().ShowCanvasOverlay(true);
}

void EditModePopup::SelectMaterial(const DecoItem& decoItem,
                                   const std::shared_ptr<InstalledDecoData>& placed) {
    DecoData* deco = Deco();
    if (!deco) return;
    if (placed) {
        // The record moves before ChangeLandMat, which is given no argument and so depends on the
        // save being up to date.
        deco->MoveDecoMapToInven(placed);
        Environment()->ChangeLandMat();
        // Both lists are gone through and the last call decides where the window stays. Taking
        // away ends in the uninstall list, placing ends in the install list, so the player remains
        // where the tap was made.
        OnClickInstallMode();
        OnClickUninstallMode();
        return;
    }
    // The material placed under the same index goes back to the store first, so an index never
    // carries two.
    deco->MoveDecoMapToInvenByMaterial(decoItem.materialIndex);
    // A material has no object and no position, hence the null and the zeros.
    deco->AddInstalledItem(decoItem, nullptr, 0, 0, 0);
    Environment()->ChangeLandMat();
    OnClickUninstallMode();
    OnClickInstallMode();
}

void EditModePopup::SelectSky(const DecoItem& decoItem, const std::shared_ptr<InstalledDecoData>& placed) {
    DecoData* deco = Deco();
    if (!deco) return;
    EnvironmentManager* env = Environment();
    // Decided before any record moves. Asking the environment for the sky it already shows
    // switches it off, so both branches need to know.
    const bool shown = env->_decoSky && env->_decoSky->name == decoItem.name;
    if (placed) {
        // Taking the shown sky away brings the default sky back.
        if (shown) env->ChangeSky(decoItem);
        deco->MoveDecoMapToInven(placed);
        OnClickInstallMode();
        OnClickUninstallMode();
        return;
    }
    // One sky at a time: whichever is placed returns to the store before the new one is recorded.
    deco->MoveDecoMapToInvenByType(DecoItemType::sky);
    // The chosen sky is shown whatever was shown before: asking the environment for the sky it
    // already shows would take it away while the record says placed.
    if (!shown) env->ChangeSky(decoItem);
    deco->AddInstalledItem(decoItem, nullptr, 0, 0, 0);
    OnClickUninstallMode();
    OnClickInstallMode();
}

void EditModePopup::SelectByTouchCollider(GameObject* obj) {
    if (tutorialMode || !obj) return;
    const DecoData* deco = Deco();
    if (!deco) return;
    std::shared_ptr<InstalledDecoData> record;
    // The record is found by the identity of its object, so the caller must pass the very object
    // stored in the record, not a child of it.
    for (const auto& r : deco->installedDecos)
        if (r && r->obj.get() == obj) {
            record = r;
            break;
        }
    if (!record) return;
    const DecoItem* row = GameData::FindDecoItem(record->name);
    if (!row) {
        Log::Error("EditModePopup: no deco row named " + record->name);
        return;
    }
    DecoSetListItem* card = decoSetList ? decoSetList->FindSetIcon(row->setName) : nullptr;
    if (card) {
        _selectedSetItem = Ref<DecoSetListItem>(card);
    } else {
        // A set the list does not show has no card: the placed list of every set stands in for it.
        _selectedSetItem = {};
        showAllDeco = true;
        if (showDefaultDecoCheckImage) showDefaultDecoCheckImage->gameObject()->SetActive(true);
    }
    // Ends on the uninstall list, where the touched decoration has its icon. The record found
    // above is then passed on, which makes SelectItem change the placed copy and skip the budget
    // check.
    OnClickInstallMode();
    OnClickUninstallMode();
    SelectItem(*row, record);
}

// ---- the placement editor's calls -------------------------------------------------------------------

bool EditModePopup::OnOkFloatingEditPopup(bool isInstallMode, const DecoItem& decoItem,
                                          GameObject* installedObj, float baseY, float addY, float rotY,
                                          const std::shared_ptr<InstalledDecoData>& installedDecoData) {
    // Returns whether the decoration now stands. A new copy depends on AddInstalledItem's answer,
    // a changed one counts as placed, and without a save or a record the result is false. The
    // overlay and the list are restored in each case.
    DecoData* deco = Deco();
    bool placed = false;
    if (deco && isInstallMode) {
        placed = deco->AddInstalledItem(decoItem, installedObj, baseY, addY, rotY);
    } else if (deco && installedDecoData) {
        deco->ModifyInstalledItem(*installedDecoData, installedObj, baseY, addY, rotY);
        placed = true;
    }
    HudPort::Get().ShowCanvasOverlay(true);
    OnClickInstallMode();
    return placed;
}

void EditModePopup::RepeatInstall() {
    // OnOkFloatingEditPopup has just shown the overlay; placing another copy hides it again.
    HudPort::Get().ShowCanvasOverlay(false);
}

void EditModePopup::OnUninstallFloatingEditPopup(const std::shared_ptr<InstalledDecoData>& installedDeco) {
    HudPort::Get().ShowCanvasOverlay(true);
    // The record moves to the store before the list is filled again, so the icon is gone from it.
    if (DecoData* deco = Deco(); deco && installedDeco) deco->MoveDecoMapToInven(installedDeco);
    OnClickUninstallMode();
}

void EditModePopup::OnCloseFloatingEditPopup() {
    // Nothing in the save has changed on this path, so the lists stay as they are.
    HudPort::Get().ShowCanvasOverlay(true);
}

// ---- the reset --------------------------------------------------------------------------------------

void EditModePopup::OnClickResetToDefaultSet() {
    PopupManager* popups = Popups();
    if (!popups) return;
    // The answer comes later, when the window may already be gone, so the callback tests the Ref
    // before resetting anything.
    Ref<EditModePopup> self(this);
    popups->Confirm(Locale::Get("ui.resetToDefaultSet"), Locale::Get("ui.resetToDefaultSet.desc"), "", "",
                    [self] {
                        if (self) self->ResetToDefaultSet();
                    });
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void EditModePopup::ResetToDefaultSet() {
    DecoData* deco = Deco();
    if (!deco) return;
    EnvironmentManager* env = Environment();
    // A copy, because moving the records to the store changes the list they come from.
    const auto snapshot = deco->installedDecos;
    bool landMaterial = false;
    for (const auto& record : snapshot) {
        if (!record) continue;
        const DecoItem* row = GameData::FindDecoItem(record->name);
        GameObject* obj = record->obj.get();
        // A cat seated on a decoration that goes away is sent off first.
        if (obj)
            for (ActionDecoItem* seat : obj->GetComponentsInChildren<ActionDecoItem>(true))
                seat->StartDecoModify();
        if (row && row->type == DecoItemType::sky) {
            // Only the sky on show is switched off. For another one the same call would bring it
            // up instead.
            if (env->_decoSky && env->_decoSky->name == row->name) env->ChangeSky(*row);
        } else if (row && row->type == DecoItemType::material) {
            // Only noted here: the land is redone once, after the loop, when the records have left
            // the placed list.
            landMaterial = true;
        } else if (obj) {
            // The record is kept and goes to the store, so its link to the object being destroyed
            // is cleared.
            Destroy(obj);
            record->obj = {};
        }
    }
    // Into the store, all at once: the save is written once, not once per decoration.
    deco->MoveDecoMapsToInven(snapshot);
    if (landMaterial) env->ChangeLandMat();
    // The default decorations are taken away before InitBySceneLoad sets the scene up again.
    env->RemoveDefaultDecos();
    OnClickInstallMode();
    env->InitBySceneLoad(true);
    // The title was last written before InitBySceneLoad ran, so the budget is read once more.
    RefreshTitleText();
}

// ---- the first-run tutorial -------------------------------------------------------------------------

void EditModePopup::SetTutorialMode(bool on) {
    tutorialMode = on;
    auto set = [on](const Ref<Button>& b) {
        if (b) b->set_enabled(!on);
    };
    set(closeButton);
    set(backToSelectSetModeButton);
    set(installButton);
    set(uninstallButton);
    // Among the cards only the default set's is disabled; a set that is not listed has no card and
    // is skipped.
    if (decoSetList)
        if (DecoSetListItem* card = decoSetList->FindSetIcon(DecoData::DefaultDecoSetName))
            if (Button* b = card->ClickButton()) b->set_enabled(!on);
}

Transform* EditModePopup::GetCherryBlossomSetIcon() const {
    // Null when the list is missing or does not show the set, so the caller has to be ready for no
    // target.
    DecoSetListItem* card = decoSetList ? decoSetList->FindSetIcon(GameData::CherryBlossomSet) : nullptr;
    return card ? card->transform() : nullptr;
}

// Finds the first icon, in list order, that opens the placement editor as a plain object. Skies
// and materials are skipped because they apply at once, and action items are passed over too. Null
// when the current list holds none.
Transform* EditModePopup::GetFirstNormalDecoItem() const {
    if (!decoItemList) return nullptr;
    for (const auto& icon : decoItemList->decoIcons) {
        if (!icon) continue;
        const DecoItemType t = icon->decoItem.type;
        if (t == DecoItemType::noneCollision || t == DecoItemType::collision || t == DecoItemType::onWater)
            return icon->transform();
    }
    return nullptr;
}
