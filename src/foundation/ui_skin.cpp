/*
 * Paints the pictures of the UI skin in code and hands them out as sprites by part name. The first
 * Get takes the sprites from atlas_cache if it knows the same recipe of painter version and
 * colours; otherwise it runs the painter table and packs the results into an atlas. Painters look
 * their colours up in the palette, which is read on first use, and item frames also use the grade
 * colours. All of them share one SkinState, which also remembers what has been warned about.
 */
#include "foundation/ui_skin.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "foundation/atlas_cache.h"
#include "foundation/content_reader.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/ui/shape_painter.h"
#include "platform/ui/sprite_atlas.h"

namespace {

using engine::Bitmap;
using engine::Corners;
using engine::ShapeLayer;

// Opaque magenta, so that a part painted with a missing colour stands out on screen.
const Color kMissing{1, 0, 1, 1};

struct SkinState {
    bool paletteRead = false;
    std::map<std::string, Color> palette;
    std::set<std::string> warnedColors;
    std::set<std::string> warnedNames;
    bool built = false;
    // Keyed by the bare part name, without kPrefix.
    std::map<std::string, engine::Sprite> sprites;
};
engine::EngineStatic<SkinState> g_skin;

void ReadPalette(SkinState& s) {
    // Set before loading, so a missing or broken file is reported once and not read again for each
    // colour. The palette then stays empty and every lookup gives kMissing.
    s.paletteRead = true;
    auto text = engine::Resources::LoadText(UISkin::PalettePath);
    if (!text) {
        engine::Log::Error("[UISkin] missing " + UISkin::PalettePath +
                           "; the skin shows its fallback colour");
        return;
    }
    auto json = ParseContentJson(*text, UISkin::PalettePath);
    // Points into json, which must therefore stay alive until the loop below is done.
    const ContentJson* colors = nullptr;
    if (json && json->is_object())
        if (auto it = json->find("colors"); it != json->end() && it->is_object()) colors = &*it;
    if (!colors) {
        engine::Log::Error("[UISkin] " + UISkin::PalettePath + " has no \"colors\" object");
        return;
    }
    for (auto it = colors->begin(); it != colors->end(); ++it) {
        // The type is checked first because get would throw on a value that is not a string. A bad
        // entry is logged and skipped; the others still load.
        auto c = it->is_string() ? ImageData::ParseColor(it->get<std::string>()) : std::nullopt;
        if (c)
            s.palette[it.key()] = *c;
        else
            engine::Log::Error("[UISkin] palette colour \"" + it.key() + "\" is not \"#RRGGBB[AA]\"");
    }
}

Color Palette(SkinState& s, const std::string& key) {
    if (!s.paletteRead) ReadPalette(s);
    if (auto it = s.palette.find(key); it != s.palette.end()) return it->second;
    // insert reports true only for a new key, so each missing colour is logged once however often
    // it is asked for.
    if (s.warnedColors.insert(key).second) engine::Log::Warning("[UISkin] no palette colour: " + key);
    return kMissing;
}

// One skin part: its picture and the border that slicing keeps.
struct Part {
    Bitmap bitmap;
    // In bitmap pixels: x and z for the sides, y for the bottom, w for the top. Tab shows the
    // order: its flat bottom needs only 8, its rounded top 36.
    glm::vec4 border{0.0f};
};

// The box holds the left, bottom, right and top edges, with y growing upwards. A ring above 0
// paints just an outline of that width, which lets a border go over a face without hiding it.
ShapeLayer Layer(glm::vec4 box, Corners corners, Color top, Color bottom, float softness = 1.0f,
                 float ring = 0.0f) {
    ShapeLayer l;
    l.box = box;
    l.corners = corners;
    l.top = top;
    l.bottom = bottom;
    l.softness = softness;
    l.ring = ring;
    return l;
}

// A window panel: a soft shadow under a cream face with a warm border.
Part Panel(SkinState& s) {
    Part p{Bitmap(128, 128), {44, 48, 44, 44}};
    const float r = 34;
    const Color shadow = Palette(s, "shadow");
    // Painted first and set lower than the face (2 to 118 against 10 to 124), so the shadow shows
    // mainly along the bottom edge.
    PaintShape(p.bitmap, Layer({6, 2, 122, 118}, Corners::All(r), shadow, shadow, 8));
    PaintShape(p.bitmap, Layer({4, 10, 124, 124}, Corners::All(r), Palette(s, "panel.top"),
                               Palette(s, "panel.bottom")));
    const Color border = Palette(s, "panel.border");
    PaintShape(p.bitmap, Layer({4, 10, 124, 124}, Corners::All(r), border, border, 1, 6));
    return p;
}

// A sunken area inside a panel (lists, info boxes).
Part PanelInner(SkinState& s) {
    Part p{Bitmap(96, 96), {30, 30, 30, 30}};
    const Color fill = Palette(s, "panel.inner"), border = Palette(s, "panel.inner.border");
    PaintShape(p.bitmap, Layer({2, 2, 94, 94}, Corners::All(22), fill, fill));
    PaintShape(p.bitmap, Layer({2, 2, 94, 94}, Corners::All(22), border, border, 1, 3));
    return p;
}

// A candy button: a darker lip below a face with a gradient and a shine on top. Pressed, the face
// sinks onto the lip.
Part Button(SkinState& s, const std::string& kind, bool pressed = false) {
    Part p{Bitmap(128, 112), {40, 46, 40, 40}};
    const float r = 30;
    // An empty kind reads "button.top", while "green" reads "button.green.top".
    const std::string prefix = kind.empty() ? "button" : "button." + kind;
    const Color lip = Palette(s, prefix + ".lip");
    Color top = Palette(s, prefix + ".top"), bottom = Palette(s, prefix + ".bottom");
    const Color shadow = Palette(s, "shadow");
    PaintShape(p.bitmap, Layer({6, 1, 122, 100}, Corners::All(r), shadow, shadow, 6));
    PaintShape(p.bitmap, Layer({4, 5, 124, 104}, Corners::All(r), lip, lip));
    // The lip starts at y 5. Raised, the face spans 16 to 112 and leaves 11 pixels of lip visible;
    // pressed, it spans 8 to 104 and leaves 3.
    const float lift = pressed ? 3.0f : 11.0f;
    // Moves the top colour 60% of the way to the bottom one, which flattens the gradient: 1.0 over
    // 0.5 becomes 0.7 over 0.5.
    if (pressed) top = glm::mix(top, bottom, 0.6f);
    PaintShape(p.bitmap, Layer({4, 5 + lift, 124, 104 + lift - 3}, Corners::All(r), top, bottom));
    PaintShape(p.bitmap, Layer({4, 5 + lift, 124, 104 + lift - 3}, Corners::All(r), lip, lip, 1, 2.5f));
    const Color shine = Palette(s, "shine");
    // Moves with the face, staying 18 pixels below its top edge: 94 under 112 when raised, 86
    // under 104 when pressed.
    PaintShape(p.bitmap, Layer({18, 80 + lift - 11, 110, 94 + lift - 11}, Corners::All(7), shine, shine));
    return p;
}

// The round red close button with a white cross.
Part CloseButton(SkinState& s) {
    Part p{Bitmap(112, 112), {0, 0, 0, 0}};
    const Color lip = Palette(s, "button.close.lip"), shadow = Palette(s, "shadow");
    PaintShape(p.bitmap, Layer({6, 1, 106, 98}, Corners::All(50), shadow, shadow, 6));
    PaintShape(p.bitmap, Layer({6, 5, 106, 100}, Corners::All(50), lip, lip));
    PaintShape(p.bitmap, Layer({6, 14, 106, 108}, Corners::All(50), Palette(s, "button.close.top"),
                               Palette(s, "button.close.bottom")));
    PaintShape(p.bitmap, Layer({6, 14, 106, 108}, Corners::All(50), lip, lip, 1, 2.5f));
    const Color mark = Palette(s, "button.close.mark");
    // Both strokes cross at (56, 61), the middle of the face, so moving the face means moving
    // these points too.
    engine::PaintCapsule(p.bitmap, {38, 42}, {74, 80}, 7, mark);
    engine::PaintCapsule(p.bitmap, {38, 80}, {74, 42}, 7, mark);
    return p;
}

Part Tab(SkinState& s, bool on) {
    Part p{Bitmap(112, 96), {36, 8, 36, 36}};
    const Color fill = Palette(s, on ? "tab.on" : "tab.off"), border = Palette(s, "tab.border");
    // The selected tab reaches the bitmap's lower edge and stands 10 pixels higher than the
    // others.
    const float bottom = on ? 0.0f : 6.0f;
    PaintShape(p.bitmap, Layer({4, bottom, 108, on ? 94.0f : 84.0f}, Corners::Top(28), fill, fill));
    // Lowered by 8 against the fill. For the selected tab this puts the bottom line of the outline
    // outside the bitmap, so the tab stays open towards what lies below it.
    PaintShape(p.bitmap,
               Layer({4, bottom - 8, 108, on ? 94.0f : 84.0f}, Corners::Top(28), border, border, 1, 4));
    return p;
}

// A red pill with a white rim (counts), or a small dot (something new).
Part Badge(SkinState& s, int size, float rim) {
    // Leaves a 2 pixel middle to stretch: size 60 gives a border of 29 on each side, size 30 gives
    // 14.
    Part p{Bitmap(size, size), glm::vec4(size * 0.5f - 1)};
    const float e = 1;
    const Color fill = Palette(s, "badge"), white = Palette(s, "badge.border");
    const Corners round = Corners::All(size * 0.5f);
    // The white disc goes first; the red one, inset by rim, leaves its edge showing.
    PaintShape(p.bitmap, Layer({e, e, size - e, size - e}, round, white, white));
    PaintShape(p.bitmap, Layer({e + rim, e + rim, size - e - rim, size - e - rim}, round,
                               glm::mix(fill, Color(1, 1, 1, 1), 0.15f), fill));
    return p;
}

Part BarBack(SkinState& s) {
    Part p{Bitmap(64, 40), {19, 19, 19, 19}};
    const Color back = Palette(s, "bar.back"), inner = Palette(s, "bar.back.inner");
    PaintShape(p.bitmap, Layer({1, 1, 63, 39}, Corners::All(19), back, back));
    PaintShape(p.bitmap, Layer({4, 4, 60, 36}, Corners::All(16), inner, back));
    return p;
}

Part BarFill(SkinState& s) {
    // Bitmap size, border and inner box match BarBack, so a fill drawn at the same size covers the
    // inner track and leaves the 3 pixel rim visible. Change the two together.
    Part p{Bitmap(64, 40), {19, 19, 19, 19}};
    PaintShape(p.bitmap, Layer({4, 4, 60, 36}, Corners::All(16), Palette(s, "bar.fill.top"),
                               Palette(s, "bar.fill.bottom")));
    const Color shine = Palette(s, "shine");
    PaintShape(p.bitmap, Layer({12, 24, 52, 31}, Corners::All(3.5f), shine, shine));
    return p;
}

// A switch: a pill with a white knob at the right (on) or the left (off).
Part Toggle(SkinState& s, bool on) {
    Part p{Bitmap(128, 68), {0, 0, 0, 0}};
    const Color fill = Palette(s, on ? "toggle.on" : "toggle.off"), shadow = Palette(s, "shadow"),
                knob = Palette(s, "toggle.knob");
    PaintShape(p.bitmap, Layer({2, 2, 126, 64}, Corners::All(31), fill, fill));
    // These are the centres of the pill's round ends (2 + 31 and 126 - 31), so the knob of radius
    // 26 keeps 5 pixels from the end on either side.
    const float cx = on ? 95.0f : 33.0f;
    PaintShape(p.bitmap, Layer({cx - 26, 5, cx + 26, 57}, Corners::All(26), shadow, shadow, 4));
    PaintShape(p.bitmap,
               Layer({cx - 26, 10, cx + 26, 62}, Corners::All(26), knob, glm::mix(knob, fill, 0.15f)));
    return p;
}

// An item frame in its grade's colour.
Part Frame(SkinState& s, const std::string& grade) {
    Part p{Bitmap(112, 112), {36, 36, 36, 36}};
    // "None" is no grade with a colour of its own, so it takes a palette entry.
    const Color ring = grade == "None" ? Palette(s, "frame.None") : ImageData::GetGradeColor(grade);
    const Color fill = Palette(s, "frame.fill");
    PaintShape(p.bitmap, Layer({2, 2, 110, 110}, Corners::All(26), fill, glm::mix(fill, ring, 0.18f)));
    PaintShape(p.bitmap, Layer({2, 2, 110, 110}, Corners::All(26), ring, ring, 1, 7));
    return p;
}

Part White(SkinState&) {
    Part p{Bitmap(32, 32), {12, 12, 12, 12}};
    // Fills alpha as well as the colour channels, so the picture is opaque white.
    for (size_t i = 0; i < p.bitmap.rgba.size(); ++i) p.bitmap.rgba[i] = 255;
    return p;
}

using Painter = std::function<Part(SkinState&)>;

// Build and Names both follow this table, so a new part needs only a row here. It also needs a new
// kSkinPainterVersion, because a cached skin is accepted without comparing its names with the
// table.
const std::vector<std::pair<std::string, Painter>>& Painters() {
    static const std::vector<std::pair<std::string, Painter>> painters = {
        {"panel", Panel},
        {"panel.inner", PanelInner},
        {"button", [](SkinState& s) { return Button(s, ""); }},
        {"button.pressed", [](SkinState& s) { return Button(s, "", true); }},
        {"button.disabled", [](SkinState& s) { return Button(s, "disabled"); }},
        {"button.green", [](SkinState& s) { return Button(s, "green"); }},
        {"button.yellow", [](SkinState& s) { return Button(s, "yellow"); }},
        {"button.close", CloseButton},
        {"tab.on", [](SkinState& s) { return Tab(s, true); }},
        {"tab.off", [](SkinState& s) { return Tab(s, false); }},
        {"badge", [](SkinState& s) { return Badge(s, 60, 5); }},
        {"dot", [](SkinState& s) { return Badge(s, 30, 3); }},
        {"bar.back", BarBack},
        {"bar.fill", BarFill},
        {"toggle.on", [](SkinState& s) { return Toggle(s, true); }},
        {"toggle.off", [](SkinState& s) { return Toggle(s, false); }},
        {"frame.Normal", [](SkinState& s) { return Frame(s, "Normal"); }},
        {"frame.Rare", [](SkinState& s) { return Frame(s, "Rare"); }},
        {"frame.Special", [](SkinState& s) { return Frame(s, "Special"); }},
        {"frame.None", [](SkinState& s) { return Frame(s, "None"); }},
    };
    return painters;
}

// Kept out of Painters so that Names does not list it. It is the fallback of Get and the mark by
// which Build accepts a cached skin.
const std::string kWhite = "white";

// Bump when a painter changes: cached skins are painted again.
constexpr const char* kSkinPainterVersion = "ui skin 1";
const std::string kPrefix = "UISkin.";

// Turns every colour the painters depend on into text, so that a changed colour gives a new
// recipe. The map is sorted, so the order of entries in the palette file does not matter. An
// opaque red "badge" adds "badge=1.000000,0.000000,0.000000,1.000000,".
std::string ColourKey(SkinState& s) {
    if (!s.paletteRead) ReadPalette(s);
    std::string key;
    const auto add = [&key](const Color& c) {
        for (int i = 0; i < 4; ++i) key += std::to_string(c[i]) + ",";
    };
    for (const auto& [name, colour] : s.palette) {
        key += name + "=";
        add(colour);
    }
    // Must cover each grade that Frame is called with; otherwise a changed grade colour would
    // still find the old pictures.
    for (const char* grade : {"Normal", "Rare", "Special"}) add(ImageData::GetGradeColor(grade));
    return key;
}

// The skin of these colours: painted by this process already, else kept in the cache folder from an
// earlier start, else painted now (and kept in both). Painted pictures never change.
void Build(SkinState& s) {
    s.built = true;
    const std::string recipe = std::string(kSkinPainterVersion) + "\n" + ColourKey(s);
    if (std::optional<PaintedAtlas> known = atlas_cache::Find(recipe)) {
        // Strips the prefix again: "UISkin.panel" is stored as "panel", and a sprite without the
        // prefix is passed over.
        for (const engine::Sprite& sprite : known->sprites)
            if (sprite.name.rfind(kPrefix, 0) == 0) s.sprites[sprite.name.substr(kPrefix.size())] = sprite;
        if (s.sprites.count(kWhite)) return;
        s.sprites.clear();  // a skin without its white part is no skin of this painter: paint it
    }
    engine::SpriteAtlas atlas("ui skin", 1024);
    for (const auto& [name, paint] : Painters()) {
        Part part = paint(s);
        s.sprites[name] = atlas.Add(kPrefix + name, part.bitmap, part.border);
    }
    Part white = White(s);
    s.sprites[kWhite] = atlas.Add(kPrefix + kWhite, white.bitmap, white.border);
    // Collected after the white part is added, so the kept copy passes the check above on a later
    // start.
    PaintedAtlas painted{atlas.pages(), {}};
    for (const auto& [name, sprite] : s.sprites) painted.sprites.push_back(sprite);
    atlas_cache::Keep(recipe, std::move(painted));
}

}  // namespace

// The white part is not available by name: asking for it logs the same warning as an unknown name.
engine::Sprite UISkin::Get(const std::string& name) {
    SkinState& s = g_skin.Get();
    if (!s.built) Build(s);
    if (auto it = s.sprites.find(name); it != s.sprites.end() && name != kWhite) return it->second;
    if (s.warnedNames.insert(name).second) engine::Log::Warning("[UISkin] no skin part: " + name);
    // Both ways out of Build leave this entry in the map, so the lookup does not create an empty
    // sprite.
    return s.sprites[kWhite];
}

// Reads the palette if needed but does not build the skin.
Color UISkin::PaletteColor(const std::string& key) {
    return Palette(g_skin.Get(), key);
}

// Lists the parts in table order without painting anything.
std::vector<std::string> UISkin::Names() {
    std::vector<std::string> out;
    for (const auto& [name, paint] : Painters()) out.push_back(name);
    return out;
}
