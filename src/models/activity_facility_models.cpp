// The eight facilities cats ride or climb: beside the building's house each gets its ride (the
// tube slide, the spring horse, the cave, the stone lookout, the balloon swing, the lighthouse, the
// hot-air balloon, the cat tree) with the marked points its routine walks ("eventPoint0"..), the
// moving seat objects ("seatObject0"..), the facility's animator ("facilityAnimator", with "idle"
// and the states the routine plays) and the cave's mist ("facilityParticle"). The seats and the
// walk-in and walk-out points are moved onto the ride.
#include <map>
#include <string>
#include <vector>

#include "models/model_parts.h"
#include "models/models.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"

namespace models {

using namespace engine;

namespace {

// One clip moving or turning one child ("ride") through keys at even steps of the clip.
struct Motion {
    // Names both the clip and the animator state it is added under, so it must equal the name
    // passed to Play.
    std::string state;
    float seconds;
    bool loop;
    std::vector<glm::vec3> positions;  // local positions of "ride", or empty
    std::vector<glm::vec3> eulers;     // local angles of "ride", or empty
};

// Spreads each list evenly from 0 to the clip's end, both ends included. The five angles of the
// 0.8 s spring horse loop land at 0, 0.2, 0.4, 0.6 and 0.8 s. Adding a value therefore shifts the
// time of the inner keys.
std::shared_ptr<AnimationClip> ClipOf(const Motion& m) {
    auto clip = std::make_shared<AnimationClip>(m.state, m.seconds, m.loop);
    auto keys = [&](const std::vector<glm::vec3>& values, bool position) {
        for (size_t i = 0; i < values.size(); ++i) {
            // A single value goes to time 0; without this case the division would be by zero.
            const float t = values.size() > 1 ? m.seconds * static_cast<float>(i) / (values.size() - 1) : 0;
            if (position)
                clip->SetPositionKey("ride", t, values[i]);
            else
                clip->SetEulerKey("ride", t, values[i]);
        }
    };
    // The two lists are timed independently and may differ in length. An empty one writes no keys,
    // so a motion that only turns carries no position track.
    keys(m.positions, true);
    keys(m.eulers, false);
    return clip;
}

// The facility's own states, one controller per facility (shared by its copies).
std::shared_ptr<AnimatorController> RideController(const std::string& key,
                                                   const std::vector<Motion>& motions) {
    struct Held {
        std::map<std::string, std::shared_ptr<AnimatorController>> controllers;
    };
    // Lives across calls, so the clips of a key are built once and later copies of the facility
    // get the same controller.
    static EngineStatic<Held> held;
    // A reference into the map: a new key starts as a null pointer, and the assignment below fills
    // the stored entry itself.
    auto& slot = held->controllers[key];
    // On a hit `motions` is ignored. Two parts with different motions therefore need different
    // keys, or the second would play the first one's clips.
    if (slot) return slot;
    slot = std::make_shared<AnimatorController>();
    slot->name = key;
    for (const Motion& m : motions) slot->AddState(m.state, ClipOf(m));
    return slot;
}

// `at` is local to `main`, and the index becomes part of the object's name, so renumbering a point
// changes which one a lookup by name finds.
GameObject* Point(Transform* main, int i, glm::vec3 at, float yaw = 0) {
    GameObject* p = AddEmpty(main, "eventPoint" + std::to_string(i), at);
    p->transform()->set_localEulerAngles({0, yaw, 0});
    return p;
}

// Moves an object that already exists under `root` and creates none; a name that is not found is
// skipped silently. The default yaw is 180 here but 0 in Point, so leaving it out means opposite
// directions in the two.
void Place(Transform* root, const std::string& name, glm::vec3 at, float yaw = 180) {
    if (Transform* t = root->Find(name)) {
        t->set_localPosition(at);
        t->set_localEulerAngles({0, yaw, 0});
    }
}

// A moving part: "<holder>" at `at` with the animator on it and the part's mesh on "ride".
GameObject* AnimatedPart(Transform* main, const std::string& name, glm::vec3 at, const ModelBuilder& kit,
                         const std::string& key, const std::vector<Motion>& motions) {
    // The holder stays at `at` while the clips move only its child, so position keys are offsets
    // from `at`, not places in the facility.
    GameObject* holder = AddEmpty(main, name, at);
    // The name must stay "ride", because ClipOf writes its keys for a child of that name.
    AddPart(holder->transform(), "ride", kit);
    auto* animator = holder->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(RideController(key, motions));
    // Needs the controller set first and an "idle" entry in every motion list handed in.
    animator->Play("idle");
    return holder;
}

void BuildTube(Transform* root, Transform* main) {
    ModelBuilder kit;
    for (int i = 0; i < 6; ++i) {
        // Runs from 0 to 1 over the six pieces, stepping the tube down from (-1.0, 1.1) to (1.2,
        // 0.2) in x and y.
        const float t = static_cast<float>(i) / 5.0f;
        kit.AddCylinder({-1.0f + 2.2f * t, 1.1f - 0.9f * t, -1.2f}, 0.32f, 0.32f, 0.12f, 10,
                        Rgb(90, 180, 230));
    }
    kit.AddBox({-1.2f, 0.55f, -1.2f}, {0.12f, 1.1f, 0.12f}, palette::wood);
    AddPart(main, "tube", kit);
    Point(main, 0, {-1.8f, 0, -1.9f});
    Point(main, 1, {-1.3f, 0, -1.5f});
    // Points 2 and 3 sit just above the tube's upper and lower ends; a change to the slope has to
    // move them too.
    Point(main, 2, {-1.1f, 1.15f, -1.2f});
    Point(main, 3, {1.2f, 0.25f, -1.2f});
    Point(main, 4, {1.8f, 0, -1.7f});
    // The middle of the slope: at t = 0.5 the formula above gives x = -1.0 + 1.1 = 0.1 and y = 1.1
    // - 0.45 = 0.65.
    Place(root, "seat0", {0.1f, 0.65f, -1.2f}, 90);
    Place(root, "enterTransform", {-1.9f, 0, -2.2f});
    Place(root, "exitTransform", {2.0f, 0, -2.2f});
}

void BuildSpringride(Transform* root, Transform* main) {
    ModelBuilder horse;
    horse.AddEllipsoid({0, 0.45f, 0}, {0.35f, 0.18f, 0.16f}, 2, 8, Rgb(250, 170, 80));
    horse.AddSphere({0.32f, 0.62f, 0}, 0.13f, 2, 8, Rgb(250, 170, 80));
    horse.AddCylinder({0, 0, 0}, 0.05f, 0.05f, 0.3f, 6, Rgb(200, 200, 210));
    // The start clip ends 0.08 down and the end clip begins there, so the two heights must change
    // together. The loop turns 14 degrees each way about z, which rocks the horse nose to tail
    // because its head points along x.
    const std::vector<Motion> motions = {
        {"idle", 1, true, {{0, 0, 0}, {0, 0, 0}}, {}},
        {"sit_facility_springride_start", 1.0f, false, {{0, 0, 0}, {0, -0.08f, 0}}, {}},
        {"sit_facility_springride_loop",
         0.8f,
         true,
         {},
         {{0, 0, 0}, {0, 0, 14}, {0, 0, 0}, {0, 0, -14}, {0, 0, 0}}},
        {"sit_facility_springride_end", 1.4f, false, {{0, -0.08f, 0}, {0, 0, 0}}, {}},
    };
    GameObject* seat = AnimatedPart(main, "facilityAnimator", {0, 0, -1.6f}, horse, "springride", motions);
    // Hung under "ride" and not under the holder, so that the seat follows the horse's motion.
    GameObject* seatObject = AddEmpty(seat->transform()->Find("ride"), "seatObject0", {0, 0.62f, 0});
    (void)seatObject;
    Point(main, 0, {-0.9f, 0, -2.1f});
    Point(main, 1, {-0.5f, 0.5f, -1.9f});
    Point(main, 2, {0.5f, 0.5f, -1.9f});
    Point(main, 3, {0.9f, 0, -2.1f});
    // Equals the holder's place plus the seat object's offset at rest: z -1.6 and height 0 + 0.62.
    Place(root, "seat0", {0, 0.62f, -1.6f});
    Place(root, "enterTransform", {0, 0, -2.4f}, 0);
    Place(root, "exitTransform", {1.3f, 0, -2.4f});
}

void BuildCave(Transform* root, Transform* main) {
    ModelBuilder rock;
    rock.AddEllipsoid({0, 0.5f, -1.4f}, {1.0f, 0.8f, 0.8f}, 3, 10, palette::rock);
    // The disc's centre lies just outside the rock: at height 0.35 the ellipsoid's front reaches
    // about z = -2.186. Moved back, it would sink into the rock.
    rock.AddDisc({0, 0.35f, -2.19f}, 0.34f, 12, Rgb(40, 36, 34));
    AddPart(main, "cave", rock);
    GameObject* mist = AddEmpty(main, "facilityParticle", {0, 0.5f, -2.3f});
    auto* ps = mist->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->duration = 2.0f;
    ps->rateOverTime = 10;
    ps->startColor = Rgb(230, 236, 246);
    ps->startColor2 = Rgb(200, 210, 230);
    Point(main, 0, {1.4f, 0, -3.0f});
    // Inside the rock, which spans z -2.2 to -0.6, so a cat seated here is enclosed by it.
    Place(root, "seat0", {0, 0, -1.5f});
    Place(root, "enterTransform", {0, 0, -2.6f}, 0);
    Place(root, "exitTransform", {1.6f, 0, -3.2f});
}

void BuildStoneMountain(Transform* root, Transform* main) {
    ModelBuilder rock;
    // The top is at 0.5, the height at which the scope, "seatObject0" and "seat0" are placed
    // below.
    rock.AddCylinder({-0.6f, 0, -1.5f}, 0.55f, 0.4f, 0.5f, 8, palette::rock);
    AddPart(main, "lookout", rock);
    const std::vector<Motion> motions = {
        {"idle", 1, true, {}, {{0, 0, 0}, {0, 0, 0}}},
        {"stoneMountainObservatory00_loop",
         4,
         true,
         {},
         {{0, 0, 0}, {0, 30, 0}, {0, 0, 0}, {0, -30, 0}, {0, 0, 0}}},
    };
    ModelBuilder scope;
    scope.AddCylinder({0, 0, 0}, 0.04f, 0.04f, 0.5f, 6, palette::darkWood);
    scope.AddCylinder({0, 0.5f, 0}, 0.07f, 0.09f, 0.3f, 8, palette::gold);
    AnimatedPart(main, "facilityAnimator", {-0.6f, 0.5f, -1.1f}, scope, "stoneMountainObservatory", motions);
    // The second seat is a swing chair that carries its own animator.
    ModelBuilder chair;
    chair.AddBox({0, 0.25f, 0}, {0.5f, 0.06f, 0.4f}, palette::wood);
    const std::vector<Motion> swing = {
        {"idle", 1, true, {}, {{0, 0, 0}, {0, 0, 0}}},
        {"stoneMountainObservatory01",
         3,
         false,
         {},
         {{0, 0, 0}, {12, 0, 0}, {0, 0, 0}, {-12, 0, 0}, {0, 0, 0}}},
    };
    // A plain marker with no animator: this seat stands still while the scope beside it turns.
    AddEmpty(main, "seatObject0", {-0.6f, 0.5f, -1.5f});
    // The controller key differs from the scope's; under the same key the cache would hand the
    // chair the scope's controller, which has no swing state.
    AnimatedPart(main, "seatObject1", {0.8f, 0, -1.5f}, chair, "stoneMountainObservatory01", swing);
    Place(root, "seat0", {-0.6f, 0.5f, -1.5f});
    Place(root, "seat1", {0.8f, 0.3f, -1.5f});
}

void BuildBalloonRider(Transform* root, Transform* main) {
    ModelBuilder balloon;
    balloon.AddSphere({0, 1.2f, 0}, 0.45f, 3, 10, Rgb(240, 90, 110));
    // The string ends at 0.8, a little inside the balloon, whose lowest point is 1.2 - 0.45 =
    // 0.75, so no gap shows.
    balloon.AddCylinder({0, 0, 0}, 0.01f, 0.01f, 0.8f, 4, palette::white);
    // Five keys over 14 s fall 3.5 s apart, with the top at 7 s: 0.2 + 1.6 = 1.8 above `main`.
    // First and last key are equal, so the loop restarts without a jump.
    const std::vector<Motion> motions = {
        {"idle", 1, true, {{0, 0, 0}, {0, 0, 0}}, {}},
        {"sit_facility_balloonRider_loop",
         14,
         true,
         {{0, 0, 0}, {0, 1.2f, 0}, {0, 1.6f, 0}, {0, 1.2f, 0}, {0, 0, 0}},
         {}},
    };
    GameObject* ride =
        AnimatedPart(main, "facilityAnimator", {0, 0.2f, -1.5f}, balloon, "balloonRider", motions);
    AddEmpty(ride->transform()->Find("ride"), "seatObject0", {0, 0, 0});
    Point(main, 0, {1.0f, 0, -2.1f});
    // The walk-in and walk-out points are not placed for this ride and keep the positions they
    // already have.
    Place(root, "seat0", {0, 0.2f, -1.5f});
}

void BuildLightHouse(Transform* root, Transform* main) {
    ModelBuilder tower;
    // Tower, lamp and roof are stacked by their base heights: 2.2, then 2.2 + 0.3 = 2.5. A taller
    // tower means raising the other two and both seats.
    tower.AddCylinder({1.4f, 0, -0.6f}, 0.5f, 0.35f, 2.2f, 10, palette::white);
    tower.AddCylinder({1.4f, 2.2f, -0.6f}, 0.42f, 0.42f, 0.3f, 10, Rgb(250, 220, 90));
    tower.AddCone({1.4f, 2.5f, -0.6f}, 0.45f, 0.4f, 10, Rgb(220, 70, 60));
    AddPart(main, "lighthouse", tower);
    Point(main, 0, {0.9f, 0, -1.3f}, 45);
    Point(main, 1, {1.2f, 1.0f, -1.2f});
    Point(main, 2, {1.9f, 1.0f, -1.1f}, 180);
    Point(main, 3, {1.9f, 0.3f, -1.4f});
    Point(main, 4, {1.4f, 0, -1.8f}, 180);
    Point(main, 5, {1.0f, 1.0f, -1.1f}, 90);
    // Both seats are level with the lamp's foot and outside its 0.42 radius: this one is 0.45 from
    // the axis, the next 0.5 (0.4 across, 0.3 forward).
    Place(root, "seat0", {1.4f, 2.2f, -1.05f});
    Place(root, "seat1", {1.0f, 2.2f, -0.9f}, 220);
    Place(root, "enterTransform", {0.6f, 0, -1.6f}, 0);
    Place(root, "exitTransform", {1.6f, 0, -2.3f});
}

void BuildHotAirBalloon(Transform* root, Transform* main) {
    ModelBuilder balloon;
    balloon.AddBox({0, 0.2f, 0}, {0.6f, 0.4f, 0.6f}, palette::wood);
    balloon.AddSphere({0, 1.7f, 0}, 0.9f, 4, 12, Rgb(250, 160, 60));
    // The ropes run from the basket's rim at 0.4 to 1.1, ending inside the balloon, whose lowest
    // point is 1.7 - 0.9 = 0.8.
    for (float x : {-0.25f, 0.25f})
        balloon.AddCylinder({x, 0.4f, 0}, 0.015f, 0.015f, 0.7f, 4, palette::darkWood);
    // The flight plays once, with a key every 6.25 s, and ends on its starting position so that
    // the basket lands where it stood.
    const std::vector<Motion> motions = {
        {"idle", 1, true, {{0, 0, 0}, {0, 0, 0}}, {}},
        {"hotAirBalloonAni", 25, false, {{0, 0, 0}, {0, 3, 0}, {0.6f, 4, 0}, {0, 3, 0}, {0, 0, 0}}, {}},
    };
    GameObject* ride =
        AnimatedPart(main, "facilityAnimator", {1.3f, 0, -1.2f}, balloon, "hotAirBalloon", motions);
    AddEmpty(ride->transform()->Find("ride"), "seatObject0", {0, 0.4f, 0});
    // The same spot as the balloon's holder, so the two must be moved together.
    Point(main, 0, {1.3f, 0, -1.2f});
    Point(main, 1, {1.3f, 0, -2.0f}, 180);
    Place(root, "seat0", {1.3f, 0.4f, -1.2f});
}

void BuildCatTree(Transform* root, Transform* main) {
    ModelBuilder tree;
    tree.AddCylinder({-1.2f, 0, -1.0f}, 0.12f, 0.1f, 1.8f, 8, Rgb(210, 180, 140));
    // The heights are the shelves' undersides; the seats below belong to the shelves at 1.2 and
    // 1.8 and have to follow them.
    for (float y : {0.6f, 1.2f, 1.8f})
        tree.AddCylinder({-1.2f, y, -1.0f}, 0.4f, 0.4f, 0.08f, 10, Rgb(170, 120, 200));
    AddPart(main, "catTree", tree);
    Point(main, 0, {-1.2f, 0, -1.5f}, 0);
    Point(main, 1, {-0.7f, 0, -1.6f}, 90);
    Place(root, "seat0", {-1.2f, 1.25f, -1.0f});
    Place(root, "seat1", {-1.2f, 1.85f, -1.0f});
}

}  // namespace

// Exact, case-sensitive match. The list must agree with the branches of
// BuildActivityFacilityParts: a key found only here would be reported as an activity facility yet
// get no parts.
bool IsActivityFacility(const std::string& key) {
    static const char* const keys[] = {
        "tubelent",     "springride", "cave",          "stoneMountainObservatory",
        "balloonRider", "lightHouse", "hotAirBalloon", "catTree"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// New parts go under `main`, while seats and walk points are looked up under `root`, so those must
// exist before this call or they stay unmoved. Neither pointer may be null; an unknown key builds
// nothing.
void BuildActivityFacilityParts(GameObject* root, Transform* main, const std::string& key) {
    Transform* r = root->transform();
    if (key == "tubelent") BuildTube(r, main);
    if (key == "springride") BuildSpringride(r, main);
    if (key == "cave") BuildCave(r, main);
    if (key == "stoneMountainObservatory") BuildStoneMountain(r, main);
    if (key == "balloonRider") BuildBalloonRider(r, main);
    if (key == "lightHouse") BuildLightHouse(r, main);
    if (key == "hotAirBalloon") BuildHotAirBalloon(r, main);
    if (key == "catTree") BuildCatTree(r, main);
}

}  // namespace models
