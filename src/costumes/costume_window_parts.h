#pragma once
// The parts the costume and trade windows share, built of the window kit's: the window kept as the
// open one of its kind, the title row, a
// question's message and its yes/no answers, the row of the green OK button, the favourite-cat
// toggle, a note over a list, a scrolling list of tile rows, the costume category tabs and the fill
// of a list with part tiles in rows or with the sets. Each window keeps its own sizes and names (the
// tutorial points at some of them); what is the same is built here once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "costumes/costume_item.h"
#include "foundation/layout_build.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"

class ConfirmPopup;
class CatData;

namespace costume_parts {

// Makes the window of `path` and keeps it in `current`, the open window of its kind, until it
// closes; a window opened after it takes its place, and its closing then leaves the newer one there.
template <class Window>
Window* CreateCurrent(const std::string& path, engine::EngineStatic<engine::Ref<Window>>& current) {
    if (!PopupManager::HasInstance()) return nullptr;
    auto* window = PopupManager::Instance()->CreatePopupAs<Window>(path);
    if (!window) return nullptr;
    *current = engine::Ref<Window>(window);
    const engine::Ref<Window> self(window);
    window->onClose.Add([&current, self] {
        if (current->get() == self.get()) *current = nullptr;
    });
    return window;
}

// The kit's title row into the window's title and close button; the row is returned for parts that
// go between the two (CloseButtonLast keeps the button at the end).
template <class Window>
engine::GameObject* Heading(engine::GameObject* panel, Window* window) {
    engine::Text* title = nullptr;
    engine::Button* close = nullptr;
    engine::GameObject* row = ui_build::TitleRow(panel, title, close);
    window->titleText = engine::Ref<engine::Text>(title);
    window->closeButton = engine::Ref<engine::Button>(close);
    return row;
}

// A question's message under its title, 90 tall: it wraps and shrinks to fit.
engine::Text* Message(engine::GameObject* panel);

// The kit's yes/no row ("OK" on the right, "No" on the left) into the question's confirm button, its
// label and its cancel button.
void Answers(engine::GameObject* panel, ConfirmPopup* question);

// The row along the window's bottom with one green OK button `buttonName`, 320 wide.
engine::Button* OkRow(engine::GameObject* panel, const std::string& buttonName);

// The favourite-cat toggle: a button with the resident's icon and its label, and its tick (shown
// while the favourites are) in the button's upper corner.
engine::Button* FavoriteCatToggle(engine::GameObject* parent, engine::GameObject*& tick);

// A text of the string `key` over its parent and out of its layout, across its width between the
// heights `bottom` and `top` (shares of the parent's height).
engine::Text* Note(engine::GameObject* parent, const std::string& name, const std::string& key, float bottom = 0,
                   float top = 1);

// A scrolling list `name` at least `minHeight` tall, its rows under `content` one below the other;
// `stretchRows` makes each row as wide as the list.
engine::GameObject* TileList(engine::GameObject* panel, const std::string& name, float minHeight, bool stretchRows,
                             engine::GameObject*& content);

// The costume category tabs (All, the six slots and the sets, icons only) in `parent`, in place of
// the ones `tabs` holds; a tap on the tab at `index` calls `onTap(index)`.
void CategoryTabs(engine::GameObject* parent, std::vector<engine::Ref<engine::Button>>& tabs,
                  std::function<void(int index)> onTap);
// The tab at `index` in yellow, the others plain.
void MarkTab(const std::vector<engine::Ref<engine::Button>>& tabs, int index);

// The parts as tiles of `size` in rows of `perRow` under `content` (emptied first), each for the
// cat in `mode`, ticked when it is one of `selected`; a tap on a tile calls `onClick`.
std::vector<engine::Ref<CostumeItem>> FillPartRows(engine::GameObject* content,
                                                   const std::vector<const CostumePartData*>& parts, int perRow,
                                                   float size, const std::shared_ptr<CatData>& cat, DisplayMode mode,
                                                   const std::vector<const CostumePartData*>& selected,
                                                   const std::function<void(CostumeItem&)>& onClick);
// Every costume set as a row under `content` (emptied first), its parts for the cat in `mode`, those
// in `selected` ticked; a tap on a part calls `onClick`.
std::vector<engine::Ref<CostumeSetItem>> FillSetRows(engine::GameObject* content, const std::shared_ptr<CatData>& cat,
                                                     DisplayMode mode,
                                                     const std::vector<const CostumePartData*>& selected,
                                                     const std::function<void(CostumeItem&)>& onClick);

}  // namespace costume_parts
