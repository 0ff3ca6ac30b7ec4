/*
 * Gives model builders their common pieces: child objects that draw a mesh, two materials made on
 * first request, meshes cached by key, and repeatable noise. Both forms of AddPart end in the same
 * filter and renderer pair and fall back to LitMaterial; they differ in whether the mesh is built
 * from a kit on the spot or passed in, often from SharedMesh. RingNoise layers Noise2, which
 * blends values from Hash, so equal inputs and seed give equal shapes.
 */
#include "models/model_parts.h"

#include <cmath>
#include <map>

#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/static_state.h"
#include "platform/render/mesh_renderer.h"

namespace models {

using namespace engine;

namespace {
struct SharedMaterials {
    std::shared_ptr<Material> lit, foliage;
};
EngineStatic<SharedMaterials> shared;
}  // namespace

std::shared_ptr<Material> LitMaterial() {
    auto& s = shared.Get();
    if (!s.lit) {
        s.lit = std::make_shared<Material>("Velmora/Lit");
        s.lit->name = "Lit (vertex colour)";
    }
    // Callers receive the same object, so changing a property on it alters every part that uses
    // it.
    return s.lit;
}

std::shared_ptr<Material> FoliageMaterial() {
    auto& s = shared.Get();
    if (!s.foliage) {
        s.foliage = std::make_shared<Material>("Velmora/Lit");
        s.foliage->name = "Foliage";
        s.foliage->doubleSided = true;
    }
    return s.foliage;
}

GameObject* AddPart(Transform* parent, const std::string& name, const ModelBuilder& kit,
                    std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name, parent);
    // Each call builds a mesh from the kit; for repeated models, pass a SharedMesh result to the
    // other overload instead.
    go->AddComponent<MeshFilter>()->sharedMesh = kit.Build(name);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(material ? std::move(material) : LitMaterial());
    return go;
}

GameObject* AddPart(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(material ? std::move(material) : LitMaterial());
    return go;
}

std::shared_ptr<Mesh> SharedMesh(const std::string& key, void (*build)(ModelBuilder&, const std::string&),
                                 const std::string& argument) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // Only the key is looked up, so it must also encode the argument: a second call with the same
    // key and another argument gets the first mesh. The reference stays valid if a builder adds
    // other keys, since map insertion does not move entries.
    auto& slot = cache[key];
    if (!slot) {
        ModelBuilder kit;
        build(kit, argument);
        slot = kit.Build(key);
    }
    return slot;
}

GameObject* AddEmpty(Transform* parent, const std::string& name, glm::vec3 localPosition) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(localPosition);
    return go;
}

namespace {
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give 0 to 1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
}  // namespace

float Noise2(float x, float y, uint32_t seed) {
    // Floor, not a plain cast, keeps the fraction in 0..1 below zero: -0.3 gives cell -1 and
    // fraction 0.7.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // Easing flattens the slope at cell edges so neighbouring cells join without a crease; 0.25
    // becomes 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed),
                d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float RingNoise(float angle, uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The sampled circle doubles in radius per octave: 1.5, 3, 6. Walking a circle makes the
        // start and end of a full turn meet.
        const float f = static_cast<float>(1 << o) * 1.5f;
        sum += amp * Noise2(std::cos(angle) * f + 10.0f, std::sin(angle) * f + 10.0f,
                            seed + static_cast<uint32_t>(o));
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 1 + 0.5 + 0.25 = 1.75 for three octaves, keeps the result in
    // 0..1; octaves must be at least 1.
    return sum / norm;
}

}  // namespace models
