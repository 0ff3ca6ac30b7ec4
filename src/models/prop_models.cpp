// Boats, trees, decoration pieces and the effects the game plays.
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "models/model_parts.h"
#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace models {

using namespace engine;

namespace {

// Makes a controller whose single state has the clip's own name, which is why AddSway can play
// "sway" by name.
std::shared_ptr<AnimatorController> OneClipController(const std::string& name,
                                                      std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    // The name is copied out first because the next call moves the pointer away, and the order in
    // which its arguments are evaluated is not fixed.
    const std::string state = clip->name;
    c->AddState(state, std::move(clip));
    return c;
}

// One controller for all boats and one for all trees. Both start null and are filled by the first
// BuildBoat or AddSway that needs them, so go through that null check before using one.
struct ObjectControllers {
    std::shared_ptr<AnimatorController> bob, sway;
};
EngineStatic<ObjectControllers> controllers;

}  // namespace

// The clip is made on the first call and the same object is returned from then on, so changing a
// key on the result changes it for every boat.
std::shared_ptr<AnimationClip> BoatBobClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("bob", 3.0f, true);
        // Seven keys half a second apart cover the 3 seconds. The last one, at a full turn,
        // repeats the values of the first, so the loop closes without a jump; for i = 1 the angle
        // is 60 degrees and the hull stands 0.052 up.
        for (int i = 0; i <= 6; ++i) {
            const float t = static_cast<float>(i) * 0.5f;
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
            // "hull" is the name of the part made in BuildBoat; the two must change together or
            // the boat stops moving.
            c->SetPositionKey("hull", t, {0, 0.06f * std::sin(a), 0});
            // The tilt about x runs one radian ahead of the tilt about z: at time 0 it is already
            // 1.7 degrees while the other is 0, so the boat rolls around instead of rocking along
            // one line.
            c->SetEulerKey("hull", t, {2.0f * std::sin(a + 1.0f), 0, 3.5f * std::sin(a)});
        }
        return c;
    }();
    return clip;
}

std::shared_ptr<AnimationClip> TreeSwayClip() {
    static const auto clip = [] {
        auto c = std::make_shared<AnimationClip>("sway", 4.0f, true);
        // Keys at 0, 1, 2, 3 and 4 seconds, the last equal to the first for a seamless loop. At 1
        // second the crown leans its full 3 degrees about z and about 1.1 about x. "crown" must
        // match the part name in BuildTree.
        for (int i = 0; i <= 4; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / 4.0f;
            c->SetEulerKey("crown", static_cast<float>(i),
                           {1.5f * std::sin(a + 0.7f), 0, 3.0f * std::sin(a)});
        }
        return c;
    }();
    return clip;
}

GameObject* BuildBoat(const std::string& colorKey) {
    static const std::map<std::string, glm::vec4> hulls = {{"red", Rgb(220, 80, 70)},
                                                           {"blue", Rgb(70, 130, 210)},
                                                           {"green", Rgb(70, 170, 120)},
                                                           {"yellow", Rgb(240, 190, 60)}};
    auto it = hulls.find(colorKey);
    const glm::vec4 hull = it != hulls.end() ? it->second : hulls.at("red");
    GameObject* root = GameObject::Create("Boat");
    ModelBuilder kit;
    // A rounded hull from a lathe, squashed into a boat shape, with a white stripe and a wooden deck.
    kit.PushTRS({0, 0, 0}, {0, 0, 0}, {0.55f, 1.0f, 1.25f});
    kit.AddLathe({{0.0f, -0.1f}, {0.55f, -0.05f}, {0.85f, 0.15f}, {1.0f, 0.35f}}, 12,
                 std::vector<glm::vec4>{hull * 0.85f, hull, palette::white});
    kit.Pop();
    kit.AddBox({0, 0.3f, 0}, {0.95f, 0.06f, 2.2f}, palette::wood);
    kit.AddBevelBox({0, 0.55f, -0.25f}, {0.7f, 0.45f, 0.7f}, 0.05f, palette::white);
    kit.AddBox({0, 0.82f, -0.25f}, {0.8f, 0.08f, 0.8f}, hull);
    kit.AddCylinder({0, 0.85f, 0.5f}, 0.05f, 0.05f, 0.9f, 6, palette::darkWood);
    kit.AddTriangle({0, 1.7f, 0.52f}, {0, 0.95f, 0.52f}, {0, 0.95f, 1.1f}, palette::white, {1, 0, 0});
    kit.AddTriangle({0, 1.7f, 0.52f}, {0, 0.95f, 1.1f}, {0, 0.95f, 0.52f}, palette::white, {-1, 0, 0});
    // A life ring on the cabin's side.
    kit.PushTRS({0.36f, 0.55f, -0.25f}, {0, 0, 90});
    kit.AddCylinder({0, -0.03f, 0}, 0.16f, 0.16f, 0.06f, 10, Rgb(255, 120, 90));
    kit.Pop();
    AddPart(root->transform(), "hull", kit);
    AddEmpty(root->transform(), "seat", {0, 0.35f, 0.6f});
    auto& c = controllers.Get();
    if (!c.bob) c.bob = OneClipController("Boat", BoatBobClip());
    auto* bob = root->AddComponent<Animator>();
    // The hull's bob is only seen (nothing rides on the hull; the seat stands beside it): posed for
    // drawn frames, and when the focus occluder measures the boat.
    bob->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    bob->set_runtimeAnimatorController(c.bob);
    return root;
}

namespace {

// Leaf balls are flattened to 85 percent of their height: a radius of 0.7 reaches 0.595 up and
// down.
void AddLeafBall(ModelBuilder& kit, glm::vec3 at, float r, glm::vec4 colour) {
    kit.AddEllipsoid(at, {r, r * 0.85f, r}, 3, 7, colour);
}

// Each trunk has to meet the crown that BuildTreeCrown makes for the same kind. The palm's top
// ring starts at (0.25, 2.0) and ends at height 2.42, where the fronds begin at (0.3, 2.4); its
// rings are 0.42 tall but 0.4 apart, so no gap shows. "round", "blossom" and "autumn" share the
// last branch.
void BuildTreeTrunk(ModelBuilder& trunk, const std::string& kind) {
    if (kind == "palm") {
        // A leaning trunk of stacked rings.
        for (int i = 0; i < 6; ++i)
            trunk.AddCylinder({static_cast<float>(i) * 0.05f, static_cast<float>(i) * 0.4f, 0},
                              0.16f - 0.01f * i, 0.13f - 0.01f * i, 0.42f, 7,
                              i % 2 ? Rgb(176, 132, 88) : Rgb(156, 114, 76));
    } else if (kind == "pine") {
        // The trunk is 0.6 tall and the lowest cone starts at 0.5, so its top is hidden inside.
        trunk.AddCylinder({0, 0, 0}, 0.12f, 0.1f, 0.6f, 6, palette::darkWood);
    } else {
        trunk.AddCylinder({0, 0, 0}, 0.14f, 0.1f, 1.0f, 7, palette::wood);
        // A thinner piece carries the trunk from 0.6 up to 1.1. The large leaf ball reaches down
        // to about 0.75, so the top of both pieces is covered.
        trunk.AddCylinder({0, 0.6f, 0}, 0.06f, 0.04f, 0.5f, 5, palette::wood);
    }
}

void BuildTreeCrown(ModelBuilder& crown, const std::string& kind) {
    // Set before any shape is added. The seed comes from the length of the kind's name, so a kind
    // gets the same irregular crown each time; "palm" and "pine", both four letters, share the
    // seed 31.
    crown.SetJitter(0.08f, static_cast<uint32_t>(kind.size()) * 7u + 3u);
    if (kind == "palm") {
        // Drooping fronds with coconuts.
        for (int i = 0; i < 7; ++i) {
            // Seven steps of 51.4 degrees make 359.8, a full circle. Each frond is then described
            // once, pointing along x, and the pushed turn places it.
            crown.PushTRS({0.3f, 2.4f, 0}, {0, static_cast<float>(i) * 51.4f, 0});
            // The blade widens from 0.1 to 0.44 while dropping 0.5; the triangle after it starts
            // on the same outer edge and bends further down to the tip.
            crown.AddQuad({0, 0, -0.05f}, {0, 0, 0.05f}, {1.3f, -0.5f, 0.22f}, {1.3f, -0.5f, -0.22f},
                          Rgb(84, 170, 70), {0, 1, 0});
            crown.AddTriangle({1.3f, -0.5f, -0.22f}, {1.3f, -0.5f, 0.22f}, {1.7f, -0.95f, 0},
                              Rgb(74, 150, 62), {0, 1, 0});
            crown.Pop();
        }
        // Steps of 2.1 radians are about a third of a circle, which spaces the three coconuts
        // evenly just below the root of the fronds.
        for (int i = 0; i < 3; ++i)
            crown.AddSphere({0.3f + 0.12f * std::cos(i * 2.1f), 2.32f, 0.12f * std::sin(i * 2.1f)}, 0.1f, 2,
                            5, Rgb(120, 84, 50));
    } else if (kind == "pine") {
        // Cones start at 0.5, 1.05 and 1.6 and are 0.9 tall, so each one covers the lowest 0.35 of
        // the next. The radius shrinks from 0.8 to 0.4, the green grows lighter, and the tree ends
        // at 2.5.
        for (int i = 0; i < 3; ++i)
            crown.AddCone({0, 0.5f + static_cast<float>(i) * 0.55f, 0}, 0.8f - 0.2f * i, 0.9f, 8,
                          Rgb(60, 140 + i * 10, 90));
    } else {
        // The default colour is the one "round" uses; the two lines below replace it for their
        // kinds.
        glm::vec4 leaves = Rgb(100, 184, 84);
        if (kind == "blossom") leaves = Rgb(250, 184, 206);
        if (kind == "autumn") leaves = Rgb(240, 150, 60);
        // One large ball with three smaller ones around it. Their tints between 0.95 and 1.08 keep
        // the balls apart to the eye, since all take the same base colour.
        AddLeafBall(crown, {0, 1.35f, 0}, 0.7f, leaves);
        AddLeafBall(crown, {0.45f, 1.1f, 0.1f}, 0.45f, leaves * 0.95f);
        AddLeafBall(crown, {-0.4f, 1.15f, -0.15f}, 0.5f, leaves * 1.05f);
        AddLeafBall(crown, {0.05f, 1.8f, 0.1f}, 0.42f, leaves * 1.08f);
    }
}

// Declared early because BuildTree calls it before its definition. Both stand in the file's
// unnamed namespace and so name the same function.
void AddSway(GameObject* tree, float phase);

}  // namespace

GameObject* BuildTree(const std::string& requested) {
    static const char* kinds[] = {"palm", "round", "pine", "blossom", "autumn"};
    // A request that matches none of the kinds leaves "round" in place, and nothing is logged.
    // From here on the code uses `kind`, so the object's name and the mesh keys tell what was
    // built, not what was asked for.
    std::string kind = "round";
    for (const char* k : kinds)
        if (requested == k) kind = k;
    GameObject* root = GameObject::Create("Tree_" + kind);
    // The key names both the kind and the part. Trees of a kind share their meshes through it, so
    // a key without either piece would hand out the wrong shape.
    AddPart(root->transform(), "trunk", SharedMesh("tree/" + kind + "/trunk", BuildTreeTrunk, kind));
    // The crown is a part of its own so that the sway clip can turn it while the trunk stands
    // still.
    AddPart(root->transform(), "crown", SharedMesh("tree/" + kind + "/crown", BuildTreeCrown, kind),
            FoliageMaterial());
    auto* shadow = root->AddComponent<BlobShadow>();
    shadow->radius = kind == "palm" ? 0.8f : 0.75f;
    shadow->opacity = 0.28f;
    // Counts every tree built, whatever its kind, and gives phases of 0, 1/7, 2/7 and so on; the
    // eighth tree starts at 0 again. In the 4 second clip, neighbours in building order are about
    // 0.57 seconds apart.
    static int planted = 0;
    AddSway(root, static_cast<float>(planted++ % 7) / 7.0f);
    return root;
}

namespace {

// Every tree sways gently: an animator playing the sway clip on the crown, out of step with its
// neighbours.
void AddSway(GameObject* tree, float phase) {
    auto& c = controllers.Get();
    if (!c.sway) c.sway = OneClipController("Tree", TreeSwayClip());
    auto* a = tree->AddComponent<Animator>();
    // The crown is only seen: posed for drawn frames, and when the focus occluder measures it.
    a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    // The controller has to be set before Play, which looks for the "sway" state in it.
    a->set_runtimeAnimatorController(c.sway);
    // The phase is a fraction of the clip, not seconds: 2/7 starts the tree about 1.14 seconds
    // into its 4.
    a->Play("sway", 0, phase);
}

using DecoBuilder = void (*)(ModelBuilder&);

// The decorations' shapes by name, in two halves (each a table of small builders).
void AddDecoBuildersA(std::map<std::string, DecoBuilder>& builders) {
    // A null builder marks a name that is known but has no mesh of its own; BuildDecoration
    // handles those before a mesh is asked for. The shapes are plain function pointers, so a
    // lambda here cannot capture anything. A name also listed in the other half would keep the
    // entry inserted first.
    builders.insert({
        {"bench",
         [](ModelBuilder& k) {
             // Three slats 0.1 deep at steps of 0.12 leave gaps of 0.02 between them.
             for (int i = 0; i < 3; ++i)
                 k.AddBox({0, 0.32f, -0.12f + i * 0.12f}, {1.0f, 0.05f, 0.1f}, palette::wood);
             for (int i = 0; i < 2; ++i)
                 k.AddBox({0, 0.55f + i * 0.14f, 0.2f}, {1.0f, 0.08f, 0.04f}, palette::wood);
             for (float s : {-0.42f, 0.42f}) {
                 k.AddBox({s, 0.16f, 0}, {0.06f, 0.32f, 0.36f}, palette::darkWood);
                 // The posts reach from 0.3 to 0.7, from just under the seat to behind the upper
                 // board, so both back boards are held.
                 k.AddBox({s, 0.5f, 0.2f}, {0.05f, 0.4f, 0.05f}, palette::darkWood);
             }
         }},
        {"flowerPot",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.16f, 0.22f, 0.3f, 8, Rgb(214, 120, 80));
             k.AddCylinder({0, 0.28f, 0}, 0.24f, 0.24f, 0.05f, 8, Rgb(190, 100, 66));
             k.AddSphere({0, 0.42f, 0}, 0.2f, 3, 7, palette::leaf);
             // Five steps of 1.26 radians close the circle; the blossoms sit on the upper part of
             // the leaf ball in alternating colours.
             for (int i = 0; i < 5; ++i)
                 k.AddSphere({0.14f * std::cos(i * 1.26f), 0.52f, 0.14f * std::sin(i * 1.26f)}, 0.07f, 2, 5,
                             i % 2 ? Rgb(255, 120, 160) : Rgb(255, 220, 90));
         }},
        {"lantern",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.05f, 0.04f, 1.1f, 6, Rgb(60, 60, 70));
             // The glass reaches from 1.06 to 1.34: the post ends 0.04 inside it and the roof sits
             // exactly on top.
             k.AddBevelBox({0, 1.2f, 0}, {0.22f, 0.28f, 0.22f}, 0.03f, Rgb(255, 230, 140));
             k.AddCone({0, 1.34f, 0}, 0.2f, 0.16f, 4, Rgb(60, 60, 70));
         }},
        {"[cherryBlossom]cushion",
         [](ModelBuilder& k) {
             k.AddBevelBox({0, 0.08f, 0}, {0.6f, 0.16f, 0.6f}, 0.07f, Rgb(250, 176, 200));
             k.AddSphere({0, 0.18f, 0}, 0.06f, 2, 5, Rgb(255, 240, 245));
         }},
        {"[cherryBlossom]tree", nullptr},
        {"[cherryBlossom]sky", nullptr},
        {"[cherryBlossom]paperLantern",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.03f, 0.03f, 0.9f, 5, palette::darkWood);
             k.AddBox({0.1f, 0.88f, 0}, {0.24f, 0.03f, 0.03f}, palette::darkWood);
             k.AddEllipsoid({0.2f, 0.7f, 0}, {0.11f, 0.15f, 0.11f}, 4, 8, Rgb(255, 200, 215));
             k.AddCylinder({0.2f, 0.54f, 0}, 0.06f, 0.06f, 0.03f, 6, Rgb(200, 60, 80));
         }},
        {"[cherryBlossom]petalPath",
         [](ModelBuilder& k) {
             for (int i = 0; i < 7; ++i)
                 k.AddEllipsoid({0.3f * std::cos(i * 0.9f), 0.02f, 0.3f * std::sin(i * 0.9f)}, {0.08f, 0.02f, 0.05f},
                                2, 5, Rgb(255, 190, 210));
         }},
        {"[summer]surfingPhotoZone",
         [](ModelBuilder& k) {
             k.AddBox({0, 0.02f, 0}, {1.0f, 0.04f, 0.6f}, palette::sand);
             k.PushTRS({0.2f, 0.7f, 0.2f}, {0, 0, 12}, {1, 1, 1});
             k.AddEllipsoid({0, 0, 0}, {0.14f, 0.7f, 0.04f}, 4, 10, Rgb(80, 190, 230));
             k.Pop();
             k.AddBox({-0.25f, 0.12f, -0.05f}, {0.42f, 0.2f, 0.32f}, Rgb(255, 214, 120));
         }},
        {"[summer]iceCream",
         [](ModelBuilder& k) {
             k.AddBevelBox({0, 0.3f, 0}, {0.7f, 0.45f, 0.4f}, 0.04f, Rgb(250, 250, 245));
             for (float s : {-0.25f, 0.25f}) k.AddCylinder({s, 0, 0.2f}, 0.08f, 0.08f, 0.06f, 8, Rgb(60, 60, 70));
             k.AddCylinder({0.3f, 0.5f, 0}, 0.02f, 0.02f, 0.7f, 4, Rgb(120, 120, 130));
             k.AddCone({0.3f, 1.15f, 0}, 0.4f, 0.2f, 8, Rgb(255, 150, 180));
             // The negative height turns the cone over: its wide end is at 0.55 under the scoop
             // and its tip points down to 0.41.
             k.AddCone({-0.1f, 0.55f, 0}, 0.05f, -0.14f, 6, Rgb(230, 180, 110));
             k.AddSphere({-0.1f, 0.6f, 0}, 0.07f, 3, 6, Rgb(255, 230, 240));
         }},
        {"[summer]parasol",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.03f, 0.03f, 1.3f, 5, palette::white);
             k.AddCone({0, 1.15f, 0}, 0.75f, 0.3f, 8, Rgb(250, 110, 110));
             k.AddBox({0.45f, 0.12f, 0}, {0.7f, 0.06f, 0.35f}, Rgb(80, 170, 220));
         }},
        {"[summer]tube",
         [](ModelBuilder& k) {
             // Ten balls make the ring. Neighbouring centres are about 0.19 apart and each ball is
             // 0.22 across, so they overlap and no gap opens; fewer balls would need a larger
             // radius.
             for (int i = 0; i < 10; ++i) {
                 const float a = i * 0.628f;
                 k.AddSphere({0.3f * std::cos(a), 0.06f, 0.3f * std::sin(a)}, 0.11f, 3, 6,
                             i % 2 ? Rgb(255, 255, 255) : Rgb(250, 90, 90));
             }
         }},
        {"[summer]sunsetSky", nullptr},
        {"[seaside]shellLamp",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.12f, 0.14f, 0.08f, 8, palette::sand);
             k.AddCylinder({0, 0.08f, 0}, 0.02f, 0.02f, 0.5f, 4, Rgb(200, 180, 150));
             k.AddCone({0, 0.55f, 0}, 0.2f, 0.22f, 8, Rgb(255, 228, 210));
             k.AddSphere({0, 0.6f, 0}, 0.06f, 2, 5, Rgb(255, 245, 170));
         }},
        {"[seaside]lighthouse",
         [](ModelBuilder& k) {
             // Each section starts at the height where the one below ends (0.6, 1.2, 1.6, 1.82),
             // so changing one height means moving all that stand above it.
             k.AddCylinder({0, 0, 0}, 0.4f, 0.28f, 0.6f, 10, palette::white);
             k.AddCylinder({0, 0.6f, 0}, 0.28f, 0.22f, 0.6f, 10, Rgb(220, 70, 70));
             k.AddCylinder({0, 1.2f, 0}, 0.22f, 0.2f, 0.4f, 10, palette::white);
             k.AddCylinder({0, 1.6f, 0}, 0.16f, 0.16f, 0.22f, 8, Rgb(255, 240, 150));
             k.AddCone({0, 1.82f, 0}, 0.24f, 0.26f, 10, Rgb(220, 70, 70));
         }}
    });
}

void AddDecoBuildersB(std::map<std::string, DecoBuilder>& builders) {
    builders.insert({
        {"[fall]rockingChair",
         [](ModelBuilder& k) {
             for (float s : {-0.22f, 0.22f}) {
                 // The turn of 90 degrees about y lays the runner's 0.7 length from front to back,
                 // under the two legs of its side.
                 k.PushTRS({s, 0.05f, 0}, {0, 90, 0}, {1, 1, 1});
                 k.AddBox({0, 0, 0}, {0.7f, 0.05f, 0.04f}, palette::darkWood);
                 k.Pop();
                 k.AddBox({s, 0.2f, 0.1f}, {0.04f, 0.3f, 0.04f}, palette::darkWood);
                 k.AddBox({s, 0.2f, -0.15f}, {0.04f, 0.3f, 0.04f}, palette::darkWood);
             }
             k.AddBox({0, 0.36f, 0}, {0.5f, 0.05f, 0.4f}, palette::wood);
             k.AddBox({0, 0.65f, 0.18f}, {0.5f, 0.55f, 0.05f}, palette::wood);
             k.AddBevelBox({0, 0.42f, 0}, {0.44f, 0.06f, 0.34f}, 0.02f, Rgb(200, 90, 60));
         }},
        {"[fall]mapleTree", nullptr},
        {"[fall]pumpkin",
         [](ModelBuilder& k) {
             // Six balls of radius 0.14 are set only 0.08 from the middle, so they merge into one
             // body with ribs.
             for (int i = 0; i < 6; ++i)
                 k.AddEllipsoid({0.08f * std::cos(i * 1.05f), 0.16f, 0.08f * std::sin(i * 1.05f)},
                                {0.14f, 0.16f, 0.14f}, 3, 7, Rgb(240, 140, 40));
             k.AddCylinder({0, 0.3f, 0}, 0.025f, 0.02f, 0.08f, 5, Rgb(90, 120, 50));
         }},
        {"[fall]leafCarpet",
         [](ModelBuilder& k) {
             for (int i = 0; i < 8; ++i)
                 k.AddEllipsoid({0.32f * std::cos(i * 0.8f), 0.02f, 0.3f * std::sin(i * 0.8f)}, {0.09f, 0.02f, 0.06f},
                                2, 5, i % 2 ? Rgb(230, 120, 50) : Rgb(240, 190, 70));
         }},
        {"[fall]moonSky", nullptr},
        {"[seaside]boat",
         [](ModelBuilder& k) {
             // The scale applies to the lathe alone: its rim ends at 0.15 + 0.4 * 0.6 = 0.39. The
             // seat board after Pop is in plain units, at 0.38, just below that rim.
             k.PushTRS({0, 0.15f, 0}, {0, 0, 0}, {0.4f, 0.6f, 0.9f});
             k.AddLathe({{0.0f, -0.1f}, {0.7f, 0.05f}, {1.0f, 0.4f}}, 10, Rgb(90, 160, 220));
             k.Pop();
             k.AddBox({0, 0.38f, 0}, {0.6f, 0.05f, 0.3f}, palette::wood);
         }},
        {"[seaside]sand",
         [](ModelBuilder& k) {
             // The mound is centred on the ground, so its upper half shows, 0.22 high.
             k.AddEllipsoid({0, 0, 0}, {0.5f, 0.22f, 0.5f}, 3, 8, palette::sand);
             k.AddCylinder({0.1f, 0.15f, 0}, 0.08f, 0.1f, 0.22f, 6, Rgb(250, 120, 90));
             k.AddCone({0.1f, 0.37f, 0}, 0.1f, 0.12f, 6, Rgb(250, 120, 90));
         }},
        {"[secret]statue",
         [](ModelBuilder& k) {
             k.AddBevelBox({0, 0.2f, 0}, {0.6f, 0.4f, 0.6f}, 0.05f, Rgb(200, 200, 206));
             k.AddEllipsoid({0, 0.62f, 0}, {0.2f, 0.25f, 0.18f}, 4, 8, palette::gold);
             k.AddSphere({0, 0.95f, -0.03f}, 0.16f, 4, 8, palette::gold);
             // The sign mirrors the two cones about the middle of the head.
             for (float s : {-1.0f, 1.0f})
                 k.AddCone({s * 0.09f, 1.05f, -0.03f}, 0.06f, 0.13f, 4, palette::gold);
         }},
        {"rock",
         [](ModelBuilder& k) {
             // The constant seed makes the roughness the same every time the rock is built. It is
             // set before the shape because the jitter works on what is added afterwards.
             k.SetJitter(0.12f, 5);
             k.AddEllipsoid({0, 0.12f, 0}, {0.4f, 0.28f, 0.32f}, 3, 6, palette::rock);
         }},
        {"bush",
         [](ModelBuilder& k) {
             k.SetJitter(0.07f, 9);
             k.AddSphere({0, 0.25f, 0}, 0.32f, 3, 7, Rgb(92, 172, 78));
             k.AddSphere({0.25f, 0.18f, 0.05f}, 0.22f, 3, 6, Rgb(100, 180, 84));
             k.AddSphere({-0.22f, 0.2f, -0.05f}, 0.24f, 3, 6, Rgb(86, 164, 74));
         }},
        {"flowers",
         [](ModelBuilder& k) {
             for (int i = 0; i < 6; ++i) {
                 // Both the distance and the colour follow i % 3, so each of the three colours has
                 // its own ring: 0.12, 0.18 and 0.24 from the middle.
                 const float a = i * 1.05f, r = 0.12f + 0.06f * (i % 3);
                 k.AddCylinder({r * std::cos(a), 0, r * std::sin(a)}, 0.012f, 0.012f, 0.2f, 4, palette::leaf);
                 k.AddSphere({r * std::cos(a), 0.22f, r * std::sin(a)}, 0.055f, 2, 5,
                             i % 3 == 0 ? Rgb(255, 240, 120)
                                        : (i % 3 == 1 ? Rgb(255, 140, 170) : Rgb(170, 150, 255)));
             }
         }},
        {"fence",
         [](ModelBuilder& k) {
             // Posts stand at -0.45, -0.15, 0.15 and 0.45, while the rails below run the full
             // unit, so the rails of two fences placed one unit apart meet.
             for (int i = 0; i < 4; ++i)
                 k.AddBox({-0.45f + i * 0.3f, 0.25f, 0}, {0.07f, 0.5f, 0.07f}, palette::white);
             k.AddBox({0, 0.35f, 0}, {1.0f, 0.06f, 0.04f}, palette::white);
             k.AddBox({0, 0.18f, 0}, {1.0f, 0.06f, 0.04f}, palette::white);
         }},
        {"lamp",
         [](ModelBuilder& k) {
             k.AddCylinder({0, 0, 0}, 0.06f, 0.04f, 1.4f, 6, Rgb(50, 60, 80));
             k.AddSphere({0, 1.5f, 0}, 0.14f, 3, 7, Rgb(255, 240, 170));
         }}
    });
}

// The table is filled once, on the first call, and is constant afterwards, so references and
// iterators into it stay valid.
const std::map<std::string, DecoBuilder>& DecoBuilders() {
    static const std::map<std::string, DecoBuilder> builders = [] {
        std::map<std::string, DecoBuilder> all;
        AddDecoBuildersA(all);
        AddDecoBuildersB(all);
        return all;
    }();
    return builders;
}

// The name is ignored but has to be in the signature, as SharedMesh passes it to every builder.
void BuildCrate(ModelBuilder& kit, const std::string&) {
    kit.AddBevelBox({0, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, 0.04f, palette::wood);
}

void BuildNamedDecoration(ModelBuilder& kit, const std::string& name) {
    // The name must be in the table with a builder that is not null: `at` throws for a missing
    // one, and a null entry would be called. BuildDecoration sorts out both cases first.
    DecoBuilders().at(name)(kit);
}

}  // namespace

std::vector<std::string> DecorationNames() {
    std::vector<std::string> out;
    // The map is sorted, so the names come out in a stable order, with those starting with "["
    // before the lower-case ones. Names without a mesh of their own are included.
    for (const auto& [name, build] : DecoBuilders()) out.push_back(name);
    return out;
}

namespace {

// The box a placed decoration is tapped and kept apart by: around its model, on the root.
void AddDecoCollider(GameObject* root, const Bounds& bounds) {
    auto* box = root->AddComponent<BoxCollider>();
    box->set_center(bounds.center);
    // Each side is at least 0.2, so flat pieces can still be hit. The petal path is 0.04 thick;
    // its box becomes 0.2 high around the same centre, from -0.08 to 0.12.
    box->set_size(glm::max(bounds.size(), glm::vec3(0.2f)));
}

}  // namespace

GameObject* BuildDecoration(const std::string& name) {
    const auto& builders = DecoBuilders();
    auto it = builders.find(name);
    // Three cases are told apart: a known name without a builder is handled here, an unknown one
    // gets the crate below, and the rest get their own mesh.
    if (it != builders.end() && !it->second) {
        if (name == "[cherryBlossom]tree" || name == "[fall]mapleTree") {
            GameObject* t = BuildTree(name == "[fall]mapleTree" ? "autumn" : "blossom");
            // BuildTree has named the object after the tree's kind; the decoration's own name is
            // put back so that it can be recognised by it.
            t->set_name(name);
            AddDecoCollider(t, Bounds({0, 0.9f, 0}, {0.9f, 1.8f, 0.9f}));
            return t;
        }
        // A sky decoration has no model of its own on the island: an empty holder.
        return GameObject::Create(name);
    }
    GameObject* root = GameObject::Create(name);
    std::shared_ptr<Mesh> mesh;
    if (it == builders.end()) {
        Log::Warning("Decoration model '" + name + "' is unknown; a crate stands in for it");
        // All unknown names share one crate mesh under a single key, while the root keeps the name
        // that was asked for.
        mesh = SharedMesh("deco/crate", BuildCrate, name);
    } else {
        mesh = SharedMesh("deco/" + name, BuildNamedDecoration, name);
    }
    AddPart(root->transform(), "model", mesh);
    // The mesh's own bounds are used as the root's, so the "model" part has to sit on the root
    // without an offset.
    AddDecoCollider(root, mesh->bounds());
    return root;
}

// Each branch sets what its effect needs and leaves the other settings at the component's
// defaults. The root is named after the request, even when sparkles stand in for it.
GameObject* BuildEffect(const std::string& name) {
    GameObject* root = GameObject::Create("Fx_" + name);
    auto* ps = root->AddComponent<ParticleSystem>();
    // Particles live in world space: those already in the air stay where they are when the
    // effect's object moves.
    ps->simulationSpace = ParticleSpace::World;
    if (name == "hearts") {
        ps->renderShape = ParticleShape::Heart;
        ps->startColor = Rgb(255, 110, 150);
        ps->startColor2 = Rgb(255, 170, 200);
        ps->startSpeed = {0.6f, 1.2f};
        ps->startSize = {0.18f, 0.3f};
        ps->startLifetime = {1.0f, 1.6f};
        // Six a second for 2 seconds makes about twelve hearts. The last ones live up to 1.6
        // seconds more, so the whole effect takes about 3.6.
        ps->rateOverTime = 6;
        ps->duration = 2;
        ps->angle = 20;
        ps->sizeOverLifeStart = 0.4f;
    } else if (name == "coinBurst") {
        ps->renderShape = ParticleShape::Coin;
        ps->startColor = Rgb(255, 210, 60);
        ps->startColor2 = Rgb(255, 236, 120);
        ps->startSpeed = {3.0f, 4.5f};
        ps->startSize = 0.22f;
        ps->startLifetime = 1.1f;
        ps->gravityModifier = 0.9f;
        // With no steady rate the burst is the only source: 14 coins at time 0. The splash, the
        // confetti and the level-up work the same way with their own counts.
        ps->rateOverTime = 0;
        ps->bursts = {{0, 14}};
        ps->angle = 35;
        ps->colorOverLifeEnd = {1, 1, 1, 0.6f};
    } else if (name == "splash") {
        ps->renderShape = ParticleShape::Dot;
        ps->startColor = Rgb(220, 245, 255, 230);
        ps->startColor2 = Rgb(160, 220, 250, 200);
        ps->startSpeed = {1.5f, 3.0f};
        ps->startSize = {0.08f, 0.16f};
        ps->startLifetime = 0.7f;
        ps->gravityModifier = 0.8f;
        ps->rateOverTime = 0;
        ps->bursts = {{0, 24}};
        ps->angle = 30;
    } else if (name == "smoke") {
        ps->renderShape = ParticleShape::Dot;
        ps->startColor = Rgb(235, 235, 235, 160);
        ps->startColor2 = Rgb(210, 210, 215, 140);
        ps->startSpeed = {0.3f, 0.6f};
        ps->startSize = {0.25f, 0.4f};
        ps->startLifetime = {1.5f, 2.5f};
        ps->rateOverTime = 5;
        // The smoke goes on until someone calls Stop. With 5 puffs a second living 2 seconds on
        // average, about ten are in the air at a time.
        ps->loop = true;
        ps->sizeOverLifeEnd = 2.5f;
    } else if (name == "confetti") {
        ps->renderShape = ParticleShape::Square;
        ps->startColor = Rgb(255, 90, 120);
        ps->startColor2 = Rgb(80, 180, 255);
        ps->startSpeed = {3.0f, 5.0f};
        ps->startSize = {0.1f, 0.16f};
        ps->startLifetime = 2.0f;
        ps->startRotation = {0, 360};
        // The range runs through zero, so some pieces spin one way and some the other.
        ps->rotationSpeed = {-360, 360};
        ps->gravityModifier = 0.35f;
        // Drag takes away the fast start and the weak gravity pulls little, so the pieces shoot up
        // and then drift down.
        ps->drag = 0.8f;
        ps->rateOverTime = 0;
        ps->bursts = {{0, 40}};
        ps->angle = 40;
    } else if (name == "levelUp") {
        ps->renderShape = ParticleShape::Star;
        ps->startColor = Rgb(255, 230, 100);
        ps->startColor2 = Rgb(255, 255, 220);
        ps->shape = EmitShape::Circle;
        ps->radius = 1.0f;
        ps->startSpeed = {0.8f, 1.6f};
        ps->startSize = {0.2f, 0.35f};
        ps->startLifetime = 1.2f;
        ps->rateOverTime = 0;
        ps->bursts = {{0, 20}};
        ps->additive = true;
    } else {
        // This branch serves both "sparkles" and every unknown name, and a warning is logged for
        // the unknown ones alone.
        if (name != "sparkles") Log::Warning("Effect '" + name + "' is unknown; sparkles play instead");
        ps->renderShape = ParticleShape::Star;
        ps->startColor = Rgb(255, 250, 200);
        ps->startColor2 = Rgb(255, 220, 120);
        ps->shape = EmitShape::Sphere;
        ps->radius = 0.4f;
        ps->startSpeed = {0.1f, 0.4f};
        ps->startSize = {0.12f, 0.24f};
        ps->startLifetime = {0.6f, 1.0f};
        ps->rateOverTime = 14;
        // Sparkles loop, so whoever plays them has to stop them; the same holds when they stand in
        // for an unknown effect.
        ps->loop = true;
        ps->additive = true;
        // Each star grows from 0.3 of its size to the whole: one of size 0.2 starts at 0.06.
        ps->sizeOverLifeStart = 0.3f;
        ps->sizeOverLifeEnd = 1.0f;
    }
    return root;
}

}  // namespace models
