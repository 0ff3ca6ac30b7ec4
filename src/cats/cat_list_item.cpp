/*
 * Fills pooled list rows from cat records and keeps each row in step with its record. ShowList
 * takes a row per record, binds it, attaches the type-change and click handlers, then has UpdateUI
 * draw it. UpdateUI splits into a resident view and an invitation view, and since rows are reused,
 * a marker that one view turns on has to be turned off again for the next record. The listener
 * belongs to the record, not the row, so it is removed when the row is disabled, despawned,
 * destroyed or bound anew.
 */
#include "cats/cat_list_item.h"

#include <algorithm>

#include "cats/cat_manager.h"
#include "facilities/invite_condition.h"
#include "foundation/enums.h"
#include "foundation/locale.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/save_data.h"

using namespace engine;

namespace {

// Parts are optional: a row layout without one simply skips it.
void SetShown(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

// Matches by kind, not by individual cat, and passes over null entries; with no save data, nobody
// is resident.
bool IsResidentKind(const std::string& key) {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    return std::any_of(save->residentCatDatas.begin(), save->residentCatDatas.end(),
                       [&](const auto& c) { return c && c->key == key; });
}

}  // namespace

// A part added to the class needs its line here too, or a copied row could go on drawing into the
// row it was copied from.
void CatListItem::BindParts() {
    ListItemRenderer::BindParts();
    Rebind(icon);
    Rebind(intimacyGrade);
    Rebind(rarityGrade);
    Rebind(inviteConditionBar);
    Rebind(inviteReady);
    Rebind(homeIcon);
    Rebind(islandConditionIcon);
    Rebind(residentIcon);
    Rebind(notResident);
    Rebind(level);
    Rebind(guestIcon);
    Rebind(inHouseGO);
    Rebind(selected);
    Rebind(catName);
    Rebind(isDev);
    // The gauge of a copied row still points at its original's fill and text.
    if (ProgressGauge* bar = inviteConditionBar.get()) {
        Rebind(bar->prgressImage);
        Rebind(bar->progressText);
        Rebind(bar->icon);
    }
}

void CatListItem::Select(bool value) {
    IsSelected = value;
    SetShown(selected, value);
}

void CatListItem::InitOnChangeTypeEvent(std::function<void(CatListItem*)> callback) {
    onChangeType = std::move(callback);
    // Drops the listener on the previous record first, so a reused row does not react to two cats.
    StopListening();
    if (!Data) return;
    // The handler holds a Ref rather than `this`, so a change arriving after the row is gone does
    // nothing.
    Ref<CatListItem> self(this);
    // Held weakly: the row must find the record again to remove its listener, but does not keep it
    // alive for that.
    listened_ = Data;
    listening_ = Data->onChangeType.Add([self](CatData& data) {
        if (self) self->OnChangeType(data);
    });
}

void CatListItem::OnChangeType(CatData&) {
    if (onChangeType) onChangeType(this);
}

void CatListItem::StopListening() {
    // Zero means no listener, which makes repeated calls harmless when several of the row's
    // endings follow each other.
    if (listening_ == 0) return;
    if (auto record = listened_.lock()) record->onChangeType.Remove(listening_);
    listening_ = 0;
    listened_.reset();
}

void CatListItem::UpdateUI() {
    if (!Data) return;
    const CatData& data = *Data;
    // Cleared up front because ShowInviteProgress only turns these two on and ShowResident does
    // not touch them; a reused row would otherwise keep its last cat's markers.
    SetShown(homeIcon, false);
    SetShown(islandConditionIcon, false);
    if (icon) icon->set_sprite(data.GetIcon());
    if (catName) catName->set_text(data.Name());
    const ::CatBaseData* kind = data.CatBaseData();
    SetShown(isDev, kind && !kind->isOpen);
    // A record whose kind is not found gets the Normal grade's icon.
    if (rarityGrade)
        rarityGrade->set_sprite(
            UIStyle::Icon(Format("Grade.{0}", Enums::Name(kind ? kind->grade : Grade::Normal))));
    if (data.type == CatType::resident) {
        ShowResident(data);
        return;
    }
    SetShown(notResident, true);
    if (intimacyGrade) intimacyGrade->gameObject()->SetActive(false);
    SetShown(residentIcon, false);
    SetShown(guestIcon, data.type == CatType::guest);
    SetShown(inHouseGO, data.isInHouse);
    ShowInviteProgress(data);
}

void CatListItem::ShowResident(const CatData& data) {
    SetShown(residentIcon, true);
    SetShown(notResident, false);
    SetShown(guestIcon, false);
    if (inviteConditionBar) inviteConditionBar->gameObject()->SetActive(false);
    if (level) level->set_text("Lv." + std::to_string(data.level));
    if (intimacyGrade) {
        intimacyGrade->gameObject()->SetActive(true);
        intimacyGrade->set_sprite(UIStyle::Icon(Format("IntimacyGrade.{0}", data.grade)));
    }
}

// The conditions are read by position: row 0 is the favourite items, row 1 the free room and row 2
// the island condition. Until row 0 is met the others are not looked at.
void CatListItem::ShowInviteProgress(const CatData& data) {
    ProgressGauge* bar = inviteConditionBar.get();
    SetShown(inviteReady, false);
    // A visitor of a kind that already lives here has nothing left to gather.
    if (IsResidentKind(data.key)) {
        if (bar) bar->gameObject()->SetActive(false);
        return;
    }
    if (bar) bar->gameObject()->SetActive(true);
    const std::vector<InviteConditionData> rows = CatManager::GetInviteConditions(data.key);
    if (rows.empty()) {
        if (bar) bar->gameObject()->SetActive(false);
        return;
    }
    const InviteConditionData& items = rows[0];
    if (!items.IsMet()) {
        if (!bar) return;
        // No points yet hides the bar altogether; with 3 of 10 it stays and shows those two
        // numbers.
        if (items.currentPoint <= 0) {
            bar->gameObject()->SetActive(false);
            return;
        }
        bar->UpdateProgressText(items.currentPoint, items.requiredPoint);
        return;
    }
    // This marker speaks for the items alone: it stays on even when a later condition is unmet and
    // the text changes to "checkCondition".
    SetShown(inviteReady, true);
    // The favourite items are complete: a full bar whose text tells what is still missing.
    if (bar) {
        bar->UpdateProgress(1.0f, 1.0f);
        bar->UpdateProgressText(Locale::Get("inviteReady"));
    }
    // Rows 1 and 2 are tested separately, so both icons can show at once; a shorter list counts
    // the absent conditions as met.
    if (rows.size() >= 2 && !rows[1].IsMet()) {
        SetShown(homeIcon, true);
        if (bar) bar->UpdateProgressText(Locale::Get("checkCondition"));
    }
    if (rows.size() >= 3 && !rows[2].IsMet()) {
        SetShown(islandConditionIcon, true);
        if (bar) bar->UpdateProgressText(Locale::Get("checkCondition"));
    }
}

void CatList::ShowList(const std::vector<std::shared_ptr<CatData>>& dataList) {
    Init();
    Clear();
    for (const auto& record : dataList) {
        CatListItem* row = GetNextListItem();
        if (!row) {
            Log::Error("CatList.ShowList: no rows to show the cats in " + gameObject()->name());
            // Rows filled so far stay, and the list is still shown with them.
            break;
        }
        // The record is bound first because InitOnChangeTypeEvent gives up when the row has no
        // Data.
        row->Init(record);
        row->InitOnChangeTypeEvent(onChangeItem);
        Ref<CatList> self(this);
        Ref<CatListItem> bound(row);
        // `onClickItem` is looked up at the click, so a handler assigned after ShowList still
        // works. Both Refs are checked because the list or the row may be gone by then.
        row->onClick = [self, bound] {
            if (self && bound && self->onClickItem) self->onClickItem(bound.get());
        };
        // The owner's hook runs before UpdateUI, so whatever UpdateUI also sets overrides the
        // hook's changes.
        if (onInitItem) onInitItem(row);
        row->UpdateUI();
        row->Show(true);
    }
    if (ResetAnchoredPosition && rect) rect->set_anchoredPosition({0, 0});
    Show(true);
}
