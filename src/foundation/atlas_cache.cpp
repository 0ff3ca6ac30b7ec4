#include "foundation/atlas_cache.h"

#include <atomic>
#include <cstring>
#include <utility>
#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/cache_file.h"
#include "platform/core/log.h"
#include "platform/ui/icon_painter.h"

namespace atlas_cache {
namespace {

constexpr std::string_view kTag = "VMATLAS1";
constexpr uint32_t kMaxPageSize = 4096;
constexpr uint32_t kMaxPages = 16;
constexpr uint32_t kMaxSprites = 100000;

// Atlases this process packed, by recipe: a fresh engine of the same content takes them.
struct Kept {
    std::mutex mutex;
    std::map<std::string, PaintedAtlas> byRecipe;
};
Kept& TheKept() {
    static Kept kept;
    return kept;
}

template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

namespace {
std::atomic<bool> g_paintLater{false};
std::atomic<bool> g_keepPixels{true};
}  // namespace

void SetKeepPixels(bool keep) {
    g_keepPixels = keep;
    // Nor does the painter keep the emoji pictures it read for them.
    engine::IconPainter::SetKeepPictures(keep);
}
bool KeepPixels() {
    return g_keepPixels;
}

void SetPaintLater(bool later) {
    g_paintLater = later;
}
bool PaintLater() {
    return g_paintLater;
}

std::string PathFor(const std::string& recipe) {
    const std::string folder = cache_file::Folder("atlas");
    return folder.empty() ? std::string() : folder + "/" + cache_file::NameFor(recipe, ".atlas");
}

std::string FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    return path + ":" + std::to_string(ec ? 0 : size) + ":" +
           std::to_string(ec ? 0 : time.time_since_epoch().count());
}

namespace {

// The file's payload: page size and count, the sprites, then the pages' pixels. The head is all but
// the pixels, which are written from the pages themselves.
std::string PayloadHead(const PaintedAtlas& atlas) {
    std::string out;
    const uint32_t pageSize = atlas.pages.empty() ? 0 : static_cast<uint32_t>(atlas.pages.front()->width);
    Put(out, pageSize);
    Put(out, static_cast<uint32_t>(atlas.pages.size()));
    Put(out, static_cast<uint32_t>(atlas.sprites.size()));
    for (const engine::Sprite& s : atlas.sprites) {
        int32_t page = -1;
        for (size_t i = 0; i < atlas.pages.size(); ++i)
            if (s.texture == atlas.pages[i]) page = static_cast<int32_t>(i);
        Put(out, static_cast<uint32_t>(s.name.size()));
        out += s.name;
        Put(out, page);
        Put(out, s.uv);
        Put(out, s.size);
        Put(out, s.border);
    }
    return out;
}

// A page as a run that draws nothing keeps it: its size and name, no pixels.
std::shared_ptr<engine::PixelTexture> PageWithoutPixels(int size, std::string name) {
    auto page = std::make_shared<engine::PixelTexture>();
    page->width = size;
    page->height = size;
    page->name = std::move(name);
    return page;
}

std::optional<PaintedAtlas> Read(const std::string& recipe) {
    const std::string path = PathFor(recipe);
    if (path.empty()) return std::nullopt;
    cache_file::ReadStream in(path, kTag);
    if (!in.ok()) return std::nullopt;  // not made yet, or damaged (told of)
    const auto damaged = [&in](const std::string& why) -> std::optional<PaintedAtlas> {
        in.Damaged(why, "the atlas is painted again");
        return std::nullopt;
    };
    const auto get = [&in]<class T>(T& v) { return in.Read(&v, sizeof v); };
    uint32_t pageSize = 0, pageCount = 0, spriteCount = 0;
    if (!get(pageSize) || !get(pageCount) || !get(spriteCount) || pageSize > kMaxPageSize ||
        pageCount > kMaxPages || spriteCount > kMaxSprites || (pageCount > 0 && pageSize == 0))
        return damaged("its sizes are out of range");
    PaintedAtlas atlas;
    std::vector<int32_t> pageOf;
    for (uint32_t i = 0; i < spriteCount; ++i) {
        engine::Sprite s;
        uint32_t nameSize = 0;
        int32_t page = 0;
        if (!get(nameSize) || nameSize > in.left()) return damaged("its sprites do not fit");
        s.name.resize(nameSize);
        if (!in.Read(s.name.data(), nameSize) || !get(page) || !get(s.uv) || !get(s.size) || !get(s.border))
            return damaged("its sprites do not fit");
        pageOf.push_back(page);
        atlas.sprites.push_back(std::move(s));
    }
    const size_t pageBytes = static_cast<size_t>(pageSize) * pageSize * 4;
    if (in.left() != static_cast<uint64_t>(pageBytes) * pageCount) return damaged("its pages do not fit");
    for (uint32_t p = 0; p < pageCount; ++p) {
        const std::string name = "atlas " + std::to_string(p);
        if (!KeepPixels()) {
            // Gone through for the checksum only: nothing is drawn in this run.
            if (!in.Skip(pageBytes)) break;
            atlas.pages.push_back(PageWithoutPixels(static_cast<int>(pageSize), name));
            continue;
        }
        auto page = engine::PixelTexture::Create(static_cast<int>(pageSize), static_cast<int>(pageSize), name);
        if (!in.Read(page->pixels.rgba.data(), pageBytes)) break;  // read straight into the page
        ++page->version;
        atlas.pages.push_back(std::move(page));
    }
    if (!in.Finish()) return std::nullopt;  // told of and removed
    for (size_t i = 0; i < atlas.sprites.size(); ++i) {
        if (pageOf[i] < -1 || pageOf[i] >= static_cast<int32_t>(pageCount))
            return damaged("a sprite is on no page");
        if (pageOf[i] >= 0) atlas.sprites[i].texture = atlas.pages[static_cast<size_t>(pageOf[i])];
    }
    return atlas;
}

bool MissesPixels(const PaintedAtlas& atlas) {
    if (!KeepPixels()) return false;
    for (const auto& page : atlas.pages)
        if (!page->pixels.valid()) return true;
    return false;
}

}  // namespace

std::optional<PaintedAtlas> Find(const std::string& recipe) {
    {
        std::lock_guard lock(TheKept().mutex);
        // Kept without pixels by a run that drew nothing: a run that draws reads the file again.
        if (auto it = TheKept().byRecipe.find(recipe); it != TheKept().byRecipe.end() && !MissesPixels(it->second))
            return it->second;
    }
    std::optional<PaintedAtlas> read = Read(recipe);
    if (read) {
        std::lock_guard lock(TheKept().mutex);
        TheKept().byRecipe.insert_or_assign(recipe, *read);
    }
    return read;
}

void Keep(const std::string& recipe, PaintedAtlas atlas) {
    // Written on a worker thread from the painted pages, which never change once painted.
    const std::string path = PathFor(recipe);
    bool square = true;
    for (const auto& page : atlas.pages)
        square = square && page->width == page->height && page->width == atlas.pages.front()->width &&
                 page->pixels.valid();
    // A run that draws nothing hands the pixels to the writer, which lets them go once written.
    auto pixels = std::make_shared<std::vector<engine::Bitmap>>();
    if (!KeepPixels())
        for (const auto& page : atlas.pages) pixels->push_back(std::exchange(page->pixels, engine::Bitmap{}));
    if (!path.empty() && square) {
        std::vector<std::shared_ptr<engine::PixelTexture>> pages;
        if (KeepPixels()) pages = atlas.pages;
        cache_file::RunWrite([path, head = PayloadHead(atlas), pages = std::move(pages), pixels] {
            std::vector<std::string_view> pieces{head};
            const auto add = [&pieces](const engine::Bitmap& b) {
                pieces.emplace_back(reinterpret_cast<const char*>(b.rgba.data()), b.rgba.size());
            };
            for (const auto& page : pages) add(page->pixels);
            for (const engine::Bitmap& b : *pixels) add(b);
            cache_file::Write(path, kTag, pieces);
        });
    }
    std::lock_guard lock(TheKept().mutex);
    TheKept().byRecipe.insert_or_assign(recipe, std::move(atlas));
}

void ForgetKept() {
    std::lock_guard lock(TheKept().mutex);
    TheKept().byRecipe.clear();
}

}  // namespace atlas_cache
