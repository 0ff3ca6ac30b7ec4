#pragma once
// The sprite catalogue: every icon and picture of the UI by a dotted key (a kind prefix and an id,
// such as "Cat." + cat key). A missing key is logged and answered with the placeholder "Etc.dummy".
// The catalogue also holds the three colours of the item grades.
//
// The pictures are colour emoji: content/data/image_data.json maps each key to a code point, with
// an optional tint and a short corner label, and the catalogue draws and packs them into atlases
// when it is loaded.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/json/serializable_dictionary.h"
#include "platform/ui/graphic.h"

// A picture the UI shows: its name is the catalogue key; its texture and uv are the atlas part.
using Sprite = engine::Sprite;
using KeySpriteMap = engine::SerializableDictionary<std::string, Sprite>;
using Color = glm::vec4;

// What the content says a catalogue picture is: an emoji ("U+1F431"), recoloured toward `tint`
// (its alpha is the strength) and with `label` in its bottom-right corner when given.
struct SpriteSource {
    char32_t codepoint = 0;
    std::optional<Color> tint;
    std::string label;
    bool operator==(const SpriteSource&) const = default;
};

class ImageData : public ScriptableSingleton<ImageData> {
public:
    inline static const std::string DummyKey = "Etc.dummy";
    inline static const std::string DataPath = "data/image_data.json";

    std::string imagePath = "Assets/01_Art/UI/Icons/";
    KeySpriteMap keySpriteMap;
    // The content form of every key, in content order.
    engine::SerializableDictionary<std::string, SpriteSource> spriteSources;
    Color colorNormal{0, 0, 0, 0};
    Color colorRare{0, 0, 0, 0};
    Color colorSpecial{0, 0, 0, 0};

    // The sprite of `key`, else (logged) the placeholder.
    static Sprite Get(const std::string& key);
    Sprite _Get(const std::string& key);
    // "Normal", "Rare" or "Special" (exact); anything else logs a warning and gives opaque black.
    static Color GetGradeColor(const std::string& grade);
    bool Contains(const std::string& key);

    static std::shared_ptr<ImageData> LoadStored();
    // Colours in the content are "#RRGGBB" or "#RRGGBBAA".
    static std::optional<Color> ParseColor(const std::string& text);
    // A code point in the content is "U+" and 4 to 6 hexadecimal digits.
    static std::optional<char32_t> ParseCodepoint(const std::string& text);
    // Draws every source and packs the pictures, replacing keySpriteMap. A source the emoji font
    // cannot draw shows the placeholder's picture; all such keys are named in one warning.
    void PackSprites();
    // The atlas pages the pictures are on.
    std::vector<std::shared_ptr<engine::PixelTexture>> atlasPages;

private:
    void BuildIndex();
    std::unordered_map<std::string, size_t> index_;
    size_t indexedCount_ = static_cast<size_t>(-1);
};

// A named list of sprites.
class AssetSpriteList {
public:
    std::vector<Sprite> SpriteList;
    // The first sprite of that name; nothing (logged) when none has it.
    std::optional<Sprite> Get(const std::string& ObjName) const;
};
