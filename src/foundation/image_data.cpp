#include "foundation/image_data.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "foundation/atlas_cache.h"
#include "foundation/cache_file.h"
#include "foundation/content_reader.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_atlas.h"

namespace {

// "U+1F431", or {"emoji": "U+1F431", "tint": "#RRGGBB[AA]", "label": "3"}; a bad entry is logged
// and skipped.
std::optional<SpriteSource> ReadSource(const std::string& key, const ContentJson& value) {
    // Returning the empty result from here lets each check below log its reason and leave in one
    // statement.
    const auto bad = [&](const std::string& why) -> std::optional<SpriteSource> {
        engine::Log::Error("[ImageData] sprite \"" + key + "\" " + why + "; skipped");
        return std::nullopt;
    };
    // In the short form the value itself is the code point text; in the object form the pointer
    // moves to its "emoji" field.
    const ContentJson* emoji = &value;
    SpriteSource source;
    if (value.is_object()) {
        auto e = value.find("emoji");
        if (e == value.end()) return bad("has no \"emoji\"");
        emoji = &*e;
        if (auto t = value.find("tint"); t != value.end()) {
            source.tint = t->is_string() ? ImageData::ParseColor(t->get<std::string>()) : std::nullopt;
            if (!source.tint) return bad("has a tint that is not \"#RRGGBB[AA]\"");
        }
        if (auto l = value.find("label"); l != value.end()) {
            // The size is counted in bytes: four ASCII characters fit, but only one Korean
            // syllable, which takes three bytes in UTF-8.
            if (!l->is_string() || l->get<std::string>().size() > 4)
                return bad("has a label that is not a short text");
            source.label = l->get<std::string>();
        }
    }
    auto cp = emoji->is_string() ? ImageData::ParseCodepoint(emoji->get<std::string>()) : std::nullopt;
    if (!cp) return bad("is not a code point \"U+XXXX\"");
    source.codepoint = *cp;
    return source;
}

// Bump when the icon painting changes (sizes, tints, labels): cached atlases are painted again.
constexpr const char* kIconPainterVersion = "icons 1";

// Opaque red becomes "1.000000,0.000000,0.000000,1.000000,", so a changed tint changes the recipe.
std::string ColorText(const Color& c) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += std::to_string(c[i]) + ",";
    return out;
}

// The text the atlas follows: the painter's version, the fonts, every source.
std::string AtlasRecipe(const ImageData& data) {
    // The recipe is the cache key, so everything that affects the pictures has to be in it. A key
    // "cat" with U+1F431 and neither tint nor label adds the line "cat=128049,-,".
    std::string recipe = std::string(kIconPainterVersion) + "\n" +
                         atlas_cache::FileStamp(engine::IconPainter::kEmojiFontPath) + "\n" +
                         atlas_cache::FileStamp(engine::IconPainter::kLabelFontPath) + "\n";
    for (const auto& [key, source] : data.spriteSources)
        recipe += key + "=" + std::to_string(static_cast<uint32_t>(source.codepoint)) + "," +
                  (source.tint ? ColorText(*source.tint) : std::string("-")) + "," + source.label + "\n";
    return recipe;
}

// One catalogue picture: the emoji, recoloured and labelled; nothing when the font has no picture.
std::optional<engine::Bitmap> PaintPicture(const SpriteSource& source) {
    // The tint comes before the label, so the label is not recoloured with the picture.
    std::optional<engine::Bitmap> picture = engine::IconPainter::Emoji(source.codepoint);
    if (!picture) return std::nullopt;
    if (source.tint) engine::IconPainter::Tint(*picture, *source.tint);
    if (!source.label.empty()) engine::IconPainter::Label(*picture, source.label);
    return picture;
}

// A catalogue painted as it is asked for (the host, atlas_cache::PaintLater): a picture is painted
// when first asked for, the rest on a worker thread and put in the atlas on the main thread one by
// one; when the last is in, the atlas is kept in the cache.
struct LatePlan {
    // Kept from the start because the finished atlas has to be stored under the recipe it was
    // painted for.
    std::string recipe;
    engine::SpriteAtlas atlas{"icons", 2048};
    std::vector<std::pair<std::string, SpriteSource>> sources;  // in content order
    // Gives the position of a key in sources, which is also its position in placed.
    std::unordered_map<std::string, size_t> indexOf;
    std::vector<bool> placed;
    // Counts placed entries, including those the font could not draw, so it reaches the size of
    // sources even when pictures are missing.
    size_t done = 0;
    std::vector<std::string> undrawn;
    // Empty until the placeholder has been drawn, and for good if the font lacks it.
    std::optional<Sprite> dummy;
};
engine::EngineStatic<std::shared_ptr<LatePlan>> g_late;
// Pictures painted on the worker and not yet placed by the main thread, at most.
constexpr int kPicturesAhead = 24;

void WarnUndrawn(const std::vector<std::string>& undrawn) {
    if (undrawn.empty()) return;
    std::string list;
    for (const auto& k : undrawn) list += (list.empty() ? "" : ", ") + k;
    engine::Log::Warning("[ImageData] the emoji font has no picture for " + list + "; shown as " +
                         ImageData::DummyKey);
}

// Into `data`: the catalogue being loaded, or the engine's (which is a copy of it) once it is loaded.
void Place(LatePlan& plan, size_t i, const std::optional<engine::Bitmap>& picture, ImageData& data) {
    // The same picture can come both from _Get and from the worker; the second arrival is ignored.
    if (plan.placed[i]) return;
    const std::string& key = plan.sources[i].first;
    // Marked before the fallback below can call Place again. An undrawable placeholder then finds
    // itself placed and does not recurse for ever.
    plan.placed[i] = true;
    if (picture) {
        Sprite sprite = plan.atlas.Add(key, *picture);
        if (key == ImageData::DummyKey) plan.dummy = sprite;
        data.keySpriteMap[key] = std::move(sprite);
    } else {
        // What cannot be drawn shows the placeholder's picture under its own name.
        plan.undrawn.push_back(key);
        // The placeholder has to be in the atlas before its sprite can be copied, so it is painted
        // now if its turn has not come.
        if (!plan.dummy)
            if (auto d = plan.indexOf.find(ImageData::DummyKey);
                d != plan.indexOf.end() && !plan.placed[d->second])
                Place(plan, d->second, PaintPicture(plan.sources[d->second].second), data);
        // When the placeholder cannot be drawn either, the key keeps a sprite that has only a
        // name.
        Sprite stand = plan.dummy ? *plan.dummy : Sprite{key};
        stand.name = key;
        data.keySpriteMap[key] = std::move(stand);
    }
    // Taken again after each picture, so the catalogue's pages include the one just added.
    data.atlasPages = plan.atlas.pages();
    // Only the last picture goes on to store the atlas. A nested call for the placeholder cannot
    // be the last, because the outer picture is not counted yet.
    if (++plan.done < plan.sources.size()) return;
    WarnUndrawn(plan.undrawn);
    PaintedAtlas painted{data.atlasPages, {}};
    for (const auto& [k, sprite] : data.keySpriteMap) {
        Sprite named = sprite;
        // PackSprites rebuilds the map from the sprite names on a cache hit, so each name has to
        // be the map key.
        named.name = k;
        painted.sprites.push_back(std::move(named));
    }
    atlas_cache::Keep(plan.recipe, std::move(painted));
}

}  // namespace

void ImageData::BuildIndex() {
    // Only the count is compared. The index holds positions and not sprites, so replacing the
    // sprite of an existing key needs no rebuild.
    if (indexedCount_ == keySpriteMap.size()) return;
    index_.clear();
    size_t i = 0;
    for (const auto& [key, sprite] : keySpriteMap) index_.emplace(key, i++);
    indexedCount_ = keySpriteMap.size();
}

bool ImageData::Contains(const std::string& key) {
    // A key counts as present even while its picture is still unpainted, because PackSprites
    // enters all the names first.
    BuildIndex();
    return index_.count(key) > 0;
}

Sprite ImageData::_Get(const std::string& key) {
    // The local pointer keeps the plan alive after the shared one is cleared below.
    if (const std::shared_ptr<LatePlan> plan = *g_late) {
        // Painted now when asked for before the worker's picture came.
        const auto it = plan->indexOf.find(key);
        const auto dummy = plan->indexOf.find(DummyKey);
        // An unknown key will be answered with the placeholder, so that is what has to be painted.
        const auto want = it != plan->indexOf.end() ? it : dummy;
        if (want != plan->indexOf.end() && !plan->placed[want->second])
            Place(*plan, want->second, PaintPicture(plan->sources[want->second].second), *this);
        if (plan->done == plan->sources.size()) *g_late = nullptr;
    }
    BuildIndex();
    if (auto it = index_.find(key); it != index_.end()) return keySpriteMap.Items()[it->second].second;
    // An unknown key gets the placeholder under the placeholder's name; an undrawable one was
    // stored under its own.
    engine::Log::Error("no image key exists: " + key);
    if (auto it = index_.find(DummyKey); it != index_.end()) return keySpriteMap.Items()[it->second].second;
    return Sprite{DummyKey};
}

Sprite ImageData::Get(const std::string& key) {
    return Instance()->_Get(key);
}

// Takes the names of Grade as text; anything else, "None" included, gives opaque black and a
// warning.
Color ImageData::GetGradeColor(const std::string& grade) {
    const ImageData* data = Instance();
    if (grade == "Normal") return data->colorNormal;
    if (grade == "Rare") return data->colorRare;
    if (grade == "Special") return data->colorSpecial;
    engine::Log::Warning("no such grade color: " + grade);
    return Color{0, 0, 0, 1};
}

std::optional<Color> ImageData::ParseColor(const std::string& text) {
    // Seven characters hold three pairs and nine hold four. "#FF8000" gives 1, about 0.502 and 0,
    // and the alpha keeps its preset 1.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const std::string pair = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        // The conversion stops at the first character that is not a hex digit, so a pair that was
        // not used up is refused.
        if (end != pair.c_str() + 2) return std::nullopt;
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<char32_t> ImageData::ParseCodepoint(const std::string& text) {
    // Leaves four to six digits after "U+", the usual way of writing a code point.
    if (text.size() < 6 || text.size() > 8 || text[0] != 'U' || text[1] != '+') return std::nullopt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 2, &end, 16);
    // Refuses trailing characters, zero and anything above 0x10FFFF, the last Unicode code point.
    if (end != text.c_str() + text.size() || v == 0 || v > 0x10FFFF) return std::nullopt;
    return static_cast<char32_t>(v);
}

void ImageData::PackSprites() {
    // Packed by this process already, else kept in the cache folder from an earlier start, else
    // painted now (and kept in both).
    const std::string recipe = AtlasRecipe(*this);
    if (std::optional<PaintedAtlas> known = atlas_cache::Find(recipe)) {
        KeySpriteMap packed;
        for (const Sprite& sprite : known->sprites) packed.Add(sprite.name, sprite);
        keySpriteMap = std::move(packed);
        atlasPages = known->pages;
        return;
    }
    if (atlas_cache::PaintLater()) {
        auto plan = std::make_shared<LatePlan>();
        plan->recipe = recipe;
        KeySpriteMap unpainted;
        for (const auto& [key, source] : spriteSources) {
            plan->indexOf.emplace(key, plan->sources.size());
            plan->sources.emplace_back(key, source);
            unpainted.Add(key, Sprite{key});
        }
        plan->placed.assign(plan->sources.size(), false);
        keySpriteMap = std::move(unpainted);
        atlasPages.clear();
        *g_late = plan;
        // The placeholder and one labelled picture now: the fonts are opened here, on the main thread,
        // before any worker (and so are closed only after the workers have been waited for).
        if (auto d = plan->indexOf.find(DummyKey); d != plan->indexOf.end())
            Place(*plan, d->second, PaintPicture(plan->sources[d->second].second), *this);
        for (size_t i = 0; i < plan->sources.size(); ++i)
            if (!plan->sources[i].second.label.empty()) {
                Place(*plan, i, PaintPicture(plan->sources[i].second), *this);
                break;
            }
        // The worker keeps a few pictures ahead of the main thread, never the whole catalogue
        // waiting in the queue beside the atlas.
        auto waiting = std::make_shared<std::atomic<int>>(0);
        if (std::shared_ptr<engine::MainThreadQueue> queue = engine::MainThreadQueue::Current())
            cache_file::RunInBackground([weak = std::weak_ptr<LatePlan>(plan), sources = plan->sources, queue,
                                         waiting](const std::atomic<bool>& stop) {
                for (size_t i = 0; i < sources.size() && !stop; ++i) {
                    while (*waiting >= kPicturesAhead && !stop && !weak.expired())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (weak.expired()) return;  // the engine that asked is gone
                    ++*waiting;
                    queue->Enqueue([weak, i, waiting, picture = PaintPicture(sources[i].second)] {
                        --*waiting;
                        if (std::shared_ptr<LatePlan> p = weak.lock(); p && *g_late == p)
                            Place(*p, i, picture, *ImageData::Instance());
                    });
                }
            });
        return;
    }
    engine::SpriteAtlas atlas("icons", 2048);
    KeySpriteMap packed;
    std::vector<std::string> undrawn;
    std::optional<Sprite> dummy;
    for (const auto& [key, source] : spriteSources) {
        std::optional<engine::Bitmap> picture = engine::IconPainter::Emoji(source.codepoint);
        if (!picture) {
            undrawn.push_back(key);
            packed.Add(key, Sprite{key});
            continue;
        }
        if (source.tint) engine::IconPainter::Tint(*picture, *source.tint);
        if (!source.label.empty()) engine::IconPainter::Label(*picture, source.label);
        Sprite sprite = atlas.Add(key, *picture);
        if (key == DummyKey) dummy = sprite;
        packed.Add(key, std::move(sprite));
    }
    // What could not be drawn shows the placeholder's picture under its own name.
    if (dummy)
        for (const std::string& key : undrawn) {
            Sprite stand = *dummy;
            stand.name = key;
            packed[key] = stand;
        }
    if (!undrawn.empty()) {
        std::string list;
        for (const auto& k : undrawn) list += (list.empty() ? "" : ", ") + k;
        engine::Log::Warning("[ImageData] the emoji font has no picture for " + list + "; shown as " +
                             DummyKey);
    }
    keySpriteMap = std::move(packed);
    atlasPages = atlas.pages();
    PaintedAtlas painted{atlasPages, {}};
    for (const auto& [key, sprite] : keySpriteMap) {
        Sprite named = sprite;
        named.name = key;
        painted.sprites.push_back(std::move(named));
    }
    atlas_cache::Keep(recipe, std::move(painted));
}

// The result is never null. A missing or unreadable file gives a catalogue with default colours
// and no sprites, and the error is in the log.
std::shared_ptr<ImageData> ImageData::LoadStored() {
    auto data = std::make_shared<ImageData>();
    auto text = engine::Resources::LoadText(DataPath);
    if (!text) {
        engine::Log::Error("[ImageData] missing " + DataPath);
        return data;
    }
    auto json = ParseContentJson(*text, DataPath);
    if (!json || !json->is_object()) {
        engine::Log::Error("[ImageData] " + DataPath + " is not an object");
        return data;
    }
    if (auto it = json->find("imagePath"); it != json->end() && it->is_string())
        data->imagePath = it->get<std::string>();
    if (auto it = json->find("keySpriteMap"); it != json->end() && it->is_object()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (auto source = ReadSource(e.key(), e.value())) {
                if (!data->spriteSources.Add(e.key(), *source))
                    engine::Log::Error("[ImageData] duplicate sprite key: " + e.key());
            }
        }
    } else {
        engine::Log::Error("[ImageData] " + DataPath + " has no keySpriteMap");
    }
    // Pairs each field name with the member it fills, so one loop handles all three colours.
    const std::pair<const char*, Color*> colors[] = {{"colorNormal", &data->colorNormal},
                                                     {"colorRare", &data->colorRare},
                                                     {"colorSpecial", &data->colorSpecial}};
    for (const auto& [name, target] : colors) {
        auto it = json->find(name);
        // An absent colour quietly keeps its default; a malformed one keeps it too but is logged.
        if (it == json->end()) continue;
        auto parsed = it->is_string() ? ParseColor(it->get<std::string>()) : std::nullopt;
        if (parsed)
            *target = *parsed;
        else
            engine::Log::Error(std::string("[ImageData] ") + name + " is not a colour \"#RRGGBB[AA]\"");
    }
    // Only reported, because _Get can still answer with a name-only sprite.
    if (!data->spriteSources.ContainsKey(DummyKey))
        engine::Log::Error("[ImageData] " + DataPath + " has no " + DummyKey + " picture");
    // Must come after the sources are read, because the recipe and the atlas are made from them.
    data->PackSprites();
    return data;
}

// Searches in list order and returns a copy of the first sprite whose name matches exactly. A miss
// is logged and gives an empty result, without the placeholder that ImageData uses.
std::optional<Sprite> AssetSpriteList::Get(const std::string& ObjName) const {
    for (const auto& sprite : SpriteList)
        if (sprite.name == ObjName) return sprite;
    engine::Log::Error("에셋에 해당 아이템이 없습니다: " + ObjName);
    return std::nullopt;
}
