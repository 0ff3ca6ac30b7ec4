#include "decorations/deco_item_list.h"

#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"

using namespace engine;

void DecoItemListItem::BindParts() {
    // The row builder wired the parts; the row's button is its own.
    ListItemRenderer::BindParts();
}

// The copy in decoItem is what UpdateUI draws from, so Init has to run before UpdateUI.
void DecoItemListItem::OnInit() {
    decoItem = Data;
    gameObject()->SetActive(true);
}

void DecoItemListItem::OnClickButton() {
    ListItemRenderer::OnClickButton();
    TouchBlock::PreventTouchUntil(10);
}

void DecoItemListItem::UpdateUI() {
    if (icon) icon->set_sprite(decoItem.GetSprite());
    if (countText) {
        countText->gameObject()->SetActive(_countIconEnable);
        if (_countIconEnable) countText->set_text("x" + std::to_string(_count));
    }
    if (nameText) nameText->set_text(Locale::Get("deco." + decoItem.name));
    if (cost) cost->set_text(std::to_string(decoItem.cost));
    if (rarityGradeImage) rarityGradeImage->set_sprite(ImageData::Get("Grade." + decoItem.grade));
}

// The name is checked before a row is taken, so an unknown one leaves no blank row. The count
// fields are set before UpdateUI, which turns them into text: a stack of 3 reads x3, a placed copy
// hides the label. The onInitItem hook runs after the tap handler is set and before the row is
// drawn.
DecoItemListItem* DecoItemList::AddRow(const std::string& name, bool withCount, int count,
                                       std::function<void()> onTap) {
    const DecoItem* row = GameData::FindDecoItem(name);
    if (!row) {
        Log::Error("DecoItemList: no decoration " + name);
        return nullptr;
    }
    DecoItemListItem* item = GetNextListItem();
    if (!item) return nullptr;
    item->EnableCountIcon(withCount);
    item->SetCount(count);
    item->Init(*row);
    item->onClick = std::move(onTap);
    if (onInitItem) onInitItem(item);
    item->UpdateUI();
    item->Show(true);
    decoIcons.emplace_back(item);
    return item;
}

void DecoItemList::Finish() {
    if (ResetAnchoredPosition && rect) rect->set_anchoredPosition({0, 0});
    Show(true);
}

void DecoItemList::ShowList(const std::vector<std::shared_ptr<InstalledDecoData>>& dataList,
                            OnClickItem onClick) {
    Init();
    ClearItems();
    for (const auto& placed : dataList) {
        if (!placed) continue;
        const std::string name = placed->name;
        // Capturing the shared pointer keeps the placed record alive for as long as the row's
        // handler exists.
        AddRow(name, false, 0, [onClick, placed, name] {
            const DecoItem* row = GameData::FindDecoItem(name);
            if (onClick && row) onClick(*row, placed);
        });
    }
    Finish();
}

void DecoItemList::ShowList(const std::vector<std::shared_ptr<InventoryDecoData>>& dataList,
                            OnClickItem onClick) {
    Init();
    ClearItems();
    for (const auto& stack : dataList) {
        if (!stack) continue;
        const std::string name = stack->name;
        AddRow(name, true, stack->count, [onClick, name] {
            const DecoItem* row = GameData::FindDecoItem(name);
            if (onClick && row) onClick(*row, nullptr);
        });
    }
    Finish();
}

// Both are emptied together so that decoIcons refers only to rows of the current filling.
void DecoItemList::ClearItems() {
    Clear();
    decoIcons.clear();
}
