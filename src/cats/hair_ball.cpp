#include "cats/hair_ball.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "foundation/sound_manager.h"
#include "foundation/world_layers.h"
#include "models/model_parts.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "player/drop_reward_ui.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "world/camera_controller.h"
#include "world/input_manager.h"

using namespace engine;

namespace {

std::string TemplatePath() {
    const GameData* data = GameData::Instance();
    // Falls back to the built-in path when there is no game data or it names no prefab. The path
    // is worked out on each call, so it can change once game data is present.
    return data && !data->hairBallPrefab.empty() ? data->hairBallPrefab : std::string("Cat/hairBall");
}

// One of the cats: each gets a key from 0 to 99, the lowest key wins, equal keys keep their order.
Cat* Draw(const std::vector<Cat*>& cats) {
    Cat* best = nullptr;
    // One above the highest key, so the first cat always beats it. An empty list leaves the answer
    // null.
    int bestKey = 100;
    for (Cat* cat : cats) {
        const int key = Random::Range(0, 100);
        // The strict comparison keeps the earlier cat on a tie: with keys 40, 12 and 12, the
        // second cat wins.
        if (key < bestKey) best = cat, bestKey = key;
    }
    return best;
}

// The raw pointers are meant for immediate use; they must not be kept across a wait, in which a
// cat may be destroyed.
std::vector<Cat*> LiveCats() {
    std::vector<Cat*> out;
    if (!CatManager::HasInstance()) return out;
    for (const auto& cat : CatManager::Instance()->cats)
        if (cat) out.push_back(cat.get());
    return out;
}

bool IsFocusTarget(const Cat* cat) {
    if (!CameraController::HasInstance()) return false;
    const Transform* target = CameraController::Instance()->cameraTarget.get();
    return target && target == cat->transform();
}

// The mean colour a skin is painted with, or nothing for a skin without vertex colours.
std::optional<glm::vec4> PaintedColour(const SkinnedMeshRenderer& skin) {
    // The test for an empty list also prevents a division by zero below.
    if (!skin.sharedMesh || skin.sharedMesh->colors.empty()) return std::nullopt;
    glm::vec4 sum(0.0f);
    for (const glm::vec4& c : skin.sharedMesh->colors) sum += c;
    // A plain average per channel: one red (1, 0, 0) and one blue (0, 0, 1) vertex give (0.5, 0,
    // 0.5). Alpha is then set to 1 whatever the vertices hold.
    sum /= static_cast<float>(skin.sharedMesh->colors.size());
    sum.a = 1.0f;
    return sum;
}

}  // namespace

// ---- the hair ball ---------------------------------------------------------------------------------

void HairBall::Awake() {
    priority = 0;
    if (meshRenderer) meshRendererMat = meshRenderer->material();
    // The handler holds a checked reference, so a click that arrives after the ball is gone does
    // nothing.
    Ref<HairBall> self(this);
    onClick = [self] {
        if (self) self->OnClick();
    };
}

void HairBall::Start() {
    // Make already sets the manager; this lookup also covers a ball created another way.
    if (HairBallManager::HasInstance()) hairballManager = Ref<HairBallManager>(HairBallManager::Instance());
}

void HairBall::OnDestroy() {
    // Covers collected and expired balls alike. After DestroyAll the list is already empty, so
    // Remove only logs a warning.
    if (hairballManager) hairballManager->Remove(gameObject());
}

void HairBall::OnClick() {
    if (collected_) return;
    if (InputManager::IsInputOverUI()) {
        Log::Warning("HairBall IsInputOverUI!!!");
        return;
    }
    if (CatLinksPort::Get().DecoEditPreventTouch()) return;
    collected_ = true;
    if (hairballManager && hairballManager->onHairBallClick) hairballManager->onHairBallClick();
    QuestEvents::Raise(&QuestEvents::onHairBallClick);
    const std::optional<RewardBoxData> reward = RewardBoxData::Find(HairBallManager::RewardKey);
    if (!reward) {
        Log::Error("HairBall: no reward box \"" + HairBallManager::RewardKey +
                   "\"; the hair ball grants nothing");
    } else {
        Wallet::AddReward(reward, "hairball");
        SoundManager::PlaySfx(SfxClip::getHairBall);
        FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
        if (reward->goldSecond > 0 && facilities && DropRewardUI::HasInstance())
            DropRewardUI::Instance()->DisplayDropReward(
                transform()->position(),
                facilities->GetElapseTimeGoldEarningWithoutBonus(reward->goldSecond));
    }
    Destroy(gameObject());
}

// Tries the skin's texture first and its paint second. Each early return leaves the ball in the
// template's colours.
void HairBall::SetTexture(Cat* cat) {
    if (!cat || !cat->catRenderer || !cat->catRenderer->targetTransform) {
        Log::Warning("no catRenderer found!");
        return;
    }
    auto* skin =
        cat->catRenderer->targetTransform->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (!skin) {
        Log::Warning("no SkinnedMeshRenderer found!");
        return;
    }
    const std::shared_ptr<Material> skinMaterial = skin->sharedMaterial();
    if (std::shared_ptr<Texture> tex = skinMaterial ? skinMaterial->mainTexture() : nullptr) {
        if (meshRendererMat) meshRendererMat->SetTexture("_body_Tex", tex);
        if (particleMat) particleMat->SetTexture("_body_Tex", tex);
        return;
    }
    // Our cats are painted, not textured: the ball and its loose hair take the paint's colour.
    const std::optional<glm::vec4> colour = PaintedColour(*skin);
    if (!colour) {
        Log::Error("tex is null!");
        return;
    }
    if (meshRendererMat) meshRendererMat->set_color(*colour);
    if (hairParticle) {
        hairParticle->startColor = *colour;
        // Both start colours are set alike, so neither keeps the template's value.
        hairParticle->startColor2 = *colour;
    }
}

// ---- the manager -----------------------------------------------------------------------------------

float HairBallManager::FirstWaitDelay() {
    return Application::isDevelopmentBuild() ? 5.0f : 30.0f;
}

int HairBallManager::maxHairBallCount() const {
    const int residents =
        CatManager::HasInstance() ? static_cast<int>(CatManager::Instance()->ResidentCats().size()) : 0;
    // Without residents the cap is 0, and the spawn loop then makes nothing, since 0 balls already
    // reach it.
    return std::min(residents, MAX_HAIRBALL_COUNT);
}

void HairBallManager::Start() {
    RegisterTemplates();
    StartRoutine(SpawnLoop());
}

std::vector<Cat*> HairBallManager::Candidates() const {
    std::vector<Cat*> out;
    // A cat qualifies only if it can make a hair ball, its animation has finished and the camera
    // is not following it.
    for (Cat* cat : LiveCats())
        if (cat->CanMakeHairball() && cat->animator && cat->animator->aniFinished && !IsFocusTarget(cat))
            out.push_back(cat);
    return out;
}

Routine HairBallManager::SpawnLoop() {
    co_await WaitForSeconds{FirstWaitDelay()};
    while (true) {
        std::erase_if(currentHairBalls, [](const Ref<GameObject>& go) { return !go; });
        if (!Progress::IsTutorialCompleteAll() ||
            static_cast<int>(currentHairBalls.size()) >= maxHairBallCount()) {
            co_await WaitForSeconds{2.0f};
            continue;
        }
        Cat* cat = Draw(Candidates());
        if (!cat) {
            co_await NextFrame{};
            continue;
        }
        ShedFrom(cat, static_cast<float>(DESTROY_TIME));
        co_await WaitForSeconds{HairBallCreateDelay()};
        co_await WaitForSeconds{2.0f};
    }
}

GameObject* HairBallManager::Make(glm::vec3 position, Cat* colourOf, float lifetime) {
    // Repeated here because Make can be called before Start has run, and Load needs the template
    // to exist.
    RegisterTemplates();
    GameObject* go = Instantiate(Resources::Load(TemplatePath()));
    if (!go) return nullptr;
    go->transform()->set_position(position);
    go->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    // A delayed destroy that limits the life of a ball nobody taps.
    Destroy(go, lifetime);
    if (HairBall* ball = go->GetComponent<HairBall>()) {
        // Set at once and not left to Start, so a ball destroyed early can still take itself off
        // the list.
        ball->hairballManager = Ref<HairBallManager>(this);
        if (colourOf) ball->SetTexture(colourOf);
    }
    // Every ball made here counts towards the cap, but Make does not check the cap; that is up to
    // the callers.
    currentHairBalls.emplace_back(go);
    return go;
}

void HairBallManager::ShedFrom(Cat* cat, float lifetime) {
    // A point inside the unit circle.
    const float angle = Random::Range(0.0f, glm::two_pi<float>());
    // The square root spreads the points evenly over the circle's area: a value of 0.25 gives
    // radius 0.5, and that inner circle holds a quarter of the area. Without it they would crowd
    // in the middle.
    const float radius = std::sqrt(Random::Value());
    const glm::vec3 offset(std::cos(angle) * radius, 3.0f, std::sin(angle) * radius);
    GameObject* go = Make(cat->transform()->position() + offset, cat, lifetime);
    if (!go) return;
    // The push follows the offset and so goes mostly upwards: 15 up and at most 5 sideways.
    if (auto* body = go->GetComponent<Rigidbody>()) body->AddForce(offset * 5.0f);
}

void HairBallManager::MakeHairBall(int count) {
    // Round the middle of the island the player is on: the islands stand apart out at sea.
    const glm::vec3 centre = CatManager::IslandCentre() + glm::vec3(0, 2, 0);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 position = CatManager::GetRandomPosition(centre, CatManager::SpawnRange);
        // The cat lends only its colour here, so any live cat will do, not just a candidate.
        // Without cats the ball keeps the template's colours.
        Make(position, Draw(LiveCats()), static_cast<float>(DESTROY_TIME));
    }
}

int HairBallManager::OfflineHairBallCount(float offlineTime) const {
    // Changes the list from a const method, but drops only references to destroyed balls, which
    // would otherwise take up room.
    std::erase_if(const_cast<HairBallManager*>(this)->currentHairBalls,
                  [](const Ref<GameObject>& go) { return !go; });
    const float room = static_cast<float>(maxHairBallCount() - static_cast<int>(currentHairBalls.size()));
    // The smaller of earned balls and free room, rounded down. With a create delay of 60, an
    // offlineTime of 200 earns 3.33: room for 5 gives 3, room for 2 gives 2.
    const float count = std::floor(std::min(offlineTime / HairBallCreateDelay(), room));
    // Room turns negative when the cap has dropped below the number of live balls; the answer is
    // then 0.
    return count > 0 ? static_cast<int>(count) : 0;
}

void HairBallManager::MakeOfflineHairBall(float offlineTime) {
    // Called first because it also sweeps the list, so the available count logged below leaves out
    // destroyed balls.
    const int count = OfflineHairBallCount(offlineTime);
    const int residents =
        CatManager::HasInstance() ? static_cast<int>(CatManager::Instance()->ResidentCats().size()) : 0;
    Log::Warning(Format("cats.Count: {0}, availableCount: {1}, offlineTime: {2}", residents,
                        maxHairBallCount() - static_cast<int>(currentHairBalls.size()), offlineTime));
    Log::Warning(Format("MakeOfflineHairBall: {0}", count));
    MakeHairBall(count);
}

void HairBallManager::Remove(GameObject* hairBall) {
    auto it = std::find_if(currentHairBalls.begin(), currentHairBalls.end(),
                           [hairBall](const Ref<GameObject>& go) { return go.get() == hairBall; });
    if (it == currentHairBalls.end()) {
        Log::Warning("hairBall not exist!");
        return;
    }
    currentHairBalls.erase(it);
}

void HairBallManager::DestroyAll() {
    // Works on a copy with the list already cleared, because a destroyed ball calls Remove, which
    // would otherwise erase from the list during the loop.
    const auto balls = currentHairBalls;
    currentHairBalls.clear();
    for (const auto& go : balls)
        if (go) Destroy(go.get());
}

// ---- the template ----------------------------------------------------------------------------------

namespace {

GameObject* BuildHairBall() {
    BuildScope scope;
    GameObject* root = GameObject::Create("hairBall");
    root->set_layer(WorldLayers::Interactable);
    ModelBuilder kit;
    // The centre is as high as the radius, so the ball rests on the root's origin.
    kit.AddSphere({0, 0.22f, 0}, 0.22f, 8, 12, {0.97f, 0.95f, 0.92f, 1});
    kit.AddSphere({0.12f, 0.3f, 0.08f}, 0.09f, 5, 8, {0.93f, 0.9f, 0.86f, 1});
    GameObject* body = models::AddPart(root->transform(), "body", kit);
    auto* hair = GameObject::Create("hairParticle", root->transform())->AddComponent<ParticleSystem>();
    hair->transform()->set_localPosition({0, 0.22f, 0});
    hair->loop = true;
    hair->shape = EmitShape::Sphere;
    hair->rateOverTime = 6;
    hair->startLifetime = {0.8f, 1.4f};
    hair->startSpeed = {0.1f, 0.3f};
    hair->startSize = {0.04f, 0.08f};
    // Well above what is needed: 6 a second living at most 1.4 seconds makes about 8 at a time.
    hair->maxParticles = 24;
    auto* collider = root->AddComponent<SphereCollider>();
    collider->set_center({0, 0.22f, 0});
    // Wider than the visible body of 0.22, which gives taps a margin of 0.08 around it.
    collider->set_radius(0.3f);
    root->AddComponent<Rigidbody>();
    auto* ball = root->AddComponent<HairBall>();
    ball->meshRenderer = Ref<MeshRenderer>(body->GetComponent<MeshRenderer>());
    ball->hairParticle = Ref<ParticleSystem>(hair);
    return root;
}

}  // namespace

void HairBallManager::RegisterTemplates() {
    const std::string path = TemplatePath();
    // A template already present under the path is kept, so the built-in ball serves only where
    // there is none.
    if (!Resources::Exists(path)) Resources::RegisterTemplate(path, BuildHairBall);
}
