#include "foundation/image_data.h"

#include <cstdlib>

#include "foundation/content_reader.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

void ImageData::BuildIndex() {
    if (indexedCount_ == keySpriteMap.size()) return;
    index_.clear();
    size_t i = 0;
    for (const auto& [key, sprite] : keySpriteMap) index_.emplace(key, i++);
    indexedCount_ = keySpriteMap.size();
}

bool ImageData::Contains(const std::string& key) {
    BuildIndex();
    return index_.count(key) > 0;
}

Sprite ImageData::_Get(const std::string& key) {
    BuildIndex();
    if (auto it = index_.find(key); it != index_.end()) return keySpriteMap.Items()[it->second].second;
    engine::Log::Error("no image key exists: " + key);
    if (auto it = index_.find(DummyKey); it != index_.end()) return keySpriteMap.Items()[it->second].second;
    return Sprite{DummyKey, ""};
}

Sprite ImageData::Get(const std::string& key) { return Instance()->_Get(key); }

Color ImageData::GetGradeColor(const std::string& grade) {
    const ImageData* data = Instance();
    if (grade == "Normal") return data->colorNormal;
    if (grade == "Rare") return data->colorRare;
    if (grade == "Special") return data->colorSpecial;
    engine::Log::Warning("no such grade color: " + grade);
    return Color{0, 0, 0, 1};
}

std::optional<Color> ImageData::ParseColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const std::string pair = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return std::nullopt;
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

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
    if (auto it = json->find("imagePath"); it != json->end() && it->is_string()) data->imagePath = it->get<std::string>();
    if (auto it = json->find("keySpriteMap"); it != json->end() && it->is_object()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (!e.value().is_string()) {
                engine::Log::Error("[ImageData] sprite \"" + e.key() + "\" has no path; skipped");
                continue;
            }
            if (!data->keySpriteMap.Add(e.key(), Sprite{e.key(), e.value().get<std::string>()}))
                engine::Log::Error("[ImageData] duplicate sprite key: " + e.key());
        }
    } else {
        engine::Log::Error("[ImageData] " + DataPath + " has no keySpriteMap");
    }
    const std::pair<const char*, Color*> colors[] = {
        {"colorNormal", &data->colorNormal}, {"colorRare", &data->colorRare}, {"colorSpecial", &data->colorSpecial}};
    for (const auto& [name, target] : colors) {
        auto it = json->find(name);
        if (it == json->end()) continue;
        auto parsed = it->is_string() ? ParseColor(it->get<std::string>()) : std::nullopt;
        if (parsed)
            *target = *parsed;
        else
            engine::Log::Error(std::string("[ImageData] ") + name + " is not a colour \"#RRGGBB[AA]\"");
    }
    return data;
}

std::optional<Sprite> AssetSpriteList::Get(const std::string& ObjName) const {
    for (const auto& sprite : SpriteList)
        if (sprite.name == ObjName) return sprite;
    engine::Log::Error("에셋에 해당 아이템이 없습니다: " + ObjName);
    return std::nullopt;
}
