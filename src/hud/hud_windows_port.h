#pragma once
// The windows the HUD's buttons open, one id per button. The HUD asks the port; the game installs
// the one opener that knows each window (game/main_scene_links.cpp), and the null object opens
// nothing.
#include "foundation/port.h"

enum class HudWindow {
    Quests,
    Cats,
    IslandInfo,
    Trade,
    Gift,
    Shop,
    Marina,
    SeasonEvent,
    DecoResourceSearch,
    EditMode,
    Inventory,
    CostumeBook,
};

// The window's name, for logs and test messages ("Quests").
constexpr const char* HudWindowName(HudWindow window) {
    switch (window) {
        case HudWindow::Quests: return "Quests";
        case HudWindow::Cats: return "Cats";
        case HudWindow::IslandInfo: return "IslandInfo";
        case HudWindow::Trade: return "Trade";
        case HudWindow::Gift: return "Gift";
        case HudWindow::Shop: return "Shop";
        case HudWindow::Marina: return "Marina";
        case HudWindow::SeasonEvent: return "SeasonEvent";
        case HudWindow::DecoResourceSearch: return "DecoResourceSearch";
        case HudWindow::EditMode: return "EditMode";
        case HudWindow::Inventory: return "Inventory";
        case HudWindow::CostumeBook: return "CostumeBook";
    }
    return "";
}

struct HudWindows {
    virtual ~HudWindows() = default;
    virtual void Open(HudWindow window) = 0;
};

struct NullHudWindows final : HudWindows {
    void Open(HudWindow) override {}
};

using HudWindowsPort = Port<HudWindows, NullHudWindows>;
