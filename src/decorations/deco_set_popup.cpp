#include "decorations/deco_set_popup.h"

#include <cmath>

#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_ports.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/deco_data.h"

using namespace engine;

// ---- the set card ------------------------------------------------------------------------------

void DecoSetListItem::BindParts() {
    // The card's builder wired its parts; the card's own button is the one it is tapped by.
    ListItemRenderer::BindParts();
    clickButton = button;
}

void DecoSetListItem::OnInit() {
    // SetName reads items and not Data, so without this copy UpdateUI would find no set.
    items = Data;
    gameObject()->SetActive(true);
}

void DecoSetListItem::UpdateUI() {
    const std::string set = SetName();
    if (bgImage) bgImage->set_sprite(ImageData::Get("DecoSet." + set));
    if (nameText) nameText->set_text(Locale::Get("decoSet." + set));
    if (lockImage) lockImage->SetActive(false);
    auto show = [](GameObject* go, bool visible) {
        if (go) go->SetActive(visible);
    };
    // The default set and a card without rows have no completion to show, so the gauge, the bonus
    // and the hint are all hidden before any recipe is counted.
    if (set == DecoData::DefaultDecoSetName || set.empty()) {
        if (progress) progress->gameObject()->SetActive(false);
        show(decoGoldBonus.get(), false);
        show(decoGoldBonusDesc.get(), false);
        return;
    }
    const int total = DecoData::GetTotalRecipeNumber(set);
    const SaveData* data = PlayData::Data();
    const int owned = data ? DecoData::GetOwnedRecipeNumber(data->decoRecipes, set) : 0;
    bool complete = false;
    if (progress) {
        progress->UpdateProgress(owned, total);
        progress->UpdateProgressText(owned, total);
        // The gauge holds a float, so a value within 0.0001 of 1 counts as full instead of asking
        // for an exact match.
        complete = std::fabs(progress->Progress() - 1.0f) < 1e-4f;
    } else {
        // Without a gauge the counts decide: 5 of 5 is complete, 4 of 5 is not, and a set without
        // recipes (0 of 0) is not complete either.
        complete = total > 0 && owned == total;
    }
    // Bonus and hint exclude each other, and the gauge shows only with the hint. All three are
    // written on each update, so a card follows its set in both directions.
    show(decoGoldBonus.get(), complete);
    show(decoGoldBonusDesc.get(), !complete);
    if (progress) progress->gameObject()->SetActive(!complete);
}

// ---- the set list ------------------------------------------------------------------------------

void DecoSetList::ShowList(const std::vector<std::vector<DecoItem>>& dataList) {
    // The index holds references to the cards of the last list, so it is emptied first and
    // refilled only after the base class has laid out the new ones.
    decoSetIcons.clear();
    ListUI::ShowList(dataList);
    for (DecoSetListItem* card : GetList())
        decoSetIcons.emplace_back(card->SetName(), Ref<DecoSetListItem>(card));
}

// Compares whole names, so "sea" does not find "seaside". Returns null when no card of the last
// list has the set.
DecoSetListItem* DecoSetList::FindSetIcon(const std::string& setName) const {
    for (const auto& [name, card] : decoSetIcons)
        if (name == setName) return card.get();
    return nullptr;
}

// ---- the set window ----------------------------------------------------------------------------

void DecoSetPopup::OnCreated() {
    FacilityBasePopup::OnCreated();
    // The click handler outlives this call, so it captures a reference it can test and does
    // nothing once that is empty.
    Ref<DecoSetPopup> self(this);
    if (setList)
        setList->onClickItem = [self](DecoSetListItem* card) {
            if (self) self->OnClickSet(card);
        };
    if (searchButton)
        searchButton->onClick.AddListener([] {
            DecoResourceSearchPort::Get().OpenDecoResourceSearchPopup();
            TouchBlock::PreventTouchUntil(10);
        });
}

void DecoSetPopup::OnShow() {
    decoSetDataList.clear();
    // The set name is dropped here because each row carries its own setName.
    for (auto& [set, rows] : GameData::Instance()->GetDecoSetsToShow()) decoSetDataList.push_back(rows);
    UpdateDisplay();
}

std::string DecoSetPopup::SetBonusText(int completedSets) {
    // Each complete set adds 50, so 3 complete sets give 150 percent.
    return Format("{0}%", static_cast<float>(completedSets) * 50.0f);
}

void DecoSetPopup::UpdateDisplay() {
    if (setList) setList->ShowList(decoSetDataList);
    const SaveData* data = PlayData::Data();
    const int completed = data ? DecoData::GetCompletedSetCount(data->decoRecipes) : 0;
    if (completedSetCountText) completedSetCountText->set_text(Format("{0}", completed));
    if (totalSetBonusText) totalSetBonusText->set_text(SetBonusText(completed));
}

void DecoSetPopup::SetTutorialMode(bool on) {
    tutorialMode_ = on;
    if (!setList) return;
    Ref<DecoSetPopup> self(this);
    // Replaces the handler from OnCreated, since the list holds just one. Passing false puts the
    // ordinary click back.
    setList->onClickItem = [self, on](DecoSetListItem* card) {
        if (!self) return;
        if (on)
            self->OnClickSetTutorial(card);
        else
            self->OnClickSet(card);
    };
}

void DecoSetPopup::OnClickSet(DecoSetListItem* card) {
    if (!card || card->SetName().empty() || !PopupManager::HasInstance()) return;
    DecoItemCraftPopup::Open(card->SetName());
}

void DecoSetPopup::OnClickSetTutorial(DecoSetListItem* card) {
    if (!card || card->SetName() != GameData::CherryBlossomSet) return;
    OnClickSet(card);
}
