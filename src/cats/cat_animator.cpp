#include "cats/cat_animator.h"

#include <algorithm>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "world/environment_components.h"
#include "models/models.h"

using namespace engine;

namespace {

// The name of the reference cat model: a prop row naming it hangs on the model's root.
std::string ReferenceCatName() {
    const GameData* data = GameData::Instance();
    if (!data) return "equipRefCat";
    const std::string& path = data->equipRefCatPrefab;
    // Keeps what follows the last slash: "a/b/cat" gives "cat", and a path without a slash is used
    // whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Depth first, the parent before its children, so the first exact match in child order wins. `t`
// must not be null; null comes back when no name matches.
Transform* FindInHierarchy(Transform* t, const std::string& name) {
    if (t->gameObject()->name() == name) return t;
    for (Transform* child : t->children())
        if (Transform* found = FindInHierarchy(child, name)) return found;
    return nullptr;
}

}  // namespace

void CatAnimator::Init(Animator* modelAnimator) {
    animator = Ref<Animator>(modelAnimator);
    if (modelAnimator && !modelAnimator->runtimeAnimatorController())
        modelAnimator->set_runtimeAnimatorController(models::CatAnimatorController());
    navMeshAgent = Ref<NavMeshAgent>(gameObject()->GetComponent<NavMeshAgent>());
    // Cleared because emplace keeps an entry that is already there: after a second Init with
    // another model, the old lengths would win.
    clipData.clear();
    lengths_.clear();
    if (modelAnimator && modelAnimator->runtimeAnimatorController()) {
        clipData = modelAnimator->runtimeAnimatorController()->animationClips();
        for (const auto& clip : clipData)
            if (clip) lengths_.emplace(clip->name, clip->length);  // the first clip of a name counts
    }
}

// Leaves `aniFinished` as it is. The stopped routine never gets to set it, so a caller waiting on
// a replaced request sees the flag only when the newer one ends.
void CatAnimator::StopSequence() {
    if (co) StopRoutine(co);
    co = {};
}

// The old routine is stopped before `co` is overwritten, or its later phases would still
// cross-fade over the new ones. The new routine runs up to its first wait inside this call, so its
// blend has begun on return.
void CatAnimator::StartAni(CatAnimState state, bool forceSingeAni, bool withoutTransition,
                           float forceLoopTime, int loop) {
    aniFinished = false;
    StopSequence();
    co = StartRoutine(Sequence(state, forceSingeAni, withoutTransition, forceLoopTime, loop));
}

void CatAnimator::StartPoseAni(CatAnimState state, int loop, float blendTime) {
    aniFinished = false;
    StopSequence();
    co = StartRoutine(PoseRoutine(state, loop, blendTime));
}

Routine CatAnimator::Sequence(CatAnimState state, bool forceSingeAni, bool withoutTransition,
                              float forceLoopTime, int loop) {
    const AnimationState next(CatAnimStateName(state));
    if (!currentState.name.empty() && !currentState.IsStanceEqual(next) && !withoutTransition) {
        // From sit_idle_wait to stand_walk this gives "trans_sit-stand".
        const std::string transition =
            "trans_" + Enums::Name(currentState.stance) + "-" + Enums::Name(next.stance);
        co_await WaitForSeconds{CrossFade(transition, false, -1, 1)};
    }
    // Set only after the transition has been waited out: a request that interrupts the transition
    // still compares against the old stance.
    currentState = next;
    // Stopped on every request, even for the same state, so two blink routines never run side by
    // side.
    if (eyeBlinkCo) StopRoutine(eyeBlinkCo);
    eyeBlinkCo = {};
    if (state == CatAnimState::sit_idle_wait || state == CatAnimState::stand_walk)
        eyeBlinkCo = StartRoutine(EyeBlink());
    if (next.name.find("start") == std::string::npos || forceSingeAni) {
        co_await WaitForSeconds{CrossFade(next.name, forceSingeAni, forceLoopTime, loop)};
    } else {
        // Only the loop phase takes the forced time. With a start of 1 s, a forced loop of 3 s, an
        // end of 1.5 s and no idle rows, the waits are 0.75 + 2.75 + 1.25 = 4.75 s.
        co_await WaitForSeconds{CrossFade(next.name, false, -1, 1)};
        co_await WaitForSeconds{CrossFade(PhaseName(next.name, "loop"), false, forceLoopTime, 1)};
        co_await WaitForSeconds{CrossFade(PhaseName(next.name, "end"), false, -1, 1)};
    }
    aniFinished = true;
    co = {};
}

Routine CatAnimator::PoseRoutine(CatAnimState state, int loop, float blendTime) {
    aniFinished = false;
    const std::string name = CatAnimStateName(state);
    if (animator) animator->CrossFadeInFixedTime(name, blendTime);
    // The standard blend is taken off whatever the pose's own blend.
    co_await WaitForSeconds{GetAnimationDuration(name) * static_cast<float>(loop) - StandardBlend};
    aniFinished = true;
    co = {};
}

// A forced time comes first, then an idle row's random count, then the caller's `loop`; `single`
// skips the row. A 2 s clip drawn three times waits 3 * 2 - 0.25 = 5.75 s.
float CatAnimator::CrossFade(const std::string& name, bool single, float forceTime, int loop) {
    if (animator) animator->CrossFadeInFixedTime(name, blendDuration);
    const float len = GetAnimationLength(name);
    if (forceTime > 0) return forceTime - StandardBlend;
    if (!single)
        if (const CatIdleAnimationData* row = CatIdleAnimationData::Find(name))
            loop = Random::Range(row->loopMin, row->loopMax + 1);
    // A state without a clip moves on at the next frame.
    return std::max(0.0f, len) * static_cast<float>(loop) - StandardBlend;
}

// Has no end of its own and runs until Sequence stops it through `eyeBlinkCo`.
Routine CatAnimator::EyeBlink() {
    float t = Random::Range(1.0f, 5.0f);
    for (;;) {
        t -= Time::deltaTime();
        if (t < 0) {
            if (animator) animator->SetTrigger("blink");
            t = Random::Range(1.0f, 5.0f);
        }
        co_await NextFrame{};
    }
}

float CatAnimator::GetAnimationLength(const std::string& clipName) const {
    std::string name = clipName;
    if (name == "trans_stand-lie")
        name = "trans_lie-stand";
    else if (name == "trans_lie-sit")
        name = "trans_sit-lie";
    else if (name == "trans_sit-stand")
        name = "trans_stand-sit";
    const size_t reverse = name.find("_reverse");
    // 8 is the length of "_reverse".
    if (reverse != std::string::npos) name.erase(reverse, 8);
    const auto it = lengths_.find(name);
    if (it != lengths_.end()) return it->second;
    Log::Error("no matching AnimationClip : " + name);
    return -1;
}

float CatAnimator::GetAnimationDuration(const std::string& clipName) const {
    return std::max(0.0f, GetAnimationLength(clipName));
}

void CatAnimator::Update() {
    if (!navMeshAgent) {
        Log::Error("navMeshAgent is null");
        return;
    }
    if (!animator) {
        Log::Error("animator is null");
        return;
    }
    // The two parameters' names are made once, not twice a frame for every cat.
    static const std::string velocity = "Velocity", rotation = "Rotation";
    animator->SetFloat(velocity, glm::length(navMeshAgent->velocity()));
    animator->SetFloat(rotation, locomotionVector.x);
}

// ---- props --------------------------------------------------------------------------------------

Transform* CatAnimator::BoneFor(const std::string& boneName) const {
    Transform* self = const_cast<CatAnimator*>(this)->transform();
    if (boneName == ReferenceCatName()) return self;
    return FindInHierarchy(self, boneName);
}

// Answers null, with nothing created, when the row, the bone or the prefab is missing.
GameObject* CatAnimator::Attach(const std::string& key) {
    const AttachedMeshData* row = AttachedMeshData::Get(key);
    if (!row) return nullptr;
    Transform* bone = BoneFor(row->targetTransformName);
    if (!bone) {
        Log::Error("Can't find attached bone. :" + row->targetTransformName + ", " + key);
        return nullptr;
    }
    const Prefab prop = Resources::Load(row->targetTemplate);
    if (!prop) return nullptr;
    GameObject* go = Instantiate(prop, bone);
    if (!go) return nullptr;
    go->transform()->set_localPosition(row->targetPosition);
    go->transform()->set_localRotation(row->targetRotation);
    go->transform()->set_localScale(row->targetScale);
    return go;
}

// The keys are taken by value because the routine outlives this call. Its handle is not kept, so a
// new animation request does not cancel a pending attachment.
void CatAnimator::AttachObject(std::vector<std::string> keys, float preDelay) {
    StartRoutine(AttachRoutine(std::move(keys), preDelay));
}

Routine CatAnimator::AttachRoutine(std::vector<std::string> keys, float preDelay) {
    co_await WaitForSeconds{preDelay};
    for (const std::string& key : keys)
        if (GameObject* go = Attach(key)) facilityObjects.emplace_back(go);
}

void CatAnimator::DetachObject(float preDelay) {
    StartRoutine(DetachObjectRoutine(preDelay));
}

Routine CatAnimator::DetachObjectRoutine(float preDelay) {
    co_await WaitForSeconds{preDelay};
    for (const auto& go : facilityObjects)
        if (go) Destroy(go.get());
    facilityObjects.clear();
}

// `layerMask` is a layer's index, as NameToLayer gives it, and not a bit mask.
void CatAnimator::AttachResource(const std::string& resourceKey, int layerMask) {
    GameObject* go = Attach(resourceKey);
    if (!go) return;
    // The whole prop, so a camera that shows only that layer (a window's cat) shows all of it.
    LayerUtil::SetLayerRecursively(go, layerMask);
    resourceObjects.emplace_back(go);
}

void CatAnimator::DetachResource() {
    for (const auto& go : resourceObjects)
        if (go) Destroy(go.get());
    resourceObjects.clear();
}

// Replays the state that layer 0 is already in, from a point drawn between `skip_min` and
// `skip_max`. Without an animator or a named state nothing is played.
void AniRandomStarter::Start() {
    animator = Ref<Animator>(gameObject()->GetComponent<Animator>());
    const float at = Random::Range(skip_min, skip_max);
    if (!animator) return;
    const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    if (!state.name.empty()) animator->Play(state.name, 0, at);
}
