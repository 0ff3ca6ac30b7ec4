// Facility buildings. Every facility shares one grammar (a platform, a body, a roof, a door and
// windows) in its own colours and shape, plus the key's own features; its look grows with the
// level stage through the add-on groups "Lv1".."Lv9" and the special add-ons "S1" and "S2".
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <glm/gtc/constants.hpp>

#include "models/model_parts.h"
#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/static_state.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace models {

using namespace engine;

namespace {

// Builds each facility as a tree of named objects, from one table of looks plus features chosen by
// key. The look is found once and handed to each step, which fills a ModelBuilder and adds the
// result as a named part; sizes follow the look, with the front on -z and the platform top at y
// 0.2. ShowFacilityStage then only switches those parts on and off by name, so part names and
// paths are a contract between building and staging. It has to run after the parts exist.
enum class Shape { Cottage, Round, CatHouse, Pier, Tower, Beach, Shop };

// Width runs along x, depth along z, and height is that of the walls alone, so the wall top is at
// 0.2 + height. The table in LookOf fills the fields by position, so their order here must match
// it.
struct FacilityLook {
    Shape shape;
    glm::vec4 walls, roof, trim;
    float width, depth, height;
};

// Returns a copy of the look for a listed key, or one composed from the key's hash, so an unknown
// key still gives a complete building.
FacilityLook LookOf(const std::string& key) {
    // Built on the first call and shared by later ones. Each row gives shape, walls, roof, trim,
    // width, depth and height.
    static const std::map<std::string, FacilityLook> looks = {
        {"catHouse",
         {Shape::CatHouse, Rgb(255, 226, 196), Rgb(236, 120, 96), Rgb(255, 250, 240), 2.6f, 2.2f, 1.5f}},
        {"marina",
         {Shape::Pier, Rgb(236, 240, 246), Rgb(72, 140, 210), Rgb(255, 255, 255), 2.2f, 1.8f, 1.1f}},
        {"atelier",
         {Shape::Cottage, Rgb(246, 232, 206), Rgb(150, 110, 200), Rgb(255, 250, 240), 2.2f, 1.8f, 1.2f}},
        {"ship01", {Shape::Pier, Rgb(240, 236, 226), Rgb(214, 84, 72), Rgb(255, 255, 255), 2.0f, 1.6f, 1.0f}},
        {"ship02",
         {Shape::Pier, Rgb(240, 236, 226), Rgb(60, 160, 150), Rgb(255, 255, 255), 2.0f, 1.6f, 1.0f}},
        {"ship03",
         {Shape::Pier, Rgb(240, 236, 226), Rgb(240, 176, 60), Rgb(255, 255, 255), 2.0f, 1.6f, 1.0f}},
        {"fishingSpot",
         {Shape::Beach, Rgb(196, 150, 100), Rgb(80, 150, 220), Rgb(255, 255, 255), 1.8f, 1.6f, 0.9f}},
        {"scratcher",
         {Shape::Tower, Rgb(226, 196, 150), Rgb(240, 150, 170), Rgb(255, 255, 255), 1.6f, 1.6f, 1.8f}},
        {"sunbed",
         {Shape::Beach, Rgb(255, 240, 220), Rgb(250, 110, 110), Rgb(255, 255, 255), 2.0f, 1.6f, 0.9f}},
        {"cafe", {Shape::Shop, Rgb(255, 244, 226), Rgb(110, 190, 140), Rgb(255, 255, 255), 2.2f, 1.8f, 1.2f}},
        {"drinkShop",
         {Shape::Shop, Rgb(255, 246, 214), Rgb(90, 180, 230), Rgb(255, 255, 255), 1.8f, 1.5f, 1.0f}},
        {"yogaBooth",
         {Shape::Round, Rgb(240, 236, 250), Rgb(170, 130, 210), Rgb(255, 255, 255), 1.8f, 1.8f, 1.0f}},
        {"fancyRestaurant",
         {Shape::Shop, Rgb(250, 236, 226), Rgb(170, 60, 70), Rgb(255, 236, 180), 2.3f, 1.9f, 1.3f}},
        {"waterfallObservatory",
         {Shape::Round, Rgb(226, 220, 210), Rgb(80, 160, 220), Rgb(255, 255, 255), 1.8f, 1.8f, 1.4f}},
        {"butterflyField",
         {Shape::Beach, Rgb(200, 236, 170), Rgb(250, 170, 200), Rgb(255, 255, 255), 2.0f, 1.6f, 0.8f}},
        {"filmingSite",
         {Shape::Cottage, Rgb(70, 70, 84), Rgb(230, 70, 70), Rgb(250, 220, 90), 2.2f, 1.8f, 1.3f}},
        {"sandPlay",
         {Shape::Beach, Rgb(240, 214, 150), Rgb(250, 200, 60), Rgb(255, 255, 255), 2.0f, 1.6f, 0.7f}},
    };
    auto it = looks.find(key);
    if (it != looks.end()) return it->second;
    // Other facilities: colours picked from the key, so each stays the same building every run.
    const uint32_t h = static_cast<uint32_t>(std::hash<std::string>{}(key));
    static const glm::vec4 roofs[] = {Rgb(236, 120, 96), Rgb(96, 150, 220), Rgb(130, 190, 110),
                                      Rgb(240, 180, 70), Rgb(180, 120, 200)};
    static const glm::vec4 walls[] = {Rgb(255, 240, 220), Rgb(250, 232, 232), Rgb(236, 244, 250),
                                      Rgb(246, 238, 214)};
    const Shape shapes[] = {Shape::Cottage, Shape::Round, Shape::Shop};
    // Dividing before each remainder lets wall and roof vary apart from the shape. With h = 100:
    // 100 % 3 = 1 gives Round, 33 % 4 = 1 the second wall colour and 14 % 5 = 4 the last roof
    // colour. The divisors 3, 4 and 5 are the array lengths, so adding a colour means changing its
    // divisor too.
    return {shapes[h % 3], walls[(h / 3) % 4], roofs[(h / 7) % 5], Rgb(255, 250, 240), 2.0f, 1.8f, 1.2f};
}

// A gable roof over a w x d footprint, ridge along x.
void AddGableRoof(ModelBuilder& kit, glm::vec3 base, float w, float d, float rise, glm::vec4 colour) {
    // The eaves reach past the walls by 0.15 at each end and 0.18 at front and back. For the cat
    // house, 2.6 x 2.2, the half sizes become 1.45 and 1.28.
    const float hw = w * 0.5f + 0.15f, hd = d * 0.5f + 0.18f;
    // a and b are the front eave corners, c and e the back ones, and r0 to r1 is the ridge above
    // the middle of the depth.
    const glm::vec3 a = base + glm::vec3(-hw, 0, -hd), b = base + glm::vec3(hw, 0, -hd);
    const glm::vec3 c = base + glm::vec3(hw, 0, hd), e = base + glm::vec3(-hw, 0, hd);
    const glm::vec3 r0 = base + glm::vec3(-hw, rise, 0), r1 = base + glm::vec3(hw, rise, 0);
    kit.AddQuad(a, r0, r1, b, colour, {0, 1, -1});
    kit.AddQuad(e, c, r1, r0, colour, {0, 1, 1});
    // The gable ends are the roof colour taken 55% of the way to white, so a channel of 0.4
    // becomes 0.4 * 0.45 + 0.55 = 0.73.
    const glm::vec4 gable = glm::mix(colour, glm::vec4(1.0f), 0.55f);
    kit.AddTriangle(a, e, r0, gable, {-1, 0, 0});
    kit.AddTriangle(b, r1, c, gable, {1, 0, 0});
    // Closes the underside, which the overhang would otherwise leave open when seen from below.
    kit.AddQuad(a, b, c, e, colour * 0.8f, {0, -1, 0});
}

// The point given is the window's centre on a wall facing -z. Frame, pane and bar reach 0.03,
// 0.045 and 0.06 in front of it, so each layer shows before the last and no two front faces share
// a plane.
void AddWindow(ModelBuilder& kit, glm::vec3 at, glm::vec4 trim) {
    kit.AddBox(at, {0.42f, 0.42f, 0.06f}, trim);
    kit.AddBox(at + glm::vec3(0, 0, -0.02f), {0.32f, 0.32f, 0.05f}, Rgb(120, 190, 230));
    kit.AddBox(at + glm::vec3(0, 0, -0.04f), {0.32f, 0.04f, 0.04f}, trim);
}

// The building's parts, dropped in one by one by the build presentation.
void BuildMain(Transform* main, const std::string& key, const FacilityLook& l) {
    const float w = l.width, d = l.depth, h = l.height;
    {
        ModelBuilder kit;
        // The slab fills y 0 to 0.2 and sticks out 0.25 past the footprint on each side. The 0.2
        // in later heights is this slab's top, so changing its thickness means changing them all.
        kit.AddBevelBox({0, 0.1f, 0}, {w + 0.5f, 0.2f, d + 0.5f}, 0.06f, Rgb(214, 200, 180));
        AddPart(main, "base", kit);
    }
    {
        ModelBuilder kit;
        switch (l.shape) {
            case Shape::Round:
            case Shape::Tower:
                kit.AddCylinder({0, 0.2f, 0}, w * 0.42f, w * 0.4f, h, 10, l.walls);
                break;
            case Shape::Pier:
                // The jetty runs from the platform out towards -z. Planks 0.44 deep at steps of
                // 0.5 leave gaps of 0.06, and for a depth of 1.8 their centres go from -0.54 to
                // -3.04.
                for (int i = 0; i < 6; ++i)
                    kit.AddBox({0, 0.25f, -d * 0.3f - static_cast<float>(i) * 0.5f}, {w * 0.9f, 0.1f, 0.44f},
                               i % 2 ? palette::wood : palette::darkWood * 1.2f);
                kit.AddBevelBox({0, 0.2f + h * 0.5f, d * 0.12f}, {w * 0.8f, h, d * 0.6f}, 0.05f, l.walls);
                break;
            case Shape::Beach:
                // A beach hut's walls are only 0.6 of the look's height and set back by 0.3,
                // leaving the front free for the beds.
                kit.AddBevelBox({0, 0.2f + h * 0.3f, 0.3f}, {w * 0.6f, h * 0.6f, d * 0.45f}, 0.05f, l.walls);
                break;
            // Cottage, CatHouse and Shop share the plain box. Cottage and Shop also get the same
            // roof and door here, so what sets a shop apart is its key.
            default:
                kit.AddBevelBox({0, 0.2f + h * 0.5f, 0}, {w, h, d}, 0.05f, l.walls);
                break;
        }
        AddPart(main, "body", kit);
    }
    {
        ModelBuilder kit;
        // Where walls of full height end and the roof begins. The parasol doesn't use it, because
        // beach walls are lower.
        const float top = 0.2f + h;
        switch (l.shape) {
            case Shape::Round:
                kit.AddCone({0, top, 0}, w * 0.56f, h * 0.9f, 10, l.roof);
                break;
            case Shape::Tower:
                // A cat tower: posts wrapped in rope with cushioned platforms.
                for (int i = 0; i < 3; ++i) {
                    // The post height, counted from the platform top: 0.6, 1.15 and 1.7 put the
                    // cushions at y 0.8, 1.35 and 1.9. The side alternates with i, so the third
                    // cushion is above the first.
                    const float y = 0.6f + static_cast<float>(i) * 0.55f;
                    kit.AddCylinder({0.45f * (i % 2 ? 1.0f : -1.0f), 0.2f, 0.2f}, 0.09f, 0.09f, y, 8,
                                    Rgb(222, 200, 160));
                    kit.AddCylinder({0.45f * (i % 2 ? 1.0f : -1.0f), y + 0.2f, 0.2f}, 0.4f, 0.4f, 0.08f, 12,
                                    l.roof);
                }
                kit.AddCone({0, top + 0.05f, 0}, w * 0.5f, 0.5f, 10, l.roof);
                break;
            case Shape::CatHouse:
                AddGableRoof(kit, {0, top, 0}, w, d, 1.0f, l.roof);
                // Cat ears on the roof: this is where the cats live.
                for (float s : {-1.0f, 1.0f}) {
                    // The ears mirror each other: the sign of s sets both the side and the tilt,
                    // so each leans 38 degrees outwards. The push needs its Pop before the next
                    // ear, or the second would be placed relative to the first.
                    kit.PushTRS({s * w * 0.36f, top + 0.62f, -0.05f}, {0, 0, -s * 38.0f});
                    kit.AddCone({0, 0, 0}, 0.34f, 0.8f, 4, l.roof);
                    // The pink inner ear is smaller and shifted towards -z, so it shows on the
                    // front of the outer cone.
                    kit.AddCone({0, 0.04f, -0.16f}, 0.2f, 0.55f, 4, Rgb(255, 190, 190));
                    kit.Pop();
                }
                break;
            case Shape::Beach:
                // A striped parasol.
                kit.AddCylinder({-0.4f, 0.2f, -0.2f}, 0.04f, 0.04f, 1.5f, 6, palette::white);
                // Eight panels turned by 45 degrees close the circle. At a reach of 0.8 a panel
                // needs a half width of 0.8 * tan(22.5°) = 0.33 to meet its neighbours, so a new
                // panel count needs a new half width as well as a new angle.
                for (int i = 0; i < 8; ++i) {
                    kit.PushTRS({-0.4f, 1.55f, -0.2f}, {0, static_cast<float>(i) * 45.0f, 0});
                    kit.AddTriangle({0, 0.25f, 0}, {0.8f, -0.1f, -0.33f}, {0.8f, -0.1f, 0.33f},
                                    i % 2 ? l.roof : palette::white, {0, 1, 0});
                    kit.Pop();
                }
                break;
            default:
                AddGableRoof(kit, {0, top, 0}, w, d, 0.75f, l.roof);
                break;
        }
        AddPart(main, "roof", kit);
    }
    {
        ModelBuilder kit;
        // Where the door is set. Round walls narrow from 0.42 to 0.4 of the width, so 0.41 lies
        // between the two radii; the other shapes use half the depth.
        const float front = l.shape == Shape::Round || l.shape == Shape::Tower ? -w * 0.41f : -d * 0.5f;
        if (l.shape != Shape::Beach) {
            // Centred 0.38 above the platform with a height of 0.76, so the door's foot rests
            // exactly on it.
            kit.AddBevelBox({0, 0.2f + 0.38f, front - 0.03f}, {0.5f, 0.76f, 0.08f}, 0.03f, palette::darkWood);
            kit.AddSphere({0.14f, 0.55f, front - 0.09f}, 0.04f, 3, 6, palette::gold);
            // The windows are flat and sit to the sides, where a round wall has already curved
            // away from the front plane, so only flat fronts get them.
            if (l.shape != Shape::Round && l.shape != Shape::Tower) {
                AddWindow(kit, {-w * 0.3f, 0.2f + h * 0.6f, front - 0.03f}, l.trim);
                AddWindow(kit, {w * 0.3f, 0.2f + h * 0.6f, front - 0.03f}, l.trim);
            }
        } else {
            // Sun beds.
            for (float s : {-0.5f, 0.45f}) {
                kit.PushTRS({s + 0.2f, 0.3f, -0.45f}, {-10, 0, 0});
                kit.AddBevelBox({0, 0, 0}, {0.4f, 0.06f, 0.9f}, 0.02f, l.roof);
                kit.Pop();
            }
        }
        // Chosen by key and not by shape: a facility whose hash picks Shape::Shop gets no awning.
        // The six strips, each 0.16 of the width, touch edge to edge and span 0.96 of it.
        if (key == "cafe" || key == "drinkShop" || key == "fancyRestaurant") {
            // A striped awning over the door.
            for (int i = 0; i < 6; ++i)
                kit.AddBox({-w * 0.4f + static_cast<float>(i) * w * 0.16f, 0.2f + h * 0.95f, front - 0.25f},
                           {w * 0.16f, 0.06f, 0.5f}, i % 2 ? palette::white : l.roof);
        }
        AddPart(main, "door", kit);
    }
}

// What makes a facility its own beyond the shared grammar: the waterfall behind the lookout, the
// meadow's flowers, the film set's lights and camera, the sandpit's castle, the yoga mats.
void BuildFeatures(Transform* main, const std::string& key, const FacilityLook& l) {
    ModelBuilder kit;
    const float d = l.depth;
    if (key == "waterfallObservatory") {
        kit.AddBevelBox({0, 1.0f, d * 0.6f}, {1.6f, 2.0f, 0.5f}, 0.1f, palette::rock);
        kit.AddBox({0, 0.9f, d * 0.32f}, {0.9f, 1.7f, 0.06f}, Rgb(150, 210, 250));
        // Laid 0.02 above the platform top, since at the same height the two surfaces would
        // flicker against each other.
        kit.AddDisc({0, 0.22f, d * 0.1f}, 0.6f, 12, Rgb(110, 180, 240));
    } else if (key == "butterflyField") {
        for (int i = 0; i < 9; ++i) {
            // x climbs steadily while z cycles through three rows. The colour uses the same i % 3,
            // so each row has one colour: flowers 0, 3 and 6 take the roof's.
            const float x = -0.9f + 0.22f * static_cast<float>(i),
                        z = -d * 0.4f + 0.25f * static_cast<float>(i % 3);
            kit.AddCylinder({x, 0.2f, z}, 0.02f, 0.02f, 0.3f, 4, Rgb(90, 170, 70));
            kit.AddSphere({x, 0.52f, z}, 0.08f, 2, 6,
                          i % 3 == 0 ? l.roof : (i % 3 == 1 ? palette::gold : palette::white));
        }
    } else if (key == "filmingSite") {
        // Two lights on stands, one at each side, with the camera on its own post further out
        // along the middle.
        for (float s : {-1.0f, 1.0f}) {
            kit.AddCylinder({s * 1.1f, 0.2f, -d * 0.7f}, 0.03f, 0.03f, 1.2f, 6, Rgb(60, 60, 60));
            kit.AddBox({s * 1.1f, 1.45f, -d * 0.7f}, {0.3f, 0.22f, 0.2f}, l.trim);
        }
        kit.AddBox({0, 0.75f, -d * 0.9f - 0.4f}, {0.35f, 0.25f, 0.45f}, Rgb(40, 40, 46));
        kit.AddCylinder({0, 0.2f, -d * 0.9f - 0.4f}, 0.03f, 0.03f, 0.45f, 6, Rgb(60, 60, 60));
    } else if (key == "sandPlay") {
        kit.AddDisc({0, 0.21f, -0.2f}, 1.0f, 14, Rgb(244, 224, 170));
        kit.AddCylinder({0.2f, 0.2f, 0.1f}, 0.3f, 0.24f, 0.3f, 8, Rgb(230, 200, 140));
        kit.AddCone({0.2f, 0.5f, 0.1f}, 0.2f, 0.3f, 8, l.roof);
    } else if (key == "yogaBooth") {
        for (float s : {-0.55f, 0.0f, 0.55f})
            kit.AddBox({s, 0.22f, -d * 0.5f - 0.35f}, {0.42f, 0.03f, 0.8f},
                       s < 0 ? l.roof : Rgb(150, 210, 190));
    } else {
        return;  // the shared grammar alone
    }
    AddPart(main, "features", kit);
}

using AddOn = std::function<void(ModelBuilder&, const FacilityLook&)>;

// The add-ons of the nine major levels, in order.
std::vector<AddOn> LevelAddOns() {
    return {
        // Lv1: flower boxes under the windows.
        [](ModelBuilder& k, const FacilityLook& l) {
            for (float s : {-1.0f, 1.0f}) {
                // The same 0.3 of the width as the windows in BuildMain, so a box hangs under each
                // window; move both together.
                k.AddBox({s * l.width * 0.3f, 0.2f + l.height * 0.42f, -l.depth * 0.5f - 0.1f},
                         {0.45f, 0.1f, 0.14f}, palette::wood);
                for (int i = 0; i < 3; ++i)
                    k.AddSphere({s * l.width * 0.3f + (static_cast<float>(i) - 1) * 0.13f,
                                 0.2f + l.height * 0.5f, -l.depth * 0.5f - 0.12f},
                                0.07f, 2, 5, i == 1 ? Rgb(255, 210, 80) : Rgb(250, 120, 150));
            }
        },
        // Lv2: a chimney.
        [](ModelBuilder& k, const FacilityLook& l) {
            // The stack covers 0.2 to 0.9 above the wall top, and the cap starts at 0.88, so they
            // overlap slightly and leave no gap.
            k.AddBox({l.width * 0.28f, 0.2f + l.height + 0.55f, 0.2f}, {0.24f, 0.7f, 0.24f},
                     Rgb(200, 120, 100));
            k.AddBox({l.width * 0.28f, 0.2f + l.height + 0.92f, 0.2f}, {0.3f, 0.08f, 0.3f},
                     Rgb(170, 100, 90));
        },
        // Lv3: a flag on a pole.
        [](ModelBuilder& k, const FacilityLook& l) {
            // The pole ends 1.3 above the wall top and the flag hangs from 1.28 to 0.98 on it,
            // with its tip 0.5 to the side.
            k.AddCylinder({-l.width * 0.35f, 0.2f + l.height + 0.3f, 0}, 0.025f, 0.025f, 1.0f, 6,
                          palette::white);
            k.AddTriangle({-l.width * 0.35f, 0.2f + l.height + 1.28f, 0},
                          {-l.width * 0.35f, 0.2f + l.height + 0.98f, 0},
                          {-l.width * 0.35f + 0.5f, 0.2f + l.height + 1.13f, 0}, l.roof, {0, 0, -1});
        },
        // Lv4: a little fence at the front.
        [](ModelBuilder& k, const FacilityLook& l) {
            const float z = -l.depth * 0.5f - 0.55f;
            for (int i = 0; i < 7; ++i) {
                const float x = -l.width * 0.6f + static_cast<float>(i) * l.width * 0.2f;
                // Leaves the way to the door open. At a width of 2.2 only the middle post is
                // dropped; at 1.6 the posts at -0.32 and 0.32 go as well.
                if (std::abs(x) < 0.35f) continue;
                k.AddBox({x, 0.42f, z}, {0.08f, 0.44f, 0.08f}, palette::white);
            }
            // Each rail runs from 0.22 to 0.62 of the width on its side, so the opening in the
            // middle stays free of rails too.
            k.AddBox({-l.width * 0.42f, 0.5f, z}, {l.width * 0.4f, 0.06f, 0.05f}, palette::white);
            k.AddBox({l.width * 0.42f, 0.5f, z}, {l.width * 0.4f, 0.06f, 0.05f}, palette::white);
        },
        // Lv5: round bushes at the corners.
        [](ModelBuilder& k, const FacilityLook& l) {
            for (float s : {-1.0f, 1.0f})
                k.AddSphere({s * (l.width * 0.5f + 0.2f), 0.45f, -l.depth * 0.3f}, 0.3f, 3, 7,
                            Rgb(96, 176, 84));
        },
        // Lv6: lanterns by the door.
        [](ModelBuilder& k, const FacilityLook& l) {
            for (float s : {-1.0f, 1.0f}) {
                // At 0.45 from the middle the posts stand clear of the door, which reaches 0.25 to
                // each side.
                k.AddCylinder({s * 0.45f, 0.2f, -l.depth * 0.5f - 0.3f}, 0.03f, 0.03f, 0.7f, 5,
                              palette::darkWood);
                k.AddBevelBox({s * 0.45f, 0.98f, -l.depth * 0.5f - 0.3f}, {0.16f, 0.2f, 0.16f}, 0.03f,
                              Rgb(255, 226, 120));
            }
        },
        // Lv7: a balcony tower on the side.
        [](ModelBuilder& k, const FacilityLook& l) {
            // The turret rises 0.7 above the wall top, and its cone starts at exactly that height.
            // Change both together or the cap floats or sinks.
            k.AddCylinder({l.width * 0.5f + 0.15f, 0.2f, l.depth * 0.2f}, 0.32f, 0.3f, l.height + 0.7f, 8,
                          l.walls);
            k.AddCone({l.width * 0.5f + 0.15f, 0.2f + l.height + 0.7f, l.depth * 0.2f}, 0.42f, 0.6f, 8,
                      l.roof);
        },
        // Lv8: a garden of flowers in front.
        [](ModelBuilder& k, const FacilityLook& l) {
            for (int i = 0; i < 8; ++i) {
                // Two clumps of four, the second shifted by 0.62 of the width. At a width of 2
                // they span -1.1 to -0.26 and 0.14 to 0.98, leaving a path between them.
                const float x =
                    -l.width * 0.55f + static_cast<float>(i % 4) * 0.28f + (i >= 4 ? l.width * 0.62f : 0.0f);
                const float z = -l.depth * 0.5f - 0.9f - static_cast<float>(i % 2) * 0.18f;
                k.AddCylinder({x, 0.2f, z}, 0.015f, 0.015f, 0.18f, 4, palette::leaf);
                k.AddSphere({x, 0.4f, z}, 0.06f, 2, 5, i % 3 ? Rgb(250, 110, 140) : Rgb(255, 230, 90));
            }
        },
        // Lv9: a golden star on top.
        [](ModelBuilder& k, const FacilityLook& l) {
            k.PushTRS({0, 0.2f + l.height + 1.4f, 0}, {0, 0, 0});
            k.AddCylinder({0, -0.5f, 0}, 0.03f, 0.03f, 0.5f, 5, palette::gold);
            // Five narrow spikes, 72 degrees apart, share one centre and form the star. Each is
            // drawn twice with opposite winding and direction, so it has a front and a back face.
            // The inner push and pop keeps the turns from adding up.
            for (int i = 0; i < 5; ++i) {
                k.PushTRS({0, 0, 0}, {0, 0, static_cast<float>(i) * 72.0f});
                k.AddTriangle({-0.09f, 0, 0}, {0, 0.32f, 0}, {0.09f, 0, 0}, palette::gold, {0, 0, -1});
                k.AddTriangle({-0.09f, 0, 0}, {0.09f, 0, 0}, {0, 0.32f, 0}, palette::gold, {0, 0, 1});
                k.Pop();
            }
            k.Pop();
        },
    };
}

// Entry i becomes the group "S" + (i + 1). These are not tied to a stage: they are built hidden
// and ShowFacilityStage leaves them alone.
std::vector<AddOn> SpecialAddOns() {
    return {
        // S1: a banner over the door.
        [](ModelBuilder& k, const FacilityLook& l) {
            k.AddBevelBox({0, 0.2f + l.height + 0.12f, -l.depth * 0.5f - 0.22f},
                          {l.width * 0.7f, 0.3f, 0.06f}, 0.03f, Rgb(250, 200, 80));
        },
        // S2: a fountain.
        [](ModelBuilder& k, const FacilityLook& l) {
            k.AddCylinder({l.width * 0.75f, 0.0f, -l.depth * 0.7f}, 0.4f, 0.42f, 0.3f, 10,
                          Rgb(200, 200, 210));
            k.AddCylinder({l.width * 0.75f, 0.28f, -l.depth * 0.7f}, 0.32f, 0.32f, 0.04f, 10,
                          Rgb(110, 200, 240));
            k.AddCylinder({l.width * 0.75f, 0.3f, -l.depth * 0.7f}, 0.06f, 0.06f, 0.4f, 6,
                          Rgb(200, 200, 210));
        },
    };
}

// An unbuilt facility's sign: a post with a board and a hammer mark.
void BuildSign(Transform* parent, const FacilityLook& l) {
    ModelBuilder kit;
    kit.AddCylinder({0, 0, 0}, 0.05f, 0.05f, 0.9f, 6, palette::wood);
    kit.AddBevelBox({0, 0.95f, 0}, {0.8f, 0.5f, 0.08f}, 0.03f, Rgb(240, 220, 170));
    // Handle and head lie in front of the board, whose face is at z -0.04, and the head reaches a
    // little further than the handle so that it covers it.
    kit.AddBox({0, 0.95f, -0.05f}, {0.1f, 0.3f, 0.04f}, l.roof);
    kit.AddBox({0, 1.08f, -0.06f}, {0.3f, 0.1f, 0.05f}, l.roof);
    // A dotted outline where the building will stand.
    for (int i = 0; i < 12; ++i) {
        // Twelve tiles at steps of 30 degrees on an ellipse of 0.6 of the width and depth,
        // slightly outside the walls' half sizes, so the outline grows with the facility.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 12.0f;
        kit.AddBox({std::cos(a) * l.width * 0.6f, 0.03f, std::sin(a) * l.depth * 0.6f + 0.2f},
                   {0.18f, 0.04f, 0.18f}, palette::white);
    }
    AddPart(parent, "signBoard", kit);
}

}  // namespace

// Takes the root returned by BuildFacilityBuilding, not its "building" child. It only switches
// parts, so it can be called again for any change up or down. Stage 3 shows the main part and Lv1
// to Lv3; stage 0 or below shows just the sign; above 9 looks like 9. A null building or a missing
// part is skipped.
void ShowFacilityStage(GameObject* building, int stage) {
    if (!building) return;
    Transform* root = building->transform();
    for (int n = 1; n <= 9; ++n)
        if (Transform* t = root->Find("building/Lv" + std::to_string(n)))
            t->gameObject()->SetActive(n <= stage);
    if (Transform* main = root->Find("building/facilityObject_main"))
        main->gameObject()->SetActive(stage > 0);
    if (Transform* sign = root->Find("unlockSign")) sign->gameObject()->SetActive(stage <= 0);
}

namespace {

// The workshop's two figures, in front of the door: a workbench whose hammer beats and a spool
// whose needle stitches. Each has the states "Idle", "craft" and "make_recipe" on its tool.
std::shared_ptr<AnimatorController> AtelierFigureController() {
    struct Held {
        std::shared_ptr<AnimatorController> controller;
    };
    static EngineStatic<Held> held;
    if (held->controller) return held->controller;
    auto c = std::make_shared<AnimatorController>();
    c->name = "AtelierFigure";
    // Each clip ends in the pose it starts with, so a repeat has no jump. Idle rocks the tool by 8
    // degrees and back over two seconds.
    auto idle = std::make_shared<AnimationClip>("Idle", 2.0f, true);
    for (int i = 0; i <= 2; ++i)
        idle->SetEulerKey("tool", static_cast<float>(i), {0, 0, i == 1 ? 8.0f : 0.0f});
    auto craft = std::make_shared<AnimationClip>("craft", 0.5f, true);
    craft->SetEulerKey("tool", 0.0f, {0, 0, 0});
    // The swing peaks halfway through half a second, which makes two beats a second.
    craft->SetEulerKey("tool", 0.25f, {0, 0, 60.0f});
    craft->SetEulerKey("tool", 0.5f, {0, 0, 0});
    auto recipe = std::make_shared<AnimationClip>("make_recipe", 1.1f, true);
    recipe->SetEulerKey("tool", 0.0f, {0, 0, 0});
    recipe->SetEulerKey("tool", 0.55f, {0, 360.0f, 30.0f});
    // Two full turns: 720 degrees is the same pose as 0, so the spin closes smoothly while the
    // tool tilts and swells to 1.4 times its size midway.
    recipe->SetEulerKey("tool", 1.1f, {0, 720.0f, 0});
    recipe->SetScaleKey("tool", 0.0f, glm::vec3(1.0f));
    recipe->SetScaleKey("tool", 0.55f, glm::vec3(1.4f));
    recipe->SetScaleKey("tool", 1.1f, glm::vec3(1.0f));
    c->AddState("Idle", idle);
    c->AddState("craft", craft);
    c->AddState("make_recipe", recipe);
    // Stored only once all the states are in, so a later caller gets a complete controller.
    held->controller = c;
    return c;
}

// Each figure is an event point with a fixed "figure" and a moving "tool". The points stand on the
// platform in front of the wall, 0.75 to each side of the door.
void BuildAtelierFigures(Transform* root, const FacilityLook& l) {
    const float front = -l.depth * 0.5f - 0.35f;
    for (int i = 0; i < 2; ++i) {
        GameObject* point =
            AddEmpty(root, "eventPoint" + std::to_string(i), {i == 0 ? -0.75f : 0.75f, 0.2f, front});
        ModelBuilder base;
        if (i == 0) {
            base.AddBox({0, 0.2f, 0}, {0.5f, 0.06f, 0.3f}, palette::wood);
            for (float x : {-0.2f, 0.2f})
                base.AddBox({x, 0.09f, 0}, {0.05f, 0.18f, 0.25f}, palette::darkWood);
        } else {
            base.AddCylinder({0, 0, 0}, 0.14f, 0.14f, 0.3f, 8, Rgb(170, 130, 220));
            base.AddCylinder({0, 0.3f, 0}, 0.18f, 0.18f, 0.04f, 8, palette::darkWood);
        }
        AddPart(point->transform(), "figure", base);
        ModelBuilder tool;
        if (i == 0) {
            // The handle starts at the tool's origin and the head sits at its far end, so turning
            // the tool about z swings the head like a hammer. Centring the handle would make it
            // spin about its middle.
            tool.AddBox({0.12f, 0, 0}, {0.24f, 0.03f, 0.03f}, palette::darkWood);
            tool.AddBox({0.24f, 0, 0}, {0.06f, 0.08f, 0.1f}, Rgb(120, 120, 130));
        } else {
            tool.AddCylinder({0, 0, 0}, 0.01f, 0.005f, 0.3f, 4, Rgb(220, 220, 230));
        }
        // The clips address their target as "tool", so renaming this part would leave the
        // animation with nothing to move.
        GameObject* t = AddPart(point->transform(), "tool", tool);
        t->transform()->set_localPosition({i == 0 ? -0.1f : 0.0f, i == 0 ? 0.32f : 0.34f, 0});
        auto* animator = point->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(AtelierFigureController());
        animator->Play("Idle");
    }
    // Sparkles over the workbench while a decoration is made.
    GameObject* fx = AddEmpty(root, "facilityParticle", {0, 0.6f, front});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Nothing is emitted until something starts the system; as it loops, it then goes on until it
    // is stopped.
    ps->playOnAwake = false;
    ps->loop = true;
    ps->duration = 1.0f;
    ps->rateOverTime = 24;
    ps->startColor = Rgb(255, 236, 140);
    ps->startColor2 = Rgb(255, 180, 220);
}

// The invite ceremony's stage in front of the cat house: the door where the new resident appears
// ("eventPoint0"), its place facing out ("eventPoint1"), five audience seats facing that place
// ("inviteEventSeat0".."4") and the camera's pose looking at the stage ("inviteCameraPoint"). The
// audience sits in a V opening towards the camera, three on its left and two on its right, so that
// from the camera nobody stands before the new resident and no two seats line up one behind the
// other.
void BuildInviteCeremonyPoints(Transform* root, const FacilityLook& l) {
    const float front = -l.depth * 0.5f;
    AddEmpty(root, "eventPoint0", {0, 0, front - 0.3f})->transform()->set_localEulerAngles({0, 180, 0});
    const glm::vec3 place{0, 0, front - 2.2f};
    AddEmpty(root, "eventPoint1", place)->transform()->set_localEulerAngles({0, 180, 0});
    // Across and towards the camera from the place.
    const glm::vec2 seats[] = {{-1.3f, -0.3f}, {1.3f, -0.3f}, {-2.1f, -1.2f}, {2.1f, -1.2f}, {0.8f, 1.1f}};
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 at = place + glm::vec3(seats[i].x, 0, seats[i].y);
        // Yaw 0 looks along +z, hence x before z in atan2. Seat 0 is 1.3 to the side and 0.3
        // nearer the camera, so atan2(1.3, 0.3) turns it 77 degrees towards the place.
        const float yaw = glm::degrees(std::atan2(place.x - at.x, place.z - at.z));
        AddEmpty(root, "inviteEventSeat" + std::to_string(i), at)
            ->transform()
            ->set_localEulerAngles({0, yaw, 0});
    }
    // The camera is 9.8 from the place. Looking down 9 degrees from 2.9, its line of sight drops
    // by about 1.55 and passes some 1.35 above the ground there, so moving the camera needs a new
    // angle.
    AddEmpty(root, "inviteCameraPoint", {0, 2.9f, front - 12.0f})
        ->transform()
        ->set_localEulerAngles({9, 0, 0});
}

}  // namespace

// The root carries the key as its name and holds the "building" group, the sign, the anchor points
// and the tap target. All levels are built at once whatever the stage, so a later upgrade needs no
// new meshes.
GameObject* BuildFacilityBuilding(const std::string& key, int stage) {
    const FacilityLook l = LookOf(key);
    GameObject* root = GameObject::Create(key);
    GameObject* building = AddEmpty(root->transform(), "building", {0, 0, 0});
    GameObject* main = AddEmpty(building->transform(), "facilityObject_main", {0, 0, 0});
    BuildMain(main->transform(), key, l);
    BuildFeatures(main->transform(), key, l);
    // Under the building's main part, so they are hidden with it until the workshop is built.
    if (key == "atelier") BuildAtelierFigures(main->transform(), l);
    const auto levels = LevelAddOns();
    for (size_t i = 0; i < levels.size(); ++i) {
        ModelBuilder kit;
        levels[i](kit, l);
        AddPart(building->transform(), "Lv" + std::to_string(i + 1), kit);
    }
    const auto specials = SpecialAddOns();
    for (size_t i = 0; i < specials.size(); ++i) {
        ModelBuilder kit;
        specials[i](kit, l);
        GameObject* s = AddPart(building->transform(), "S" + std::to_string(i + 1), kit);
        // Hidden from the start, because no stage switches them; whoever grants one has to
        // activate it.
        s->SetActive(false);
    }
    // Outside the "building" group, so the sign can show while the main part is hidden.
    GameObject* sign = AddEmpty(root->transform(), "unlockSign", {0, 0, 0});
    BuildSign(sign->transform(), l);
    AddEmpty(root->transform(), "uiTransform", {0, 0.2f + l.height + 1.6f, 0});
    AddEmpty(root->transform(), "fxTransform", {0, 0.2f + l.height * 0.5f, 0});
    AddEmpty(root->transform(), "enterTransform", {0, 0, -l.depth * 0.5f - 0.6f});
    // Beside and slightly beyond the entry point, so a cat leaving doesn't stand where another
    // comes in.
    AddEmpty(root->transform(), "exitTransform", {0.5f, 0, -l.depth * 0.5f - 0.8f});
    for (int i = 0; i < FacilitySeatCount; ++i) {
        // Seat 0 is at -0.55, seat 1 in the middle, and each later one another 0.55 along, so the
        // row is centred on the door for three seats.
        GameObject* seat = AddEmpty(root->transform(), "seat" + std::to_string(i),
                                    {(static_cast<float>(i) - 1) * 0.55f, 0.2f, -l.depth * 0.5f - 0.3f});
        // A fishing cat sits with its back to the hut, its rod out over the water.
        if (key == "fishingSpot") seat->transform()->set_localEulerAngles({0, 180, 0});
    }
    for (int i = 0; i < 2; ++i) {
        // Gives -0.5 and 0.5, one for each side. Ordinary waiting places come out at x -0.35 and
        // 0.35; at the fishing spot, 1.8 wide, they are at -1.35 and 1.35.
        const float side = static_cast<float>(i) - 0.5f;
        // Fishing: beside the row, looking out to sea too, out of the fishers' way.
        if (key == "fishingSpot")
            AddEmpty(root->transform(), "waitingSeat" + std::to_string(i),
                     {side * 2.0f * (l.width * 0.5f + 0.45f), 0.2f, -l.depth * 0.5f - 0.5f})
                ->transform()
                ->set_localEulerAngles({0, 180, 0});
        else
            AddEmpty(root->transform(), "waitingSeat" + std::to_string(i),
                     {side * 0.7f, 0.2f, -l.depth * 0.5f - 1.2f});
    }
    // Where nearby cats gather to celebrate a new building: an arc in front of the door.
    for (int i = 0; i < 4; ++i) {
        // The angles are -150, -110, -70 and -30 degrees. Their sines are all negative, which
        // keeps the four places on the door side, 1.0 beyond the half width and depth.
        const float a = glm::radians(-150.0f + 40.0f * static_cast<float>(i));
        AddEmpty(root->transform(), "congratulationSeat" + std::to_string(i),
                 {std::cos(a) * (l.width * 0.5f + 1.0f), 0.2f, std::sin(a) * (l.depth * 0.5f + 1.0f)});
    }
    if (key == "catHouse") BuildInviteCeremonyPoints(root->transform(), l);
    // Gets the main part as well as the root: whatever is put under main is hidden with it at
    // stage 0, unlike what hangs from the root.
    if (IsActivityFacility(key)) BuildActivityFacilityParts(root, main->transform(), key);
    // The tap target: a box around the building (the facility switches it on once built).
    GameObject* touch = AddEmpty(root->transform(), "TouchCollider", {0, 0, 0});
    auto* box = touch->AddComponent<BoxCollider>();
    // As wide and deep as the slab, with 1.2 above the wall height for the roof. The centre is at
    // half that height so the box stands on the ground: for the cafe, 2.4 high and centred at 1.2.
    box->set_size({l.width + 0.5f, l.height + 1.2f, l.depth + 0.5f});
    box->set_center({0, (l.height + 1.2f) * 0.5f, 0});
    // Comes last because it finds the groups by path; any created after it would miss the first
    // switching.
    ShowFacilityStage(root, stage);
    return root;
}

}  // namespace models
