#include "foundation/atlas_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "foundation/cache_file.h"
#include "platform/core/log.h"
#include "platform/ui/icon_painter.h"

namespace atlas_cache {
namespace {

// Eight characters, the length cache_file compares. A change of the payload's layout needs a new
// tag, or old files would be read with the wrong layout.
constexpr std::string_view kTag = "VMATLAS1";
// These limits are checked before anything is allocated from the counts in a file. At the largest,
// a page takes 4096 * 4096 * 4 bytes, which is 64 MiB.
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
    // Copies the value's raw bytes in the machine's own order, so T must be a plain value without
    // pointers, and Reader::Get must use the same type.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

namespace {
std::atomic<bool> g_paintLater{false};
std::atomic<bool> g_keepPixels{true};
std::atomic<bool> g_letGo{false};
}  // namespace

void SetLetPixelsGoOnceDrawn(bool letGo) {
    g_letGo = letGo;
}
bool LetPixelsGoOnceDrawn() {
    return g_letGo;
}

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
    // For a file that does not exist both queries fail, and the stamp is the path followed by
    // ":0:0".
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

// Where the drawn-only pages of one atlas lie in its cache file, and the checksum of each page's own
// bytes, so that one page is read again alone and still never trusted. Painted pages are known once
// their writer is done (`written`); a write that failed keeps the pages' pixels for good.
struct PageFile {
    std::string path;
    uint64_t payloadSize = 0;
    uint64_t firstPage = 0;  // the payload's offset of the first page's pixels
    uint64_t pageBytes = 0;
    std::vector<uint64_t> sums;
    std::atomic<bool> written{false};
    std::shared_ptr<const int> keepPixels;
};

// Page `index` read again from its file; nothing (told of) when the file is gone or was changed.
std::optional<engine::Bitmap> ReadPage(const PageFile& file, uint32_t index, int pageSize) {
    const auto fail = [&file, index](const std::string& why) -> std::optional<engine::Bitmap> {
        engine::Log::Error("The atlas page " + std::to_string(index) + " cannot be read again from " + file.path +
                           ": " + why);
        return std::nullopt;
    };
    if (!file.written || index >= file.sums.size()) return fail("it was not written");
    engine::Bitmap page(pageSize, pageSize);
    if (page.rgba.size() != file.pageBytes ||
        !cache_file::ReadPart(file.path, kTag, file.payloadSize, file.firstPage + index * file.pageBytes,
                              page.rgba.data(), page.rgba.size()))
        return fail("the file is gone or holds another atlas");
    if (cache_file::Checksum({reinterpret_cast<const char*>(page.rgba.data()), page.rgba.size()}) !=
        file.sums[index]) {
        engine::Log::Warning("The cache file " + file.path + " is damaged (a page's checksum does not match); "
                             "the atlas is painted again at the next start");
        std::error_code ec;
        std::filesystem::remove(file.path, ec);
        return fail("the file is damaged");
    }
    return page;
}

// Marks the pages drawn-only (see SetLetPixelsGoOnceDrawn), read again from `file` once let go.
void MarkDrawnOnly(const std::vector<std::shared_ptr<engine::PixelTexture>>& pages,
                   const std::shared_ptr<const PageFile>& file) {
    for (uint32_t i = 0; i < pages.size(); ++i) {
        engine::PixelTexture& page = *pages[i];
        page.drawnOnly = true;
        page.reload = [file, i, size = page.width] { return ReadPage(*file, i, size); };
    }
}

bool LetGo() {
    return KeepPixels() && LetPixelsGoOnceDrawn();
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
    auto file = std::make_shared<PageFile>();
    file->path = path;
    file->payloadSize = in.size();
    file->firstPage = in.size() - in.left();
    file->pageBytes = pageBytes;
    for (uint32_t p = 0; p < pageCount; ++p) {
        const std::string name = "atlas " + std::to_string(p);
        if (LetGo()) {
            // Drawn-only: each page is read again alone when first drawn; here it is gone through for
            // the file's checksum and its own.
            cache_file::Checksummer sum(pageBytes);
            std::vector<char> buffer(std::min<size_t>(pageBytes, size_t{1} << 16));
            for (size_t done = 0; done < pageBytes && in.ok(); done += buffer.size())
                if (in.Read(buffer.data(), std::min(buffer.size(), pageBytes - done)))
                    sum.Add(buffer.data(), std::min(buffer.size(), pageBytes - done));
            if (!in.ok()) break;
            file->sums.push_back(sum.Finish());
            atlas.pages.push_back(PageWithoutPixels(static_cast<int>(pageSize), name));
            continue;
        }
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
    if (LetGo()) {
        file->written = true;
        MarkDrawnOnly(atlas.pages, file);
    }
    return atlas;
}

// Whether a kept atlas cannot be drawn as it is: a page without pixels, unless it is drawn-only and
// its file is still there to read it from.
bool MissesPixels(const PaintedAtlas& atlas, const std::string& path) {
    if (!KeepPixels()) return false;
    for (const auto& page : atlas.pages) {
        if (page->pixels.valid()) continue;
        std::error_code ec;
        if (!page->drawnOnly || !page->reload || path.empty() || !std::filesystem::exists(path, ec)) return true;
    }
    return false;
}

}  // namespace

std::optional<PaintedAtlas> Find(const std::string& recipe) {
    {
        std::lock_guard lock(TheKept().mutex);
        // Kept without pixels by a run that drew nothing: a run that draws reads the file again.
        if (auto it = TheKept().byRecipe.find(recipe);
            it != TheKept().byRecipe.end() && !MissesPixels(it->second, PathFor(recipe)))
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
        std::string head = PayloadHead(atlas);
        // Drawn-only pages keep their pixels while the writer reads them (their `readers`), and for
        // good when it could not write them.
        auto reading = std::make_shared<const int>(0);
        std::shared_ptr<PageFile> file;
        if (LetGo() && !pages.empty()) {
            file = std::make_shared<PageFile>();
            file->path = path;
            file->firstPage = head.size();
            file->pageBytes = pages.front()->pixels.rgba.size();
            file->payloadSize = file->firstPage + file->pageBytes * pages.size();
            for (const auto& page : pages) page->readers = reading;
            MarkDrawnOnly(pages, file);
        }
        cache_file::RunWrite([path, head = std::move(head), pages = std::move(pages), pixels, reading,
                              file]() mutable {
            std::vector<std::string_view> pieces{head};
            const auto add = [&pieces](const engine::Bitmap& b) {
                pieces.emplace_back(reinterpret_cast<const char*>(b.rgba.data()), b.rgba.size());
            };
            for (const auto& page : pages) add(page->pixels);
            for (const engine::Bitmap& b : *pixels) add(b);
            const bool written = cache_file::Write(path, kTag, pieces);
            if (file && written) {
                for (size_t i = 1; i < pieces.size(); ++i) file->sums.push_back(cache_file::Checksum(pieces[i]));
                file->written = true;
            } else if (file) {
                file->keepPixels = reading;
            }
            pages.clear();
            reading.reset();  // written: the pages' pixels may go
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
