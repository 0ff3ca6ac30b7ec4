/*
 * Builds a small scene that runs by itself: light, island and water, six cats in two columns, and
 * a camera looking down at them. Game data, play data and the cat links are set up first, because
 * the cats are made from them. The spawned cats are then handed to one component, which starts an
 * activity for each and, on every frame, moves the walker, restarts finished animations and times
 * the treats and spoken lines. A cat that could not be spawned is null, and its part of the show
 * is skipped. Registration puts the builder under a scene name.
 */
#include "cats/cats_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_talk.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "models/models.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/model_kit.h"
#include "platform/render/static_batching.h"
#include "player/play_data.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

// Used both to build the terrain and to ask for ground heights, so the cats stand on the same
// island that is drawn.
constexpr const char* kIsland = "velmora01";

// Drives the six cats: each keeps doing its one thing.
class CatsShowcase : public Component {
public:
    Ref<Cat> asleep, posing, walker, fisher, changer, speaker;
    glm::vec3 walkCentre{0.0f};

    // Starts a first pose and a first stance, because Update begins the next one when it sees the
    // running animation finished.
    void Start() override {
        if (asleep) asleep->animator->StartAni(CatAnimState::lie_idle_sleep_start, false, false, 600);
        if (posing) NextPose();
        if (walker) walker->animator->StartAni(CatAnimState::stand_walk, true, false, -1, 10000);
        if (fisher) {
            fisher->animator->StartAni(CatAnimState::sit_facility_fishing, true, false, 600);
            fisher->animator->AttachObject({"sit_facility_fishing"});
        }
        if (changer) NextStance();
        if (speaker) {
            speaker->ui->DisplayGuestBalloon(CatType::guest);
            speaker->animator->StartAni(CatAnimState::sit_idle_wait, true, false, 600);
            speaker->catTalk->Talk("catTalk.Visit.lovely#0", true);
        }
    }

    void Update() override {
        const float dt = Time::deltaTime();
        clock_ += dt;
        // Each reference is tested on every frame, so a cat that was not spawned or is destroyed
        // during the show drops out without stopping the others.
        if (walker) {
            // Round a small circle, facing the way it goes.
            walkAngle_ += dt * 0.55f;
            const glm::vec3 at =
                walkCentre + glm::vec3(std::cos(walkAngle_), 0, std::sin(walkAngle_)) * 0.45f;
            // The height is read afresh at each point, so the cat follows the slope instead of
            // keeping the height it was spawned at.
            walker->transform()->set_position({at.x, models::IslandGroundHeight(kIsland, at.x, at.z), at.z});
            // Position uses the cosine for x and the sine for z, so at angle 0 the cat moves along
            // +z, which is yaw 0, and a quarter round later along -x, which is yaw -90. Hence the
            // minus sign.
            walker->transform()->set_eulerAngles({0, -glm::degrees(walkAngle_), 0});
        }
        if (posing && posing->animator->aniFinished) NextPose();
        if (changer && changer->animator->aniFinished) NextStance();
        if (posing && clock_ >= nextTreat_) {
            posing->AddXp(1);
            // The next time is counted from now, not from the missed one. After a long frame, say
            // from 0.1 to 3.0, one treat rises and the next is due at 3.7, instead of a burst that
            // catches up.
            nextTreat_ = clock_ + 0.7f;
        }
        if (speaker && clock_ >= nextLine_) {
            static const CatTalkSituation lines[] = {CatTalkSituation::Visit, CatTalkSituation::TrivialThink,
                                                     CatTalkSituation::Enjoying, CatTalkSituation::Relax};
            // The counter runs on and the remainder picks the line, so after Relax it begins again
            // with Visit. The 4 must match the length of the array.
            speaker->catTalk->Talk(lines[line_++ % 4], true);
            nextLine_ = clock_ + 5.0f;
        }
    }

private:
    // Steps through the four poses in turn. It does not test `posing`; both callers do so first.
    void NextPose() {
        static const CatAnimState poses[] = {CatAnimState::sit_pose_hello, CatAnimState::sit_pose_heart,
                                             CatAnimState::sit_pose_wink, CatAnimState::sit_pose_salute};
        posing->animator->StartPoseAni(poses[pose_++ % 4], 2, 0.25f);
    }
    // Works like NextPose, for the cat that changes between standing, sitting and lying. The
    // callers test `changer` first.
    void NextStance() {
        static const CatAnimState stances[] = {CatAnimState::stand_idle_lookaround,
                                               CatAnimState::sit_idle_wait, CatAnimState::lie_idle_groom01,
                                               CatAnimState::sit_idle_lookaround};
        changer->animator->StartAni(stances[stance_++ % 4], true, false, 2.5f);
    }

    float clock_ = 0;
    float walkAngle_ = 0;
    float nextTreat_ = 0.2f;
    float nextLine_ = 5.0f;
    int pose_ = 0, stance_ = 0, line_ = 0;
};

// Places one cat on the ground and gives it a fresh record, which is not added to the residents in
// the save. The y of `at` is ignored and replaced by the ground height. Returns null when the
// cat's prefab cannot be loaded.
Cat* Spawn(const std::string& key, CatType type, glm::vec3 at, float turn) {
    GameObject* go = Instantiate(Resources::Load("Cat/cat"));
    if (!go) return nullptr;
    at.y = models::IslandGroundHeight(kIsland, at.x, at.z);
    go->transform()->set_position(at);
    Cat* cat = go->GetComponent<Cat>();
    auto record = std::make_shared<CatData>(key);
    record->type = type;
    // A resident starts at grade 1; a guest has no intimacy yet and gets 0.
    record->grade = type == CatType::resident ? 1 : 0;
    cat->Initialize(record, false);
    // The skin starts facing the world's forward axis; the turn comes after, as an agent's would.
    go->transform()->set_eulerAngles({0, turn, 0});
    return cat;
}

}  // namespace

CatsScene BuildCatsScene() {
    GameDataManager::Init();
    // Loads just when nothing is loaded, so play data already in memory is not replaced.
    if (!PlayData::IsLoaded()) PlayData::Load();
    InstallCatLinks();
    CatsScene scene;

    RenderSettings& rs = RenderSettings::Current();
    rs.ambientSkyColor = Rgb(170, 200, 235);
    rs.ambientEquatorColor = Rgb(190, 200, 190);
    rs.ambientGroundColor = Rgb(120, 110, 95);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->color = Rgb(255, 246, 226);
    GameObject* island = models::BuildIslandTerrain(kIsland);
    StaticBatchingUtility::Combine(island);
    models::BuildWater();

    // Two columns of three, the nearest row first, all turned a little towards the camera.
    const glm::vec3 base(0, 0, -1.0f);
    // Serves as spawn point and as centre of the round. The walker starts in the middle and is put
    // on the circle by the first Update.
    const glm::vec3 walkCentre = base + glm::vec3(-0.9f, 0, 1.7f);
    Cat* asleep = Spawn("nabi", CatType::resident, base + glm::vec3(-0.85f, 0, 0), 160);
    Cat* posing = Spawn("coco", CatType::resident, base + glm::vec3(0.85f, 0, 0), 200);
    Cat* walker = Spawn("butter", CatType::resident, walkCentre, 180);
    Cat* fisher = Spawn("dotori", CatType::resident, base + glm::vec3(0.9f, 0, 1.7f), 210);
    Cat* changer = Spawn("miso", CatType::resident, base + glm::vec3(-0.9f, 0, 3.4f), 165);
    Cat* speaker = Spawn("ashort", CatType::guest, base + glm::vec3(0.9f, 0, 3.4f), 195);
    // Made after the cats, so their world UI has started when the show begins.
    auto* show = GameObject::Create("CatsShowcase")->AddComponent<CatsShowcase>();
    // Start and Update read these fields, so they have to be filled before the component's first
    // frame.
    show->walkCentre = walkCentre;
    show->asleep = Ref<Cat>(asleep);
    show->posing = Ref<Cat>(posing);
    show->walker = Ref<Cat>(walker);
    show->fisher = Ref<Cat>(fisher);
    show->changer = Ref<Cat>(changer);
    show->speaker = Ref<Cat>(speaker);
    // The order is part of the struct's contract; a failed spawn leaves a null in its place, so
    // the positions do not shift.
    scene.cats = {asleep, posing, walker, fisher, changer, speaker};

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    const glm::vec3 look = base + glm::vec3(0, models::IslandGrassHeight + 0.6f, 1.6f);
    camObject->transform()->set_position(look + glm::vec3(0, 4.4f, -8.2f));
    camObject->transform()->LookAt(look);
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 150.0f;
    scene.camera = cam;
    return scene;
}

void RegisterCatsScene() {
    // The check makes repeated calls harmless. The lambda drops the returned CatsScene, as the
    // cats and the camera live on in the active scene.
    if (!SceneManager::IsRegistered("cats")) SceneManager::Register("cats", [] { BuildCatsScene(); });
}
