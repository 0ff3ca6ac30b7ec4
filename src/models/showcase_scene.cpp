/*
 * Builds a whole island scene by calling the model builders in turn: light, terrain, water,
 * buildings, greenery, boat, cats, effects and finally the camera, which is returned. Positions
 * come from formulas over the loop index, not from random numbers, so equal options give the same
 * layout. The grass radius is measured once and scales the rings, the yard and the scatter. Place
 * sets most objects on the ground, while the boat, effects and camera get their heights directly.
 */
#include "models/showcase_scene.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "platform/render/static_batching.h"

namespace models {

using namespace engine;

namespace {

// Overwrites at.y with the ground height under x and z, so callers pass 0 there. The turn is in
// degrees about the vertical axis.
GameObject* Place(GameObject* go, const std::string& island, glm::vec3 at, float turn) {
    at.y = IslandGroundHeight(island, at.x, at.z);
    go->transform()->set_position(at);
    go->transform()->set_eulerAngles({0, turn, 0});
    return go;
}

}  // namespace

Camera* BuildShowcaseScene(const ShowcaseOptions& o) {
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientSkyColor = Rgb(170, 200, 235);
    rs.ambientEquatorColor = Rgb(190, 200, 190);
    rs.ambientGroundColor = Rgb(120, 110, 95);

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({52, -35, 0});
    sun->AddComponent<Light>()->color = Rgb(255, 246, 226);

    GameObject* island = BuildIslandTerrain(o.islandKey);
    StaticBatchingUtility::Combine(island);
    BuildWater();

    // Facilities in a ring on the grass, the cat house in the middle at the back.
    static const char* keys[] = {"catHouse", "cafe",        "scratcher", "atelier",
                                 "sunbed",   "fishingSpot", "marina"};
    const float grass = IslandGrassRadius(o.islandKey, 0, 1);
    for (int i = 0; i < o.buildings; ++i) {
        const std::string key = keys[i % 7];
        glm::vec3 at;
        if (i == 0) {
            at = {0, 0, grass * 0.32f};
        } else {
            // With five buildings, i = 1 to 4 gives fractions 0, 0.25, 0.5 and 0.75, so angles
            // from 1.15 to 1.675 pi. The sine is negative there, and negating it puts these
            // buildings on the far side from the camera. Each further set of seven is turned by
            // 0.35 radians.
            const float a =
                glm::pi<float>() * (1.15f + 0.7f * static_cast<float>(i - 1) / std::max(1, o.buildings - 1)) +
                static_cast<float>(i / 7) * 0.35f;
            // Later sets move outward so they do not land on the first: 0.5, 0.62, then 0.74 of
            // the grass radius, then 0.5 again.
            const float r = grass * (0.5f + 0.12f * static_cast<float>((i / 7) % 3));
            at = {std::cos(a) * r * 1.05f, 0, -std::sin(a) * r * 0.9f + grass * 0.1f};
        }
        // A base stage of 3 gives 3, 4, 5, 3, 4 along the ring, capped at 9.
        GameObject* b = BuildFacilityBuilding(key, std::min(9, o.stage + i % 3));
        // The first seven keep the plain key as their name; the eighth becomes "catHouse7", so
        // names stay distinct.
        b->set_name(key + (i >= 7 ? std::to_string(i) : ""));
        Place(b, o.islandKey, at, i == 0 ? 0.0f : (at.x < 0 ? 25.0f : -25.0f));
    }

    // Trees and decorations scattered over the grass, away from the centre.
    static const char* decos[] = {"bush",      "flowers", "rock",  "bench",
                                  "flowerPot", "lantern", "fence", "lamp"};
    static const char* trees[] = {"palm", "round", "pine", "blossom"};
    // The yard in front of the cat house stays open for the cats.
    const glm::vec2 yard(0, grass * 0.32f - 2.6f);
    // Points inside the yard use up a try but not the count. The limit of four tries per
    // decoration ends the loop even when many are rejected.
    for (int i = 0, placed = 0; placed < o.decorations && i < o.decorations * 4; ++i) {
        const float a = static_cast<float>(i) * 2.399963f;  // golden angle: an even spread
        // The square root spreads points evenly by area instead of crowding the middle. The factor
        // runs from about 0.36 at i = 0 to 0.92 at i = 96, then starts over.
        const float r = grass * (0.3f + 0.62f * std::sqrt(static_cast<float>(i % 97 + 1) / 98.0f));
        const glm::vec3 at{std::cos(a) * r, 0, std::sin(a) * r};
        if (glm::distance(glm::vec2(at.x, at.z), yard) < 2.6f) continue;
        ++placed;
        GameObject* d = (i % 3 == 0) ? BuildTree(trees[(i / 3) % 4]) : BuildDecoration(decos[i % 8]);
        Place(d, o.islandKey, at, static_cast<float>(i) * 37.0f);
    }
    // Palms on the beach.
    for (int i = 0; i < 6; ++i) {
        const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 6.0f;
        // The radius is asked for in each palm's own direction, so the ring follows an uneven
        // shoreline, 0.9 beyond the grass.
        const float r = IslandGrassRadius(o.islandKey, std::cos(a), std::sin(a)) + 0.9f;
        Place(BuildTree("palm"), o.islandKey, {std::cos(a) * r, 0, std::sin(a) * r},
              static_cast<float>(i) * 60.0f);
    }
    GameObject* boat = BuildBoat("blue");
    boat->transform()->set_position({3.5f, 0.05f, -grass - 4.2f});
    boat->transform()->set_eulerAngles({0, 70, 0});

    // Cats about the island, walking in place, sitting and sleeping.
    static const char* states[] = {"stand_walk",     "sit_idle_wait", "lie_idle_sleep_loop",
                                   "sit_pose_hello", "stand_run",     "sit_idle_lookaround"};
    for (int i = 0; i < o.cats; ++i) {
        // Rows of cats in the yard, facing the camera, a little turned each.
        const int row = i / 5, col = i % 5;
        // Columns 0 to 4 stand at -1.9 to 1.9; odd rows shift by 0.45 to fill the gaps of the row
        // before.
        const float x = (static_cast<float>(col) - 2.0f) * 0.95f + (row % 2 ? 0.45f : 0.0f);
        const float z = yard.y + 0.9f - static_cast<float>(row) * 0.9f;
        GameObject* cat =
            BuildCat(o.catKinds.empty() ? "ashort" : o.catKinds[static_cast<size_t>(i) % o.catKinds.size()]);
        // 180 degrees faces the camera, and the five columns turn from 136 to 224.
        Place(cat, o.islandKey, {x, 0, z}, 180.0f + (static_cast<float>(col) - 2.0f) * 22.0f);
        // Each cat starts 0.13 of a clip later than the one before, so cats sharing a state do not
        // move in step.
        cat->GetComponent<Animator>()->Play(states[i % 6], 0, static_cast<float>(i) * 0.13f);
    }

    for (int i = 0; i < o.effects; ++i) {
        static const char* fx[] = {"sparkles", "hearts", "smoke", "confetti", "coinBurst"};
        GameObject* e = BuildEffect(fx[i % 5]);
        e->transform()->set_position({static_cast<float>(i % 5) * 1.6f - 3.2f, IslandGrassHeight + 1.2f,
                                      grass * 0.1f + static_cast<float>(i / 5)});
        if (auto* ps = e->GetComponent<ParticleSystem>()) ps->loop = true;
    }

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    // At a height of 21 and a pitch of 40 degrees the view axis meets height zero about 25 units
    // ahead, close to the island's centre.
    camObject->transform()->set_position({0, 21.0f, -25.0f});
    camObject->transform()->set_eulerAngles({40, 0, 0});
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 38.0f;
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = 200.0f;
    return cam;
}

void RegisterShowcaseScene() {
    if (!SceneManager::IsRegistered("showcase"))
        SceneManager::Register("showcase", [] { BuildShowcaseScene(); });
}

}  // namespace models
