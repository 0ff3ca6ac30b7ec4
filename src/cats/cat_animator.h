#pragma once
// The one way to animate a cat. A caller asks for a CatAnimState and may wait for `aniFinished`;
// the animator turns the request into timed cross-fades: a stance transition when the stance
// changes, then one state, or the start, loop and end phases of a three-phase state, with loop
// counts from the idle table. Each wait ends 0.25 s before its clip, so the next request blends in.
// It also keeps the controller's locomotion parameters up to date, blinks the eyes while the cat
// waits or walks, and hangs props on bones (facility props and resource-search results).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "cats/animation_state.h"
#include "foundation/game_enums.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class Animator;
class AnimationClip;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

class CatAnimator : public engine::Component {
public:
    static constexpr float StandardBlend = 0.25f;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    std::vector<std::shared_ptr<engine::AnimationClip>> clipData;
    bool aniFinished = false;
    std::vector<engine::Ref<engine::GameObject>> facilityObjects;
    std::vector<engine::Ref<engine::GameObject>> resourceObjects;
    engine::RoutineHandle co;
    engine::RoutineHandle eyeBlinkCo;
    AnimationState currentState;
    float blendDuration = StandardBlend;
    glm::vec3 locomotionVector{0.0f};

    // Takes the model's animator (giving it the cats' controller when it has none), the agent of
    // this object, and the controller's clips.
    void Init(engine::Animator* modelAnimator);

    // The ordinary request: a stance transition unless `withoutTransition`, then the state alone
    // (or its three phases when its name holds "start" and `forceSingeAni` is off). `forceLoopTime`
    // above 0 replaces every loop count; `loop` is the count of a single state without an idle row.
    void StartAni(CatAnimState state, bool forceSingeAni = false, bool withoutTransition = false,
                  float forceLoopTime = -1, int loop = 1);
    // Straight to the state over `blendTime`: no transition, no phases, no idle row, and neither
    // `currentState` nor the blink changes.
    void StartPoseAni(CatAnimState state, int loop = 1, float blendTime = StandardBlend);

    // Seconds of the clip the named state plays (transitions sharing the opposite direction's clip,
    // "_reverse" states their forward clip); -1, logged, when there is none.
    float GetAnimationLength(const std::string& clipName) const;
    // The same, never below 0: what tweens and timers that follow a clip take as their duration.
    float GetAnimationDuration(const std::string& clipName) const;

    // After `preDelay` seconds, hangs one prop per key (the prop table's rows) on its bone.
    void AttachObject(std::vector<std::string> keys, float preDelay = 0);
    // After `preDelay` seconds, removes every facility prop.
    void DetachObject(float preDelay = 0);
    engine::Routine DetachObjectRoutine(float preDelay);
    // Hangs a resource-search prop at once, on `layerMask` (its children too).
    void AttachResource(const std::string& resourceKey, int layerMask);
    void DetachResource();

    int ExecutionOrder() const override { return 0; }
    void Update() override;

private:
    engine::Routine Sequence(CatAnimState state, bool forceSingeAni, bool withoutTransition,
                             float forceLoopTime, int loop);
    engine::Routine PoseRoutine(CatAnimState state, int loop, float blendTime);
    engine::Routine EyeBlink();
    engine::Routine AttachRoutine(std::vector<std::string> keys, float preDelay);
    // Cross-fades to `name` and answers the seconds to wait.
    float CrossFade(const std::string& name, bool single, float forceTime, int loop);
    engine::GameObject* Attach(const std::string& key);
    engine::Transform* BoneFor(const std::string& boneName) const;
    void StopSequence();

    std::unordered_map<std::string, float> lengths_;
};

// Starts its object's looping animation at a random point, so copies of one scene animation run
// out of step.
class AniRandomStarter : public engine::Component {
public:
    float skip_min = 0;
    float skip_max = 1;
    engine::Ref<engine::Animator> animator;

    void Start() override;
};

// Carried by objects that fall with the scene's gravity; it holds nothing and does nothing.
class GravityController : public engine::Component {};
