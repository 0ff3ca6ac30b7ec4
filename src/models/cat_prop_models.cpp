// What cats hold and show: the fishing rod, the resource-search finds (wood, cloth, seed and a
// shooting star, each large and small), the gift box a visitor drops, and the grade-up effect with its board
// for the grade's picture.
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "models/model_parts.h"
#include "models/models.h"

namespace models {

using namespace engine;

namespace {

void Rod(ModelBuilder& k) {
    // Held in the paw: the grip at the origin, the rod reaching forward and up, the line hanging.
    k.AddCylinder({0, -0.04f, 0}, 0.018f, 0.016f, 0.1f, 6, Rgb(60, 50, 45));
    // The tilt covers the rod and its tip alone. The line and float are added after Pop, so they
    // stay upright in the paw's space; the tip ends near y = 0.05 + 0.62 * cos 35 = 0.56, within
    // the line's span of 0.09 to 0.59.
    k.PushTRS({0, 0.05f, 0}, {-35, 0, 0});
    k.AddCylinder({0, 0, 0}, 0.012f, 0.006f, 0.62f, 5, Rgb(190, 140, 80));
    k.AddCylinder({0, 0.62f, 0}, 0.002f, 0.002f, 0.001f, 3, Rgb(240, 240, 240));
    k.Pop();
    k.AddBox({0, 0.34f, 0.37f}, {0.004f, 0.5f, 0.004f}, Rgb(235, 235, 235));
    k.AddSphere({0, 0.08f, 0.37f}, 0.025f, 3, 6, Rgb(230, 60, 50));
    k.AddSphere({0, 0.1f, 0.37f}, 0.02f, 3, 6, Rgb(250, 250, 250));
}

void Wood(ModelBuilder& k) {
    // Cylinders grow along +Y, so a quarter turn about z lays the log along x. Starting at -0.16
    // with a length of 0.32 centres it on the origin.
    k.PushTRS({0, 0, 0}, {0, 0, 90});
    k.AddCylinder({0, -0.16f, 0}, 0.07f, 0.07f, 0.32f, 8, palette::wood);
    // The pale end grain sits at 0.161, just past the log's end at 0.16, so the two faces don't
    // flicker; its radius of 0.06 leaves a rim of bark 0.01 wide.
    k.AddDisc({0, 0.161f, 0}, 0.06f, 8, Rgb(222, 184, 130));
    k.Pop();
    k.AddCylinder({0.05f, 0.1f, 0.05f}, 0.05f, 0.05f, 0.04f, 6, palette::darkWood);
}

void Cloth(ModelBuilder& k) {
    k.AddBevelBox({0, 0.04f, 0}, {0.3f, 0.08f, 0.22f}, 0.03f, Rgb(120, 170, 230));
    k.AddBevelBox({0, 0.1f, 0}, {0.26f, 0.05f, 0.2f}, 0.02f, Rgb(250, 200, 210));
}

void Seed(ModelBuilder& k) {
    k.AddEllipsoid({0, 0.1f, 0}, {0.13f, 0.12f, 0.11f}, 4, 8, Rgb(205, 170, 110));
    k.AddCylinder({0, 0.2f, 0}, 0.05f, 0.03f, 0.05f, 6, Rgb(180, 140, 90));
    k.AddSphere({0.03f, 0.27f, 0}, 0.03f, 2, 5, palette::leaf);
}

void ShootingStar(ModelBuilder& k) {
    // A five-pointed gold star with a short trail.
    k.AddSphere({0, 0, 0}, 0.07f, 3, 8, palette::gold);
    // Points stand 72 degrees apart, the first straight up. Each has its own push and pop, so
    // turns don't add up, and its base at 0.05 lies inside the ball of radius 0.07.
    for (int i = 0; i < 5; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
        k.PushTRS({0, 0, 0}, {0, 0, glm::degrees(a)});
        k.AddCone({0, 0.05f, 0}, 0.045f, 0.1f, 4, palette::gold);
        k.Pop();
    }
    k.PushTRS({-0.06f, -0.02f, 0}, {0, 0, 90});
    k.AddCone({0, 0, 0}, 0.03f, 0.18f, 5, Rgb(255, 240, 170));
    k.Pop();
}

void GiftBox(ModelBuilder& k) {
    k.AddBevelBox({0, 0.16f, 0}, {0.34f, 0.3f, 0.34f}, 0.03f, Rgb(235, 90, 100));
    // Ribbons are 0.36 long on a 0.34 box and reach 0.32 high where the box stops at 0.31, so they
    // stand 0.01 proud instead of sharing its surfaces.
    k.AddBox({0, 0.165f, 0}, {0.36f, 0.31f, 0.07f}, Rgb(255, 220, 110));
    k.AddBox({0, 0.165f, 0}, {0.07f, 0.31f, 0.36f}, Rgb(255, 220, 110));
    k.AddSphere({-0.05f, 0.34f, 0}, 0.06f, 2, 6, Rgb(255, 220, 110));
    k.AddSphere({0.05f, 0.34f, 0}, 0.06f, 2, 6, Rgb(255, 220, 110));
}

using PropBuilder = void (*)(ModelBuilder&);
// Maps a prop's name to its builder and uniform scale; the _L and _S sizes differ in scale alone.
// The table is made on the first call and lives on, so the returned reference stays valid.
const std::map<std::string, std::pair<PropBuilder, float>>& Props() {
    static const std::map<std::string, std::pair<PropBuilder, float>> props = {
        {"fishingRod", {Rod, 1.0f}},
        {"wood_L", {Wood, 1.4f}},
        {"wood_S", {Wood, 0.8f}},
        {"cloth_L", {Cloth, 1.4f}},
        {"cloth_S", {Cloth, 0.8f}},
        {"seed_L", {Seed, 1.4f}},
        {"seed_S", {Seed, 0.8f}},
        {"shootingStar_L", {ShootingStar, 1.5f}},
        {"shootingStar_S", {ShootingStar, 0.9f}},
        {"giftBox", {GiftBox, 1.0f}}};
    return props;
}

// `at` throws on an unknown name, which is why BuildCatProp swaps in a known kind first. Scaling
// about the origin scales offsets too: the cloth's top at 0.125 becomes 0.175 at 1.4.
void BuildProp(ModelBuilder& k, const std::string& name) {
    const auto& [build, scale] = Props().at(name);
    k.PushTRS({0, 0, 0}, {0, 0, 0}, glm::vec3(scale));
    build(k);
    k.Pop();
}

// A square board facing -z, with its picture's coordinates.
std::shared_ptr<Mesh> BoardMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("GradeBoard");
        m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        m->normals.assign(4, {0, 0, -1});
        // v runs downward: the bottom corners get 1 and the top ones 0, so a picture stored top
        // row first shows upright.
        m->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        m->set_triangles({0, 2, 1, 0, 3, 2});
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

}  // namespace

std::vector<std::string> CatPropNames() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : Props()) out.push_back(name);
    return out;
}

GameObject* BuildCatProp(const std::string& name) {
    std::string kind = name;
    if (!Props().count(kind)) {
        Log::Warning("Cat prop '" + name + "' is unknown; a small crate is held instead");
        kind = "wood_S";
    }
    GameObject* root = GameObject::Create(name);
    // The root keeps the requested name, but the mesh key uses the resolved kind, so an unknown
    // prop shares the key of wood_S.
    AddPart(root->transform(), "mesh", SharedMesh("CatProp/" + kind, BuildProp, kind));
    return root;
}

GameObject* BuildGradeUpEffect() {
    GameObject* root = BuildEffect("levelUp");
    root->set_name("Fx_gradeUp");
    if (auto* ps = root->GetComponent<ParticleSystem>()) {
        ps->renderShape = ParticleShape::Heart;
        ps->startColor = Rgb(255, 120, 170);
        ps->startColor2 = Rgb(255, 210, 120);
        ps->bursts = {{0, 28}};
    }
    GameObject* circle = GameObject::Create("circle", root->transform());
    circle->transform()->set_localPosition({0, 1.25f, 0});
    auto* ring = circle->AddComponent<ParticleSystem>();
    ring->renderShape = ParticleShape::Ring;
    ring->startColor = Rgb(255, 236, 150);
    ring->startColor2 = Rgb(255, 255, 230);
    ring->startSize = 0.9f;
    ring->startSpeed = 0.0f;
    ring->startLifetime = 5.5f;
    // No steady emission: a single burst of one particle gives one ring, which at speed 0 stays in
    // place for its 5.5 seconds.
    ring->rateOverTime = 0;
    ring->bursts = {{0, 1}};
    ring->additive = true;
    // The board that shows the reached grade's picture (set on the board's own material).
    GameObject* grade = GameObject::Create("grade", circle->transform());
    grade->transform()->set_localScale(glm::vec3(0.55f));
    grade->AddComponent<MeshFilter>()->set_mesh(BoardMesh());
    auto* renderer = grade->AddComponent<MeshRenderer>();
    // One material is made on the first call and handed to each effect's board, so a change to
    // that object isn't confined to one effect.
    static const std::shared_ptr<Material> board = [] {
        auto m = std::make_shared<Material>("Velmora/Unlit");
        m->name = "GradeBoard";
        m->doubleSided = true;
        m->renderQueue = 3000;
        return m;
    }();
    renderer->set_sharedMaterial(board);
    return root;
}

}  // namespace models
