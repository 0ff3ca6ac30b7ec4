#pragma once
// One live cat in the world: binds a cat record to the object made from the cat template and wires
// its parts (behaviour, animator, world UI, speech, voice, effects, model). It is the cat's tap
// target, counts a visitor's time, starts the arrival, departure and invite routines, and turns
// experience and grade changes into effects. A display copy (a cat shown in a window or an event)
// shows the record without touching it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "records/cat_data.h"
#include "world/input_behaviour.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

class Boat;
class CatAI;
class CatAnimator;
class CatAttachUI;
class CatFx;
class CatSound;
class CatTalk;
class Facility;

// Where the model goes in the cat template, and the model once made.
class CatRenderer : public engine::Component {
public:
    engine::Ref<engine::Transform> placeholder;
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<engine::Animator> animator;

    // Makes the kind's skin where the placeholder stood ("Models/Cat/<kind>" by the skins of the
    // game data; a kind without one gets the first skin, logged) and removes the placeholder.
    void Init(const std::string& key);
    // The skin template of a kind: the first of the game data's skins named like the key, else
    // the first skin (logged), else the model kit's cat of that kind.
    static std::string SkinFor(const std::string& key);
};

class Cat : public InputBehaviour {
public:
    static constexpr int Priority = 1;
    inline static const std::string SpineBoneName = "Bip001 Spine2";

    engine::Ref<CatAI> ai;
    engine::Ref<CatAttachUI> ui;
    engine::Ref<CatTalk> catTalk;
    engine::Ref<CatFx> catFx;
    engine::Ref<CatRenderer> catRenderer;
    engine::Ref<CatAnimator> animator;
    std::shared_ptr<CatData> data;
    std::function<void(Cat*)> onLeft;
    std::vector<engine::Ref<engine::Transform>> pairAnimationOffsets;
    engine::Ref<engine::GameObject> capsuleCollider;
    engine::Ref<CatSound> catSound;
    engine::Ref<engine::AudioSource> audioSource_cat;
    engine::Ref<engine::AudioSource> audioSource_local;
    float time = 0;
    bool fallowBone = false;
    // A copy shown in a window or an event: it never counts the visit, never takes the record's
    // level-up callback and never resets its counters.
    bool isDisplayCopy = false;

    // Binds the record and sets up every part: the visit time and counters, the model, the
    // animator, speech, voice, the behaviour (when asked), the level-up effect, costumes and effects.
    void Initialize(std::shared_ptr<CatData> catData, bool startThinkAfterSpawn);
    // The same for a display copy: the model, animator, speech, voice, costumes and effects, and the
    // record left as it is.
    void InitializeDisplayCopy(std::shared_ptr<CatData> catData);

    // False while the cat's action is a free one.
    bool IsBusy() const;
    bool CanMakeHairball() const;
    void OnClick();
    void AddXp(int xp);
    void OnExitFacility(Facility* facility);
    void SpawnDrop();
    void EnterIsland(Boat* boat, CatType type, const std::string* rewardStr);
    // The departure of a guest by the last parked boat; false (nothing started) for a cat that is
    // not a guest, or when no boat is parked.
    bool ExitIsland();
    void Left();
    // The invite ceremony, taking the cat off a boat (which then sinks) or a facility first.
    void StartInviteEvent();
    void GradeUp();
    void PlayLevelUpfx();
    void OnInvitable();
    void SetInviteIcon();
    void ShowCatEmoticon(bool show);
    // Switches the model's tilt to the ground.
    void SetSlopeCheck(bool value);
    void DisplayRequestInteraction(bool show);
    // The camera's follow target: the model's "Bip001 Spine2" (tagged "Cat"), else the cat itself.
    engine::GameObject* Find_Spine2_Bone();
    void RenderResourceResult(DecoResource resource, SearchResult result);
    void RemoveResource();

    void Awake() override;
    void Update() override;

private:
    void SetUpParts(const std::shared_ptr<CatData>& catData);
    void TakeOffBoat();
};

// Animation-state behaviours of the cats' controller: hang props on the cat while a state plays and
// take them off again. Both act only in the island scene ("main").
class AttachMeshBehaviour : public engine::StateMachineBehaviour {
public:
    std::vector<std::string> attachedMeshKeyList;
    float preDelay = 0;
    engine::Ref<CatAnimator> cat;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

class DetachMeshBehaviour : public engine::StateMachineBehaviour {
public:
    float preDelay = 0;
    bool destroyOnExit = false;
    engine::Ref<CatAnimator> cat;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

// The cat template "Cat/cat": the cat's object with its parts, a capsule tap target on "Focus", the
// pair offsets and the skin placeholder. Registered with the cats' links.
engine::GameObject* BuildCatTemplate();
// Registers the cat templates (the cat, its skins and props, the world drop). Part of InstallGame;
// the cats tool scene and the cat tests call it too.
void InstallCatLinks();
// The bone a followed cat is tracked by: the spine of a cat that follows its bone, else nothing
// (the camera then follows the cat's root). The cat roster's answer (game/ installs it).
engine::Transform* CatSpineBone(engine::Transform* target);
