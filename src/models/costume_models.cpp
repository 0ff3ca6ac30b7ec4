// The costume parts a cat wears: hats on the head's tip, glasses and masks on the head, necklaces on
// the neck, back pieces on the upper spine and bracelets on the fore legs. Each model is built in its
// bone's space for a cat of the usual shape; the costume table fits it to each cat body.
#include <map>

#include <glm/gtc/constants.hpp>

#include "models/model_parts.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace models {

using namespace engine;

namespace {

// Each shape has its case in exactly one of BuildHat, BuildFacePart and BuildBodyPart. A shape
// added here needs a case there too, or its model comes out with no geometry.
enum class Shape {
    cap, tophat, beret, crown, strawHat, beanie, witchHat, flowerCrown, bunnyEars, chefHat,
    roundGlasses, sunglasses, starGlasses, monocle,
    heroMask, foxMask, surgicalMask, masquerade,
    beadNecklace, bowtie, scarf, bell, pearlNecklace, medal,
    wings, backpack, cape, shell, angelWings, bag,
    bangle, beadBracelet, watch,
};

// What the two colours paint depends on the shape: `main` is a cap's dome but the frame of
// sunglasses, whose lenses take `trim`.
struct CostumeModel {
    Shape shape;
    glm::vec4 main, trim;
};

// Several names may share one shape in other colours, as santaHat and beanie do. Keep blueCap:
// BuildCostumeModel falls back to it and uses the found entry unchecked.
const std::map<std::string, CostumeModel>& Table() {
    static const std::map<std::string, CostumeModel> table = {
        {"deliveryCap", {Shape::cap, Rgb(232, 92, 70), Rgb(250, 240, 220)}},
        {"blueCap", {Shape::cap, Rgb(70, 120, 220), Rgb(240, 240, 250)}},
        {"topHat", {Shape::tophat, Rgb(40, 36, 44), Rgb(200, 40, 60)}},
        {"beret", {Shape::beret, Rgb(190, 40, 60), Rgb(60, 30, 30)}},
        {"crown", {Shape::crown, Rgb(250, 204, 70), Rgb(220, 60, 90)}},
        {"strawHat", {Shape::strawHat, Rgb(236, 206, 130), Rgb(200, 60, 60)}},
        {"beanie", {Shape::beanie, Rgb(90, 170, 120), Rgb(250, 248, 242)}},
        {"witchHat", {Shape::witchHat, Rgb(90, 50, 140), Rgb(250, 204, 70)}},
        {"flowerCrown", {Shape::flowerCrown, Rgb(120, 190, 90), Rgb(250, 150, 190)}},
        {"bunnyEars", {Shape::bunnyEars, Rgb(250, 248, 242), Rgb(250, 170, 190)}},
        {"chefHat", {Shape::chefHat, Rgb(252, 252, 250), Rgb(220, 220, 220)}},
        {"santaHat", {Shape::beanie, Rgb(214, 40, 50), Rgb(252, 252, 250)}},
        {"roundGlasses", {Shape::roundGlasses, Rgb(60, 50, 40), Rgb(200, 230, 250)}},
        {"sunglasses", {Shape::sunglasses, Rgb(30, 30, 36), Rgb(60, 60, 80)}},
        {"starGlasses", {Shape::starGlasses, Rgb(250, 120, 180), Rgb(250, 230, 120)}},
        {"monocle", {Shape::monocle, Rgb(250, 204, 70), Rgb(210, 235, 250)}},
        {"heartGlasses", {Shape::starGlasses, Rgb(230, 40, 90), Rgb(250, 180, 200)}},
        {"heroMask", {Shape::heroMask, Rgb(40, 60, 170), Rgb(30, 30, 40)}},
        {"foxMask", {Shape::foxMask, Rgb(250, 248, 242), Rgb(220, 60, 50)}},
        {"surgicalMask", {Shape::surgicalMask, Rgb(190, 225, 240), Rgb(250, 250, 250)}},
        {"masquerade", {Shape::masquerade, Rgb(130, 40, 150), Rgb(250, 204, 70)}},
        {"pandaMask", {Shape::heroMask, Rgb(30, 30, 34), Rgb(250, 250, 250)}},
        {"beadNecklace", {Shape::beadNecklace, Rgb(230, 90, 120), Rgb(250, 200, 90)}},
        {"bowtie", {Shape::bowtie, Rgb(200, 30, 60), Rgb(120, 20, 40)}},
        {"scarf", {Shape::scarf, Rgb(230, 120, 50), Rgb(250, 240, 200)}},
        {"bellCollar", {Shape::bell, Rgb(220, 50, 60), Rgb(250, 204, 70)}},
        {"pearlNecklace", {Shape::pearlNecklace, Rgb(250, 248, 240), Rgb(230, 220, 210)}},
        {"medal", {Shape::medal, Rgb(40, 90, 200), Rgb(250, 204, 70)}},
        {"deliveryScarf", {Shape::scarf, Rgb(232, 92, 70), Rgb(250, 240, 220)}},
        {"wings", {Shape::wings, Rgb(120, 80, 200), Rgb(200, 180, 250)}},
        {"backpack", {Shape::backpack, Rgb(80, 150, 90), Rgb(230, 200, 90)}},
        {"cape", {Shape::cape, Rgb(200, 30, 50), Rgb(250, 204, 70)}},
        {"turtleShell", {Shape::shell, Rgb(90, 150, 80), Rgb(180, 210, 110)}},
        {"angelWings", {Shape::angelWings, Rgb(252, 252, 250), Rgb(250, 230, 150)}},
        {"deliveryBag", {Shape::bag, Rgb(232, 92, 70), Rgb(140, 90, 60)}},
        {"butterflyWings", {Shape::wings, Rgb(250, 170, 60), Rgb(60, 40, 30)}},
        {"bangle", {Shape::bangle, Rgb(250, 204, 70), Rgb(250, 230, 150)}},
        {"beadBracelet", {Shape::beadBracelet, Rgb(90, 180, 230), Rgb(250, 250, 250)}},
        {"watch", {Shape::watch, Rgb(60, 60, 70), Rgb(240, 240, 250)}},
        {"flowerBracelet", {Shape::beadBracelet, Rgb(250, 150, 190), Rgb(250, 230, 120)}},
        {"silverBangle", {Shape::bangle, Rgb(200, 205, 215), Rgb(240, 240, 250)}},
    };
    return table;
}

// A ring of beads lying in the XZ plane.
void Beads(ModelBuilder& k, glm::vec3 c, float radius, int count, float bead, glm::vec4 a, glm::vec4 b,
           float arc = glm::two_pi<float>(), float start = 0) {
    for (int i = 0; i < count; ++i) {
        // Beads sit in the middle of equal slices, so a full circle doesn't put its first and last
        // on one spot. With 10 beads they stand at 18, 54, 90 degrees and so on, where 0 points to
        // +z. Count and radius must leave room: 14 beads on a radius of 0.1 are about 0.045 apart
        // and 0.036 wide.
        const float t = start + arc * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Colours alternate, which closes evenly for an even count; with 9 beads the first and
        // last are neighbours and both take `a`.
        k.AddSphere(c + glm::vec3(std::sin(t) * radius, 0, std::cos(t) * radius), bead, 3, 6, i % 2 ? b : a);
    }
}

// A thin ring (a lathe of a small circle) around +Y.
void Ring(ModelBuilder& k, glm::vec3 c, float radius, float thickness, glm::vec4 colour) {
    std::vector<glm::vec2> profile;
    // Seven points from -90 to 90 degrees trace the outer half of the circle, so the inner side
    // has no surface. The profile runs from (radius, -thickness) out to radius + thickness and
    // back in; a bangle of radius 0.042 and thickness 0.008 reaches 0.05 from its centre.
    for (int i = 0; i <= 6; ++i) {
        const float a = glm::pi<float>() * (static_cast<float>(i) / 6.0f - 0.5f);
        profile.push_back({radius + std::cos(a) * thickness, std::sin(a) * thickness});
    }
    k.PushTRS(c);
    k.AddLathe(profile, 14, colour);
    k.Pop();
}

// Hats, in the space of the head's tip.
bool BuildHat(ModelBuilder& k, const CostumeModel& m) {
    // Returns false, with nothing added to the builder, when the shape isn't a hat; BuildShape
    // relies on that to try the next builder.
    const glm::vec4 a = m.main, b = m.trim;
    switch (m.shape) {
        case Shape::cap:
            k.AddEllipsoid({0, 0.0f, 0}, {0.12f, 0.07f, 0.12f}, 5, 12, a);
            k.AddBox({0, -0.005f, 0.13f}, {0.16f, 0.015f, 0.1f}, a);
            // The band's radius of 0.121 clears the dome's 0.12 by a hair, so the trim shows
            // instead of flickering with the dome.
            k.AddCylinder({0, -0.015f, 0}, 0.121f, 0.121f, 0.02f, 12, b);
            k.AddSphere({0, 0.07f, 0}, 0.018f, 3, 6, b);
            break;
        case Shape::tophat:
            k.AddCylinder({0, -0.01f, 0}, 0.15f, 0.15f, 0.015f, 14, a);
            k.AddCylinder({0, 0.0f, 0}, 0.09f, 0.095f, 0.16f, 14, a);
            k.AddCylinder({0, 0.01f, 0}, 0.097f, 0.097f, 0.03f, 14, b, false);
            break;
        case Shape::beret:
            // Shifting dome and stalk by the same 0.02 in x makes the beret sit to one side; move
            // them together.
            k.AddEllipsoid({0.02f, 0.02f, 0}, {0.14f, 0.045f, 0.13f}, 5, 12, a);
            k.AddCylinder({0.02f, 0.06f, 0}, 0.01f, 0.006f, 0.03f, 5, b);
            break;
        case Shape::crown: {
            k.AddCylinder({0, 0, 0}, 0.09f, 0.1f, 0.06f, 12, a, false);
            for (int i = 0; i < 6; ++i) {
                // Points stand 60 degrees apart on the band's upper edge at 0.06; each has a gem
                // below it at the same angle, halfway up the band.
                const float t = glm::two_pi<float>() * static_cast<float>(i) / 6.0f;
                k.AddCone({std::sin(t) * 0.095f, 0.06f, std::cos(t) * 0.095f}, 0.03f, 0.06f, 4, a);
                k.AddSphere({std::sin(t) * 0.1f, 0.03f, std::cos(t) * 0.1f}, 0.014f, 3, 6, b);
            }
            break;
        }
        case Shape::strawHat:
            k.AddCylinder({0, -0.01f, 0}, 0.22f, 0.2f, 0.015f, 16, a);
            k.AddEllipsoid({0, 0.02f, 0}, {0.11f, 0.08f, 0.11f}, 5, 12, a);
            k.AddCylinder({0, 0.005f, 0}, 0.112f, 0.11f, 0.03f, 14, b, false);
            break;
        case Shape::beanie:
            k.AddEllipsoid({0, 0.01f, 0}, {0.13f, 0.1f, 0.13f}, 6, 12, a);
            k.AddCylinder({0, -0.03f, 0}, 0.135f, 0.135f, 0.04f, 14, b);
            k.AddSphere({0, 0.12f, 0}, 0.035f, 4, 8, b);
            break;
        case Shape::witchHat:
            k.AddCylinder({0, -0.01f, 0}, 0.2f, 0.19f, 0.015f, 16, a);
            // The tilt covers the cone alone; brim and band are added outside the push and stay
            // level on the head.
            k.PushTRS({0, 0, 0}, {-12, 0, 0});
            k.AddCone({0, 0, 0}, 0.1f, 0.26f, 12, a);
            k.Pop();
            k.AddCylinder({0, 0.005f, 0}, 0.1f, 0.095f, 0.03f, 12, b, false);
            break;
        case Shape::flowerCrown:
            Beads(k, {0, 0, 0}, 0.11f, 10, 0.025f, a, b);
            break;
        case Shape::bunnyEars:
            k.AddCylinder({0, -0.01f, 0}, 0.1f, 0.1f, 0.015f, 12, b);
            for (float s : {-1.0f, 1.0f}) {
                // `s` mirrors the ears, and a roll of -s * 10 leans their tips apart. Each ear is
                // centred at 0.12 with a half height of 0.12, so its root lies on the pivot and
                // stays put when the angles change.
                k.PushTRS({s * 0.05f, 0.0f, -0.02f}, {-8, 0, -s * 10});
                k.AddEllipsoid({0, 0.12f, 0}, {0.035f, 0.12f, 0.02f}, 5, 8, a);
                k.AddEllipsoid({0, 0.12f, 0.012f}, {0.02f, 0.09f, 0.012f}, 4, 8, b);
                k.Pop();
            }
            break;
        case Shape::chefHat:
            k.AddCylinder({0, -0.01f, 0}, 0.1f, 0.11f, 0.08f, 12, b);
            k.AddEllipsoid({0, 0.12f, 0}, {0.14f, 0.08f, 0.14f}, 5, 12, a);
            break;
        default:
            return false;
    }
    return true;
}

// Glasses and masks, in the head's space, over the eyes.
bool BuildFacePart(ModelBuilder& k, const CostumeModel& m) {
    const glm::vec4 a = m.main, b = m.trim;
    switch (m.shape) {
        case Shape::roundGlasses:
        case Shape::sunglasses:
        case Shape::starGlasses:
            for (float s : {-1.0f, 1.0f}) {
                // Discs and rings are built around +Y; the quarter turn about x stands them up to
                // face along z. Inside this frame a y offset therefore moves a part forward, as
                // the sunglasses' rim at 0.01 does.
                k.PushTRS({s * 0.058f, 0, 0}, {90, 0, 0});
                if (m.shape == Shape::starGlasses) {
                    k.AddCylinder({0, 0, 0}, 0.04f, 0.04f, 0.012f, 5, a);
                } else if (m.shape == Shape::sunglasses) {
                    k.AddCylinder({0, 0, 0}, 0.038f, 0.038f, 0.01f, 10, b);
                    Ring(k, {0, 0.01f, 0}, 0.038f, 0.006f, a);
                } else {
                    Ring(k, {0, 0, 0}, 0.035f, 0.006f, a);
                    // Rebuilding the colour with alpha 1 keeps the lens opaque whatever alpha the
                    // trim carries.
                    k.AddCylinder({0, 0, 0}, 0.032f, 0.032f, 0.003f, 10, glm::vec4(glm::vec3(b), 1.0f));
                }
                k.Pop();
                // The arms are added after Pop, so they use the head's own axes and run back along
                // z from about 0.005 to -0.085.
                k.AddBox({s * 0.11f, 0.01f, -0.04f}, {0.008f, 0.008f, 0.09f}, a);
            }
            // One bridge serves both sides. It spans x = -0.02 to 0.02, and a round frame reaches
            // in to 0.058 - 0.041 = 0.017, so they overlap.
            k.AddBox({0, 0.01f, 0}, {0.04f, 0.008f, 0.008f}, a);
            break;
        case Shape::monocle:
            k.PushTRS({0.058f, 0, 0}, {90, 0, 0});
            Ring(k, {0, 0, 0}, 0.036f, 0.006f, a);
            k.AddCylinder({0, 0, 0}, 0.033f, 0.033f, 0.003f, 10, b);
            k.Pop();
            k.AddBox({0.09f, -0.06f, -0.01f}, {0.004f, 0.09f, 0.004f}, a);
            break;
        case Shape::heroMask:
        case Shape::masquerade:
            k.AddEllipsoid({0, 0.0f, -0.01f}, {0.15f, 0.045f, 0.05f}, 5, 12, a);
            // The eye patches poke out to z = 0.052, past the mask's front at 0.04; set deeper,
            // they would vanish inside it.
            for (float s : {-1.0f, 1.0f}) k.AddSphere({s * 0.058f, 0, 0.03f}, 0.022f, 3, 6, b);
            if (m.shape == Shape::masquerade) k.AddCone({0.12f, 0.03f, 0}, 0.015f, 0.12f, 5, b);
            break;
        case Shape::foxMask:
            k.AddEllipsoid({0, 0.0f, 0}, {0.13f, 0.11f, 0.06f}, 6, 12, a);
            k.AddCone({0, -0.02f, 0.03f}, 0.05f, 0.08f, 6, a);
            for (float s : {-1.0f, 1.0f}) {
                k.AddEllipsoid({s * 0.05f, 0.03f, 0.05f}, {0.03f, 0.01f, 0.01f}, 3, 6, b);
                k.AddCone({s * 0.08f, 0.08f, -0.01f}, 0.035f, 0.07f, 4, b);
            }
            break;
        case Shape::surgicalMask:
            k.AddEllipsoid({0, 0, 0}, {0.1f, 0.06f, 0.035f}, 5, 10, a);
            for (float s : {-1.0f, 1.0f}) k.AddBox({s * 0.11f, 0.02f, -0.04f}, {0.006f, 0.006f, 0.09f}, b);
            break;
        default:
            return false;
    }
    return true;
}

// Necklaces, back pieces and bracelets.
bool BuildBodyPart(ModelBuilder& k, const CostumeModel& m) {
    const glm::vec4 a = m.main, b = m.trim;
    switch (m.shape) {
        case Shape::beadNecklace:
            Beads(k, {0, 0, 0}, 0.1f, 14, 0.018f, a, b);
            break;
        case Shape::pearlNecklace:
            Beads(k, {0, 0, 0}, 0.098f, 18, 0.014f, a, b);
            break;
        case Shape::bowtie:
            Ring(k, {0, 0, 0}, 0.095f, 0.008f, b);
            for (float s : {-1.0f, 1.0f}) {
                // Each cone lies on its side with its tip inward: base at 0.035, tip 0.01 past the
                // middle. The knot added after the loop, radius 0.015, hides the crossing tips.
                k.PushTRS({s * 0.035f, -0.01f, 0.1f}, {0, 0, s * 90});
                k.AddCone({0, 0, 0}, 0.03f, 0.045f, 4, a);
                k.Pop();
            }
            k.AddSphere({0, -0.01f, 0.1f}, 0.015f, 3, 6, a);
            break;
        case Shape::scarf:
            k.AddCylinder({0, -0.025f, 0}, 0.105f, 0.1f, 0.05f, 14, a);
            k.AddBox({0.04f, -0.08f, 0.1f}, {0.04f, 0.1f, 0.015f}, a);
            // The stripe is 0.042 wide on a tail of 0.04 and also thicker, so it shows around the
            // tail's lower end at y = -0.13.
            k.AddBox({0.04f, -0.13f, 0.1f}, {0.042f, 0.01f, 0.017f}, b);
            break;
        case Shape::bell:
            Ring(k, {0, 0, 0}, 0.097f, 0.01f, a);
            k.AddSphere({0, -0.03f, 0.1f}, 0.028f, 4, 8, b);
            break;
        case Shape::medal:
            Ring(k, {0, 0, 0}, 0.096f, 0.007f, a);
            k.PushTRS({0, -0.05f, 0.1f}, {90, 0, 0});
            k.AddCylinder({0, 0, 0}, 0.035f, 0.035f, 0.01f, 12, b);
            k.Pop();
            break;
        case Shape::wings:
        case Shape::angelWings:
            for (float s : {-1.0f, 1.0f}) {
                // Multiplying offset, yaw and roll by `s` mirrors the wing: with s = 1 a roll of
                // 30 lifts the +x end, with s = -1 a roll of -30 lifts the -x end.
                k.PushTRS({s * 0.06f, 0.02f, -0.02f}, {0, s * 20, s * 30});
                k.AddEllipsoid({s * 0.09f, 0.05f, 0}, {0.1f, 0.07f, 0.012f}, 5, 10, a);
                // The lower lobe takes the trim for `wings`, while angelWings stay in one colour.
                k.AddEllipsoid({s * 0.07f, -0.03f, 0}, {0.06f, 0.05f, 0.014f}, 4, 8,
                               m.shape == Shape::wings ? b : a);
                k.Pop();
            }
            break;
        case Shape::backpack:
            k.AddBevelBox({0, 0.04f, -0.02f}, {0.14f, 0.1f, 0.12f}, 0.02f, a);
            k.AddBevelBox({0, 0.04f, -0.09f}, {0.1f, 0.06f, 0.03f}, 0.01f, b);
            break;
        case Shape::cape:
            k.AddEllipsoid({0, -0.01f, -0.1f}, {0.13f, 0.03f, 0.2f}, 5, 12, a);
            k.AddCylinder({0, -0.01f, 0.08f}, 0.03f, 0.03f, 0.02f, 8, b);
            break;
        case Shape::shell:
            k.AddEllipsoid({0, 0.0f, -0.08f}, {0.13f, 0.07f, 0.18f}, 6, 12, a);
            // Bumps at z = -0.16, -0.08 and 0 follow the shell's length; their tops at 0.08 rise
            // above its highest point of 0.07.
            for (int i = -1; i <= 1; ++i) k.AddEllipsoid({0, 0.05f, -0.08f + 0.08f * i}, {0.05f, 0.03f, 0.035f}, 3, 6, b);
            break;
        case Shape::bag:
            k.AddBevelBox({0.12f, -0.08f, -0.02f}, {0.04f, 0.1f, 0.12f}, 0.015f, a);
            k.AddBox({0, 0.0f, -0.02f}, {0.24f, 0.012f, 0.02f}, b);
            break;
        case Shape::bangle:
            Ring(k, {0, 0, 0}, 0.042f, 0.008f, a);
            break;
        case Shape::beadBracelet:
            Beads(k, {0, 0, 0}, 0.043f, 9, 0.011f, a, b);
            break;
        case Shape::watch:
            Ring(k, {0, 0, 0}, 0.041f, 0.007f, a);
            k.PushTRS({0, 0, 0.045f}, {90, 0, 0});
            k.AddCylinder({0, 0, 0}, 0.018f, 0.018f, 0.01f, 10, b);
            k.Pop();
            break;
        default:
            return false;
    }
    return true;
}

void BuildShape(ModelBuilder& k, const CostumeModel& m) {
    // The first builder that knows the shape ends the chain. As no shape has a case in two
    // builders, the order changes nothing but the number of tries; the last result is dropped.
    if (!BuildHat(k, m) && !BuildFacePart(k, m)) BuildBodyPart(k, m);
}

}  // namespace

// Lists the table's keys in sorted order; each one builds without the fallback.
std::vector<std::string> CostumeModelNames() {
    std::vector<std::string> out;
    for (const auto& [name, model] : Table()) out.push_back(name);
    return out;
}

GameObject* BuildCostumeModel(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        Log::Warning("Costume model: no model named '" + name + "', a small cap is made");
        // The lookup falls back, but the object below keeps the requested name, so a blue cap
        // under another name points to an entry the table lacks.
        it = Table().find("blueCap");
    }
    GameObject* root = GameObject::Create(name);
    // A fresh builder per call means each costume gets newly built geometry, with no shared key as
    // the cat props use.
    ModelBuilder k;
    k.SetSmooth(true);
    BuildShape(k, it->second);
    AddPart(root->transform(), "mesh", k);
    return root;
}

}  // namespace models
