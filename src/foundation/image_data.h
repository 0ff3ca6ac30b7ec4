#pragma once
// The sprite catalogue: every icon and picture of the UI by a dotted key (a kind prefix and an id,
// such as "Cat." + cat key). A missing key is logged and answered with the placeholder "Etc.dummy".
// The catalogue also holds the three colours of the item grades.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/json/serializable_dictionary.h"

// A picture by name and by its path below the content folder. The renderer draws a placeholder for a
// path that the content does not ship.
struct Sprite {
    std::string name;
    std::string path;
    bool operator==(const Sprite&) const = default;
};

using KeySpriteMap = engine::SerializableDictionary<std::string, Sprite>;
using Color = glm::vec4;

class ImageData : public ScriptableSingleton<ImageData> {
public:
    inline static const std::string DummyKey = "Etc.dummy";
    inline static const std::string DataPath = "data/image_data.json";

    std::string imagePath = "Assets/01_Art/UI/Icons/";
    KeySpriteMap keySpriteMap;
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
