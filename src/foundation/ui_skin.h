#pragma once
// The look of the game's windows: rounded panels, buttons in their states, tabs, badges, bars,
// toggles and grade frames, painted from signed-distance shapes into one atlas when first asked for
// (once per process for a palette; each engine takes the painted sprites) and sliced for any size. The
// colours come from the palette (content/data/ui_palette.json); the grade frames take the grade colours of
// the sprite catalogue.
//
// Names: "panel", "panel.inner", "button", "button.pressed", "button.disabled", "button.green",
// "button.yellow", "button.close", "tab.on", "tab.off", "badge", "dot", "bar.back", "bar.fill",
// "toggle.on", "toggle.off", "frame.Normal", "frame.Rare", "frame.Special", "frame.None".
#include <string>
#include <vector>

#include "foundation/image_data.h"
#include "platform/ui/graphic.h"

struct UISkin {
    inline static const std::string PalettePath = "data/ui_palette.json";

    // The sliced sprite of a skin part; an unknown name answers a plain white sliced sprite (one
    // warning per name).
    static engine::Sprite Get(const std::string& name);
    // A palette colour; an unknown key answers magenta, so that it shows (one warning per key).
    static Color PaletteColor(const std::string& key);
    // Every skin part there is.
    static std::vector<std::string> Names();
};
