#pragma once
// The decoration icon list of the edit-mode window: one row per placed copy (to move or store it)
// or per stored stack (with its count, to place one). A tap hands the handler the decoration row
// and the placed record (nothing for a stored stack).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "foundation/list_ui.h"
#include "records/deco_data.h"

class DecoItemListItem : public ListItemRenderer<DecoItem> {
public:
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> rarityGradeImage;
    engine::Ref<engine::Text> cost;
    DecoItem decoItem;
    int _count = 0;
    bool _countIconEnable = true;

    engine::Button* Button() const { return button.get(); }
    void EnableCountIcon(bool enabled) { _countIconEnable = enabled; }
    void SetCount(int count) { _count = count; }
    void UpdateUI() override;
    void OnClickButton() override;

protected:
    void OnInit() override;
    void BindParts() override;
};

class DecoItemList : public ListUI<DecoItemListItem, DecoItem> {
public:
    using OnClickItem = std::function<void(const DecoItem& row, std::shared_ptr<InstalledDecoData> placed)>;
    std::vector<engine::Ref<DecoItemListItem>> decoIcons;

    void ShowList(const std::vector<std::shared_ptr<InstalledDecoData>>& dataList, OnClickItem onClick);
    void ShowList(const std::vector<std::shared_ptr<InventoryDecoData>>& dataList, OnClickItem onClick);
    using ListUI<DecoItemListItem, DecoItem>::ShowList;
    void ClearItems();

private:
    // A record whose name has no row any more is left out (logged).
    DecoItemListItem* AddRow(const std::string& name, bool withCount, int count, std::function<void()> onTap);
    void Finish();
};
