#include "game/cat_use_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_event_move_manager.h"
#include "cats/cat_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "models/models.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/model_kit.h"
#include "player/play_data.h"
#include "world/effect_manager.h"

using namespace engine;

namespace {

// What a scene shows, where, and with which cats.
struct Shot {
    std::string name;
    int island;
    std::string facility;  // the building the camera looks at (or none)
};

const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"fishing", 0, "fishingSpot"},
        {"pair", 0, ""},
        {"leap", 0, ""},
        {"party", 0, "scratcher"},
        {"ride", 1, "springride"},
        {"balloon", 1, "hotAirBalloon"},
        {"rides", 1, ""},
    };
    return shots;
}

Cat* SpawnAt(const std::string& key, glm::vec3 at) {
    auto record = std::make_shared<CatData>(key);
    record->type = CatType::resident;
    record->grade = 1;
    Cat* cat = CatManager::Instance()->SpawnResidantCat(record, false);
    cat->ai->PlaceAt(at);
    cat->ai->StopCurrentAction(true);
    return cat;
}

// Starts the shot's cats on their activities.
class CatUseShowcase : public Component {
public:
    Shot shot;
    glm::vec3 islandCentre{0.0f};
    glm::vec3 cameraAt{0.0f};
    Ref<Facility> facility;
    std::vector<Ref<Cat>> cats;

    void Start() override {
        const models::IslandWalkableGround ground =
            models::IslandWalkable(GameData::Instance()->islands[shot.island].key);
        if (shot.name == "fishing" && facility) KeepNearestWaitingSeat();
        if (shot.name == "fishing" || shot.name == "ride" || shot.name == "balloon") {
            for (const Ref<Cat>& cat : cats) {
                // As the facility search does: the walk may cross the facility's own area.
                cat->ai->SetAreaMask(NavMesh::AllAreas);
                cat->ai->currentAction = CatAI::CatAction::goToFacility;
                cat->ai->StartRoutine(cat->ai->UseFacility(facility));
            }
        } else if (shot.name == "pair") {
            cats[0]->ai->StartRoutine(cats[0]->ai->PlayWithOtherCats());
        } else if (shot.name == "leap" && !ground.links.empty()) {
            cats[0]->ai->StartRoutine(cats[0]->ai->WalkTo(islandCentre + ground.links[0].end, 0));
        } else if (shot.name == "party" && facility && CatEventMoveManager::HasInstance()) {
            // The opening's own gathering, its cats held on their seats for the picture (an opening
            // lets them go after 5 s, mostly before the last of them has sat down).
            CatEventMoveManager::Instance()->CallEventCat(facility->openCongratulationSeats,
                                                          CatAnimState::sit_event_happy, 600);
        }
    }

    // The waiting cat takes the waiting seat on the camera's side (the other is behind a tree).
    void KeepNearestWaitingSeat() {
        Transform* nearest = nullptr;
        for (const Ref<Transform>& seat : facility->waitingSeats)
            if (seat && (!nearest || glm::distance(seat->position(), cameraAt) <
                                         glm::distance(nearest->position(), cameraAt)))
                nearest = seat.get();
        for (const Ref<Transform>& seat : facility->waitingSeats)
            if (seat && seat.get() != nearest) seat->gameObject()->SetActive(false);
    }

    // The island scene's state behaviour hangs the rod on a fishing cat; the tool scene does it here.
    void Update() override {
        for (const Ref<Cat>& cat : cats)
            if (cat && cat->animator && cat->animator->currentState.name == "sit_facility_fishing" &&
                cat->animator->facilityObjects.empty())
                cat->animator->AttachObject({"sit_facility_fishing"});
    }
};

glm::vec3 ShotTarget(const Shot& shot, glm::vec3 centre, Facility* facility) {
    const models::IslandWalkableGround ground =
        models::IslandWalkable(GameData::Instance()->islands[shot.island].key);
    if (shot.name == "pair" && !ground.pairAniSafe.empty()) return centre + ground.pairAniSafe[0].centre;
    if (shot.name == "leap" && !ground.links.empty()) return centre + ground.links[0].start;
    if (shot.name == "balloon" && facility && !facility->facilityObject_seat.empty() &&
        facility->facilityObject_seat[0])
        return facility->facilityObject_seat[0]->transform()->position();
    return facility ? facility->transform()->position() : centre;
}

// The cats of a shot, placed near its target on the side the camera looks from (`front`).
std::vector<Ref<Cat>> ShotCats(const Shot& shot, glm::vec3 target, glm::vec3 front) {
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), front));
    static const char* const kinds[] = {"coco", "butter", "dotori", "miso", "nabi", "ashort"};
    const int count = shot.name == "rides"                            ? 0
                      : shot.name == "fishing" || shot.name == "pair" ? 2
                      : shot.name == "party"                          ? 4
                                                                      : 1;
    std::vector<Ref<Cat>> out;
    for (int i = 0; i < count; ++i) {
        // (The fishers come from the open side, so the waiting one takes the seat on that side.)
        const glm::vec3 offset = shot.name == "leap"      ? glm::vec3(-1.2f, 0, -1.2f)
                                 : shot.name == "pair"    ? side * (i * 3.0f)
                                 : shot.name == "fishing" ? front * 3.5f - side * (1.0f + i * 1.3f)
                                                          : front * 3.5f + side * (-2.0f + i * 1.3f);
        out.emplace_back(SpawnAt(kinds[i], target + offset));
    }
    return out;
}

struct CameraPose {
    glm::vec3 at, look;
};

// Where the camera stands for a shot, before `target` on the side `front` points to.
CameraPose ShotCamera(const Shot& shot, glm::vec3 target, glm::vec3 front, glm::vec3 centre) {
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), front));
    if (shot.name == "rides") return {centre + glm::vec3(0, 24, -9), centre + glm::vec3(0, 0.8f, -1.5f)};
    if (shot.name == "fishing") {
        // Low from the water's side, under the parasol: the fisher with its rod out over the water,
        // the waiting cat beside the row.
        const glm::vec3 look = target + front * 1.2f - side * 0.1f + glm::vec3(0, 0.5f, 0);
        return {look - side * 2.4f + front * 5.8f + glm::vec3(0, 3.0f, 0), look};
    }
    if (shot.name == "party") {
        // From high on the left of the door (a palm stands before it on the right): the whole
        // arc of seats with the new building behind.
        const glm::vec3 look = target + front * 1.4f + glm::vec3(0, 0.4f, 0);
        return {look + front * 6.4f + side * 1.4f + glm::vec3(0, 8.0f, 0), look};
    }
    if (shot.name == "balloon") {
        // Up where the balloon flies with its rider by the time of the picture.
        const glm::vec3 look = target + glm::vec3(0, 3.4f, 0) + front * 1.0f;
        return {look + front * 10.0f + glm::vec3(0, 1.5f, 0), look};
    }
    const glm::vec3 look = target + glm::vec3(0, 0.8f, 0) + front * 1.5f;
    // Steep enough to see over the buildings in front of a ride.
    return {look + front * 4.5f + glm::vec3(0, 6.5f, 0), look};
}

void BuildCatUseScene(const Shot& shot) {
    GameDataManager::Init();
    if (!PlayData::IsLoaded()) PlayData::Load();
    PlayData::Data()->tutorialProgress = 2047;
    PlayData::Data()->currentIslandIndex = shot.island;
    InstallCatLinks();
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientSkyColor = Rgb(170, 200, 235);
    rs.ambientEquatorColor = Rgb(190, 200, 190);
    rs.ambientGroundColor = Rgb(120, 110, 95);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->color = Rgb(255, 246, 226);
    const std::string key = GameData::Instance()->islands[static_cast<size_t>(shot.island)].key;
    GameObject* island = Instantiate(Resources::Load("Island/" + key));
    Instantiate(Resources::Load("Island/" + key + "_NavMesh"));
    models::BuildWater();
    GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    FacilityManager* facilities = GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
    Facility* focus = nullptr;
    for (Facility* f : island->GetComponentsInChildren<Facility>(true)) {
        auto record = std::make_shared<FacilityData>(f->key());
        record->level = 1;
        record->seatLevel = f->key() == "fishingSpot" ? 1 : 2;
        f->Initialize(record);
        facilities->facilities.emplace_back(f);
        if (f->key() == shot.facility) focus = f;
    }
    GameObject::Create("CatManager")->AddComponent<CatManager>();
    GameObject::Create("CatEventMoveManager")->AddComponent<CatEventMoveManager>();
    const glm::vec3 centre = island->transform()->position();
    const glm::vec3 target = ShotTarget(shot, centre, focus);
    auto* show = GameObject::Create("CatUseShowcase")->AddComponent<CatUseShowcase>();
    show->shot = shot;
    show->islandCentre = centre;
    show->facility = Ref<Facility>(focus);
    // The camera stands before the building's door (its front is the building's -z).
    // (The ledge is seen from the island's right, past the cat house.)
    const glm::vec3 front = focus                 ? -focus->transform()->forward()
                            : shot.name == "leap" ? glm::normalize(glm::vec3(1, 0, -0.3f))
                                                  : glm::vec3(0, 0, -1);
    show->cats = ShotCats(shot, target, front);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    const CameraPose pose = ShotCamera(shot, target, front, centre);
    camObject->transform()->set_position(pose.at);
    show->cameraAt = pose.at;
    camObject->transform()->LookAt(pose.look);
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 150.0f;
}

}  // namespace

void RegisterCatUseScenes() {
    for (const Shot& shot : Shots()) {
        const std::string name = "catsuse_" + shot.name;
        if (!SceneManager::IsRegistered(name))
            SceneManager::Register(name, [shot] { BuildCatUseScene(shot); });
    }
}
