/*
 * Keeps painted atlases under their recipe in two layers: a map in memory for this process and a
 * file in the cache folder for later starts. Find looks in the map first, then reads the file and
 * puts the result in the map; Keep fills both. Payload and Read are two halves of one format and
 * must change together, along with the tag. The map is shared by all callers and is touched only
 * under its mutex, while the file work happens outside it.
 */
#include "foundation/atlas_cache.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/cache_file.h"
#include "platform/core/log.h"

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

// Reads values off the payload; any read past its end fails the whole.
struct Reader {
    // Only a reference: the string has to outlive the reader.
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        // `at` never passes the end, so the subtraction cannot wrap. With 10 bytes and at = 8, a
        // 4-byte value finds 2 left and fails; from then on each read returns zeros.
        if (!ok || bytes.size() - at < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string Text(uint32_t n) {
        // The length comes from the file, so it is held against what is left before any text is
        // allocated.
        if (!ok || bytes.size() - at < n) {
            ok = false;
            return {};
        }
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
};

}  // namespace

namespace {
std::atomic<bool> g_paintLater{false};
}  // namespace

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

// The file's payload: page size and count, the sprites, the pages' pixels.
std::string Payload(const PaintedAtlas& atlas) {
    std::string out;
    // One size stands for every page, which is why Keep writes only atlases whose pages are square
    // and equal.
    const uint32_t pageSize = atlas.pages.empty() ? 0 : static_cast<uint32_t>(atlas.pages.front()->width);
    Put(out, pageSize);
    Put(out, static_cast<uint32_t>(atlas.pages.size()));
    Put(out, static_cast<uint32_t>(atlas.sprites.size()));
    for (const engine::Sprite& s : atlas.sprites) {
        // Textures are stored as page numbers; -1 stays for a sprite whose texture is none of the
        // pages.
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
    for (const auto& page : atlas.pages)
        out.append(reinterpret_cast<const char*>(page->pixels.rgba.data()), page->pixels.rgba.size());
    return out;
}

std::optional<PaintedAtlas> Read(const std::string& recipe) {
    const std::string path = PathFor(recipe);
    if (path.empty()) return std::nullopt;
    std::optional<std::string> payload = cache_file::Read(path, kTag);
    if (!payload) return std::nullopt;
    Reader r{*payload};
    // The declarators are evaluated from left to right, so the three reads follow the order in
    // which Payload wrote them.
    const uint32_t pageSize = r.Get<uint32_t>(), pageCount = r.Get<uint32_t>(),
                   spriteCount = r.Get<uint32_t>();
    const auto damaged = [&path](const std::string& why) -> std::optional<PaintedAtlas> {
        engine::Log::Warning("The cache file " + path + " is damaged (" + why +
                             "); the atlas is painted again");
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return std::nullopt;
    };
    if (!r.ok || pageSize > kMaxPageSize || pageCount > kMaxPages || spriteCount > kMaxSprites ||
        (pageCount > 0 && pageSize == 0))
        return damaged("its sizes are out of range");
    PaintedAtlas atlas;
    std::vector<int32_t> pageOf;
    // A failed read ends the loop; the half-read sprite it leaves is thrown away with the atlas by
    // the check below.
    for (uint32_t i = 0; i < spriteCount && r.ok; ++i) {
        engine::Sprite s;
        s.name = r.Text(r.Get<uint32_t>());
        pageOf.push_back(r.Get<int32_t>());
        s.uv = r.Get<glm::vec4>();
        s.size = r.Get<glm::vec2>();
        s.border = r.Get<glm::vec4>();
        atlas.sprites.push_back(std::move(s));
    }
    // A page of 2048 gives 2048 * 2048 * 4 = 16,777,216 bytes. The rest of the payload must be
    // exactly the pages: spare bytes count as damage just as missing ones do.
    const size_t pageBytes = static_cast<size_t>(pageSize) * pageSize * 4;
    if (!r.ok || payload->size() - r.at != pageBytes * pageCount) return damaged("its pages do not fit");
    for (uint32_t p = 0; p < pageCount; ++p) {
        auto page = engine::PixelTexture::Create(static_cast<int>(pageSize), static_cast<int>(pageSize),
                                                 "atlas " + std::to_string(p));
        std::memcpy(page->pixels.rgba.data(), payload->data() + r.at + p * pageBytes, pageBytes);
        // The pixels were filled in directly after Create, so the version is raised by hand.
        ++page->version;
        atlas.pages.push_back(std::move(page));
    }
    for (size_t i = 0; i < atlas.sprites.size(); ++i) {
        // The numbers are checked before they index the pages; -1 passes and leaves the sprite
        // without a texture.
        if (pageOf[i] < -1 || pageOf[i] >= static_cast<int32_t>(pageCount))
            return damaged("a sprite is on no page");
        if (pageOf[i] >= 0) atlas.sprites[i].texture = atlas.pages[static_cast<size_t>(pageOf[i])];
    }
    return atlas;
}

}  // namespace

std::optional<PaintedAtlas> Find(const std::string& recipe) {
    {
        // The lock ends with this block, so a slow file read does not hold up other callers. Two
        // threads may then read the same file; emplace keeps the first result.
        std::lock_guard lock(TheKept().mutex);
        if (auto it = TheKept().byRecipe.find(recipe); it != TheKept().byRecipe.end()) return it->second;
    }
    std::optional<PaintedAtlas> read = Read(recipe);
    if (read) {
        std::lock_guard lock(TheKept().mutex);
        TheKept().byRecipe.emplace(recipe, *read);
    }
    return read;
}

void Keep(const std::string& recipe, PaintedAtlas atlas) {
    // Written on a worker thread from the painted pages, which never change once painted.
    const std::string path = PathFor(recipe);
    // An atlas without pages counts as square, since the loop never runs and front() is not
    // reached. One with uneven pages is kept in memory only.
    bool square = true;
    for (const auto& page : atlas.pages)
        square = square && page->width == page->height && page->width == atlas.pages.front()->width;
    if (!path.empty() && square)
        cache_file::WriteInBackground(path, std::string(kTag), [atlas] { return Payload(atlas); });
    std::lock_guard lock(TheKept().mutex);
    // The lambda above has taken its own copy, which shares the pages, so the atlas can be moved
    // from here but not earlier.
    TheKept().byRecipe.insert_or_assign(recipe, std::move(atlas));
}

void ForgetKept() {
    std::lock_guard lock(TheKept().mutex);
    TheKept().byRecipe.clear();
}

}  // namespace atlas_cache
