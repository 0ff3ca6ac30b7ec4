#pragma once
// CatInteraction: a live cat's petting state and its reactions to the player's care. A tap on the
// focused cat while its detail window is open begins an interaction (the cat looks up and waits);
// the next tap lets the player rub it or makes it refuse. A full rub gauge pays the reward box
// "interaction_rub" and starts a 180 s rub cool-down; the fourth refusal in a row makes the cat
// jump, run away and sulk for 300 s. A treat given in the detail window makes the cat eat; while the
// costume window is open the cat waits and fidgets; a pose chosen in the window is played.
//
// The component writes the open detail window's petting parts (gauge, rub area, hands, state text);
// it looks the window up every time and does no window work (and ends a rub) when none is open.
// Nothing here is saved: a fresh cat object starts afresh.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/cat_anim_state.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class Material;
class NavMeshAgent;
class ParticleSystem;
struct Texture;
}  // namespace engine

class Cat;
class CatAI;
class CatAnimator;
class CatInfoPopup;

// The hair of a rub takes the cat's colours: the body texture goes into `material`'s "_body_Tex"
// and the particles' two start colours are its first two texels (body, then markings).
class CatHairParticle : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particle;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture> bodyTexture;
    void SetBodyTexture(std::shared_ptr<engine::Texture> texture);
};

class CatInteraction : public engine::Component {
public:
    enum class InteractionState : int {
        none = 0,
        start = 1,
        rub = 2,
        refuse = 3,
        sulkCoolTime = 4,
        costume = 5,
        pose = 6
    };
    enum class ChuruState : int { none = 0, churu_eating = 1, churu_waiting = 2 };

    inline static const std::string HairParticleTemplate = "Models/Effect/catHair";
    inline static const std::string LoveParticleTemplate = "Models/Effect/catLove";
    // A rub point's reach from the pointer ray.
    static constexpr float RubRayLength = 30;
    static constexpr float TapSpacing = 1;
    static constexpr float RefuseChance = 0.4f;
    static constexpr float EffectStep = 1.0f / 15.0f;

    bool isRubCoolTime = false;
    std::vector<engine::Ref<engine::GameObject>> catInteractionCollision;
    std::string hairParticlePrefab = HairParticleTemplate;
    std::string loveParticlePrefab = LoveParticleTemplate;
    float remainCoolTime = 0;
    float rubCoolTime = 180;
    float sulkCoolTime = 300;
    int interaction_refuse_num = 0;
    float lastTouchedTime = -1000;
    float rubGauge = 0;
    float rubFullfillSpeed = 0.2f;
    engine::RoutineHandle coolTimer;
    engine::RoutineHandle Interaction_start, Interaction_refuse, Interaction_rub, Interaction_sulk,
        Interaction_costume, interaction_pose, churu_waiting;
    engine::Ref<CatAI> ai;
    engine::Ref<CatAnimator> animator;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    InteractionState interActionState = InteractionState::none;
    ChuruState churuState = ChuruState::none;
    std::array<CatAnimState, 3> randomCostumeAni{CatAnimState::sit_idle_wait, CatAnimState::sit_idle_yawn,
                                                 CatAnimState::sit_idle_lookaround};
    int CatInteracitonMask = 0;
    // The rub point of the running rub, and the particles it made (gone when it ends).
    int rubPointIndex = 0;
    engine::Ref<engine::GameObject> hairParticle;
    engine::Ref<engine::GameObject> loveParticle;

    // Keeps the behaviour, its animator and agent; the rub points' layer mask; hides every rub point.
    void Init(CatAI* catAI);
    void TryInteraction();
    void OnCancelInteraction();
    void TryGiveChuruAction();
    void StartCostumeInteraction();
    void StartPoseInteraction(CatAnimState pose);
    // The running pose routine (empty when none runs).
    engine::RoutineHandle PoseRoutine() const { return interaction_pose; }
    bool IsInteractionRunning() const { return interActionState != InteractionState::none; }
    // Neither refusing nor sulking, and the rub cool-down is over.
    bool IsReady() const {
        return !isRubCoolTime && interActionState != InteractionState::refuse &&
               interActionState != InteractionState::sulkCoolTime;
    }

    // The cat's body texture: the first skinned mesh under its renderer's target, its "_MainTex".
    // Nothing (logged) without a renderer or a skinned mesh.
    static std::shared_ptr<engine::Texture> GetTextureFromCat(Cat* cat);
    // Puts the cat's body texture into the hair particle's material ("tex is null!" without one).
    static void SetTexture(CatHairParticle* hair, Cat* cat);
    // The cat's skinned mesh gets its own material carrying the kind's body texture (content/data/
    // cat_looks.json) as "_MainTex"; the model is still drawn in its own colours.
    static void GiveBodyTexture(Cat* cat);
    // The pixels of a kind's body texture: 2x2 texels, body, marking, belly, ear.
    static std::shared_ptr<engine::Texture> BodyTextureOf(const std::string& kind);

    // One rub frame's growth for a movement: |movement| x rubFullfillSpeed.
    float RubGrowth(glm::vec2 movement) const;
    // The movement a rub frame counts: on a touch device the touch's change times dt twice, else
    // the pointer axes times dt.
    static glm::vec2 RubMovement(bool touchDevice, glm::vec2 touchDelta, glm::vec2 axes, float dt);

    void Awake() override;
    void Start() override;

private:
    Cat* OwnerCat() const;
    CatInfoPopup* Window() const;
    void HandleTap(bool fromStart);
    void ShowStateText(const std::string& key);
    void InteractionUIAndCamera(bool show);
    void StopRoutineOf(engine::RoutineHandle& handle);
    void StopMoving();
    void Stop(bool force);
    void ThinkAgain();
    void RestartCoolTimer(float resetTime);
    void HideRubUI(bool resetDescription);
    void DestroyRubParticles();
    void ChooseAfterStart();
    void Churu_start();
    void Churu_end();
    void RubFrame(bool& rubbing, float& effectGauge);
    void RubMiss(bool& rubbing);
    void CompleteRubReward();
    void StopInteractionRoutines();
    void StartRunAway();

    engine::Routine _Interaction_Start();
    engine::Routine _Interaction_Rub();
    engine::Routine _Interaction_Refuse();
    engine::Routine _Interaction_Sulk();
    engine::Routine _Interaction_RunAway();
    engine::Routine _Interaction_Costume();
    engine::Routine _Interaction_pose(CatAnimState pose);
    engine::Routine _CheckTime(float resetTime);
    engine::Routine _Churu_eating();
    engine::Routine _Churu_waiting();
    engine::Routine WaitAnimation();
    engine::Routine RefuseLast();
    engine::Routine RubComplete();
    bool initialised_ = false;
};

// The petting parts of the cat template: the component and its three rub points.
CatInteraction* AddCatInteraction(engine::GameObject* cat);
// The rub's hair and love particle templates (part of the cats' set-up).
void RegisterCatInteractionTemplates();
