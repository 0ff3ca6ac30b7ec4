#pragma once
// Painted atlases kept in the data folder's cache (cache/atlas/): the icon catalogue and the UI skin
// are painted at the first start and read back at the next ones, by a hash of their recipe (the
// table's entries, the fonts, the palette, the painters' version). A damaged file is told of and
// painted again (see cache_file.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

struct PaintedAtlas {
    std::vector<std::shared_ptr<engine::PixelTexture>> pages;
    // Sprites by name, in the order painted; each on one of `pages` (or on none: a sprite of that name
    // without pixels).
    std::vector<engine::Sprite> sprites;
};

namespace atlas_cache {

// The atlas of this recipe: one this process packed already, else the cache folder's; nothing when
// it was not painted yet or its file is damaged (told of and removed).
std::optional<PaintedAtlas> Find(const std::string& recipe);
// Keeps a painted atlas for this process and, in the cache folder, for the next start.
void Keep(const std::string& recipe, PaintedAtlas atlas);
// Forgets the atlases of this process, so the next Find reads the cache folder (tests of the cache).
void ForgetKept();

// Whether the atlases keep their pages' pixels (the default), or, for a run that never draws (the
// headless host with no picture to take), only what the layout and the hit tests read: the pages'
// sizes and every picture's place and size on them. A page painted anew is still written to the
// cache whole and lets its pixels go once written; the emoji pictures painted into it are not kept
// either (engine::IconPainter::SetKeepPictures).
void SetKeepPixels(bool keep);
bool KeepPixels();

// Whether the pages, once painted (or read) and written, are drawn-only (engine::PixelTexture): the
// renderer that puts a page on the GPU lets its pixels here go, and the few who read them again (a
// sprite cut out for a board, a renderer made anew) have them from the GPU copy or from the cache
// file. For a run that draws through one renderer for its whole life (the hosts); off by default.
// Only pages that are kept in a cache file are let go.
void SetLetPixelsGoOnceDrawn(bool letGo);
bool LetPixelsGoOnceDrawn();

// Whether a catalogue painted anew paints its pictures as they are first asked for, and the rest on
// a worker thread (the host: the first frame waits only for what it shows), or all at once (default).
void SetPaintLater(bool later);
bool PaintLater();

// The file of a recipe's atlas in the cache folder (empty when there is no cache folder).
std::string PathFor(const std::string& recipe);
// A short text for a file as a recipe takes it: its path, size and time of change (a font that is
// updated makes new pictures).
std::string FileStamp(const std::string& path);

}  // namespace atlas_cache
