// The cat's body texture: a few texels in the kind's colours from the cat looks table
// (content/data/cat_looks.json), kept on the cat's skinned mesh as "_MainTex" so that the rub's hair
// and the hair balls can take the cat's colour.
#include <map>

#include <nlohmann/json.hpp>

#include "cats/cat.h"
#include "cats/cat_interaction.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "platform/json/record_types.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

using namespace engine;

namespace {

// One store shared by all cats: `rows` is the parsed table and `made` holds a texture per kind, so
// cats of one kind share a Texture object and a change to its pixels shows on each of them.
struct BodyTextures {
    bool loaded = false;
    nlohmann::json rows = nlohmann::json::array();
    std::map<std::string, std::shared_ptr<Texture>> made;
};
EngineStatic<BodyTextures> bodyTextures;

// "#rrggbb" to bytes; white for anything else.
std::array<uint8_t, 4> Hex(const nlohmann::json& row, const char* field, std::array<uint8_t, 4> fallback) {
    // The caller picks the fallback: white for the body colour, and the body colour for the other
    // three fields.
    if (!row.contains(field) || !row[field].is_string()) return fallback;
    const std::string text = row[field].get<std::string>();
    if (text.size() != 7 || text[0] != '#') return fallback;
    std::array<uint8_t, 4> out{0, 0, 0, 255};
    for (int i = 0; i < 3; ++i) {
        // Two digits per channel, at offsets 1, 3 and 5: "#ff8040" splits into ff, 80 and 40,
        // giving 255, 128 and 64 with alpha left at 255.
        const std::string part = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 16);
        // Both characters must be consumed: a part such as "4g" stops after one and drops the
        // whole colour, not just that channel.
        if (end != part.c_str() + 2) return fallback;
        out[i] = static_cast<uint8_t>(v);
    }
    return out;
}

const nlohmann::json& LookRows() {
    BodyTextures& t = bodyTextures.Get();
    if (t.loaded) return t.rows;
    // Set before the read, so a missing or malformed table is logged once and then counts as empty
    // instead of being read again for every new kind.
    t.loaded = true;
    const auto text = Resources::LoadText("data/cat_looks.json");
    if (!text) {
        Log::Error("CatInteraction: data/cat_looks.json is missing; cats' hair is white");
        return t.rows;
    }
    auto json = engine::json::ParseJsonAs<nlohmann::json>(*text);
    if (!json || !json->is_array()) {
        Log::Error("CatInteraction: data/cat_looks.json is not a list of rows; cats' hair is white");
        return t.rows;
    }
    t.rows = std::move(*json);
    return t.rows;
}

SkinnedMeshRenderer* SkinOf(Cat* cat, bool logMissing) {
    CatRenderer* renderer = cat ? cat->catRenderer.get() : nullptr;
    if (!renderer) {
        if (logMissing) Log::Error("no catRenderer found!");
        return nullptr;
    }
    Transform* target = renderer->targetTransform ? renderer->targetTransform.get() : renderer->transform();
    // The search starts at the target's children, so a skin on the target itself is not
    // considered; the first child that yields one wins.
    for (Transform* child : target->children())
        if (auto* skin = child->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>(true)) return skin;
    if (logMissing) Log::Error("no SkinnedMeshRenderer found!");
    return nullptr;
}

}  // namespace

std::shared_ptr<Texture> CatInteraction::BodyTextureOf(const std::string& kind) {
    BodyTextures& t = bodyTextures.Get();
    if (auto it = t.made.find(kind); it != t.made.end()) return it->second;
    const nlohmann::json* look = nullptr;
    // There is no early exit, so when two rows share a key the later one wins.
    for (const auto& row : LookRows())
        if (row.is_object() && row.value("key", std::string()) == kind) look = &row;
    static const nlohmann::json none = nlohmann::json::object();
    if (!look) Log::Warning("CatInteraction: no look for the cat kind '" + kind + "'; its hair is white");
    const nlohmann::json& row = look ? *look : none;
    const std::array<uint8_t, 4> white{255, 255, 255, 255};
    const auto body = Hex(row, "body", white);
    // The loop below puts index 0 at (0, 0), 1 at (1, 0), 2 at (0, 1) and 3 at (1, 1). A row with
    // just a body colour gives four equal texels.
    const std::array<std::array<uint8_t, 4>, 4> texels{body, Hex(row, "marking", body),
                                                       Hex(row, "belly", body), Hex(row, "earInner", body)};
    auto texture = PixelTexture::Create(2, 2, "catBody." + kind);
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = texture->pixels.At(i % 2, i / 2);
        for (int c = 0; c < 4; ++c) p[c] = texels[i][c];
    }
    // Kept even for a kind without a look, so its warning comes once and later calls return the
    // white texture.
    t.made[kind] = texture;
    return texture;
}

void CatInteraction::GiveBodyTexture(Cat* cat) {
    SkinnedMeshRenderer* skin = SkinOf(cat, false);
    // A null cat has already led to a null skin, which is why `cat->data` can be read here.
    if (!skin || !cat->data) return;
    Material* material = skin->material();
    // A texture already in place is kept, and `textureProperty` then stays as it was too.
    if (!material || material->GetTexture("_MainTex")) return;
    material->SetTexture("_MainTex", BodyTextureOf(cat->data->key));
    // The model keeps its own colours: the body texture is for the effects that read it.
    material->textureProperty = "_ModelTex";
}

std::shared_ptr<Texture> CatInteraction::GetTextureFromCat(Cat* cat) {
    SkinnedMeshRenderer* skin = SkinOf(cat, true);
    if (!skin) return nullptr;
    const Material* material = skin->material();
    return material ? material->GetTexture("_MainTex") : nullptr;
}

void CatInteraction::SetTexture(CatHairParticle* hair, Cat* cat) {
    // The lookup runs before `hair` is checked, so a cat without a texture is logged even when
    // there is no particle to colour.
    std::shared_ptr<Texture> texture = GetTextureFromCat(cat);
    if (!texture) {
        Log::Error("tex is null!");
        return;
    }
    if (hair) hair->SetBodyTexture(std::move(texture));
}
