#include "costumes/costume_window_parts.h"

#include <algorithm>

#include "costumes/costume_data.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace costume_parts {

namespace {

bool Contains(const std::vector<const CostumePartData*>& list, const CostumePartData* part) {
    return std::find(list.begin(), list.end(), part) != list.end();
}

}  // namespace

engine::Text* Message(GameObject* panel) {
    engine::Text* message = ub::Label(panel, "messageText", "", ub::Sizes::BodyText);
    ub::Size(message->gameObject(), -1, 90);
    return message;
}

void Answers(GameObject* panel, ConfirmPopup* question) {
    ub::Answers(panel, question, Locale::Get("ui.btn.ok"), Locale::Get("ui.btn.no"));
}

engine::Button* OkRow(GameObject* panel, const std::string& buttonName) {
    GameObject* bottom = ub::Row(panel, "BottomRow", ub::Sizes::ActionButtonHeight + 6, 14, TextAnchor::MiddleCenter);
    return ub::ActionButton(bottom, buttonName, Locale::Get("ui.btn.ok"), UIStyle::ButtonKind::Green, 320);
}

engine::Button* FavoriteCatToggle(GameObject* parent, GameObject*& tick) {
    engine::Text* label = nullptr;
    engine::Button* toggle = ub::IconButton(parent, "toggleCatButton", UIStyle::ButtonKind::Normal, "toggleIcon",
                                            "Etc.resident", "toggleLabel", label, 260, 84);
    label->set_text(Locale::Get("ui.tradePopup.favoriteCat"));
    tick = ub::Icon(toggle->gameObject(), "toggleOn", 40, "Etc.check")->gameObject();
    ub::Size(tick, -1, -1)->set_ignoreLayout(true);
    ub::RectOf(tick)->SetAnchors({1, 1}, {1, 1});
    ub::RectOf(tick)->set_anchoredPosition({-18, -18});
    return toggle;
}

engine::Text* Note(GameObject* parent, const std::string& name, const std::string& key, float bottom, float top) {
    engine::Text* note = ub::Label(parent, name, key.empty() ? std::string() : Locale::Get(key), ub::Sizes::BodyText);
    ub::Size(note->gameObject(), -1, -1)->set_ignoreLayout(true);
    ub::RectOf(note->gameObject())->SetAnchors({0, bottom}, {1, top});
    return note;
}

GameObject* TileList(GameObject* panel, const std::string& name, float minHeight, bool stretchRows,
                     GameObject*& content) {
    ScrollRect* scroll = nullptr;
    GameObject* view = ub::ScrollArea(panel, name, scroll, content, minHeight);
    ub::Stack<VerticalLayoutGroup>(content, 10, 0, TextAnchor::UpperCenter, stretchRows);
    return view;
}

void CategoryTabs(GameObject* parent, std::vector<Ref<engine::Button>>& tabs, std::function<void(int index)> onTap) {
    for (const auto& tab : tabs)
        if (tab) DestroyImmediate(tab->gameObject());
    tabs.clear();
    if (!parent) return;
    const auto shared = std::make_shared<std::function<void(int)>>(std::move(onTap));
    for (int index = 0; index <= kCostumeSetTabIndex; ++index) {
        const std::string name =
            index == kCostumeSetTabIndex ? "Set" : CostumeCategoryName(static_cast<CostumeCategory>(index));
        engine::Button* tab = ub::ActionButton(parent, name, "", UIStyle::ButtonKind::Normal, 104, 84);
        ub::Icon(tab->gameObject(), "Icon", 60, "CostumeCategory." + name);
        if (engine::Text* label = ub::LabelOf(tab)) label->gameObject()->SetActive(false);
        tab->onClick.AddListener([shared, index] {
            if (*shared) (*shared)(index);
            TouchBlock::PreventTouchUntil(10);
        });
        tabs.emplace_back(tab);
    }
}

void MarkTab(const std::vector<Ref<engine::Button>>& tabs, int index) {
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
        if (const auto& tab = tabs[static_cast<size_t>(i)])
            UIStyle::Button(tab.get(), i == index ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
}

std::vector<Ref<CostumeItem>> FillPartRows(GameObject* content, const std::vector<const CostumePartData*>& parts,
                                           int perRow, float size, const std::shared_ptr<CatData>& cat,
                                           DisplayMode mode, const std::vector<const CostumePartData*>& selected,
                                           const std::function<void(CostumeItem&)>& onClick) {
    std::vector<Ref<CostumeItem>> tiles;
    if (!content) return tiles;
    ui_calls::Clear(Ref<GameObject>(content));
    perRow = std::max(1, perRow);
    GameObject* row = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i % static_cast<size_t>(perRow) == 0) row = ub::Row(content, "PartRow", size + 46, 10);
        CostumeItem* item = CostumeItem::Build(row, size);
        item->SetCatData(cat);
        item->SetMode(mode);
        item->Init(parts[i]);
        item->onClick = onClick;
        if (Contains(selected, parts[i])) item->Select(true);
        tiles.emplace_back(item);
    }
    return tiles;
}

std::vector<Ref<CostumeSetItem>> FillSetRows(GameObject* content, const std::shared_ptr<CatData>& cat,
                                             DisplayMode mode, const std::vector<const CostumePartData*>& selected,
                                             const std::function<void(CostumeItem&)>& onClick) {
    std::vector<Ref<CostumeSetItem>> rows;
    if (!content) return rows;
    ui_calls::Clear(Ref<GameObject>(content));
    for (const CostumeSetItemData& setData : CostumeSetData::Instance()->costumeSets) {
        CostumeSetItem* set = CostumeSetItem::Build(content);
        set->data = cat;
        set->popupMode = mode;
        set->onClickPartItem = onClick;
        set->Init(setData);
        for (const auto& part : set->setParts)
            if (part && Contains(selected, part->data)) part->Select(true);
        rows.emplace_back(set);
    }
    return rows;
}

}  // namespace costume_parts
