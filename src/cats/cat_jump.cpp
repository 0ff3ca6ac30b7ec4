/*
 * Carries a cat over an off-mesh link by tweening its transform while the agent waits at speed 0.
 * Update notices the link, stores its ends and the kind of jump, and starts the Jump routine,
 * which turns the cat, leaps, completes the link and goes back to walking. `isJumping` is the
 * shared lock: it is set before the routine starts and cleared by the routine's end or by
 * CancelJump. Whichever of the two ends the jump must also restore the agent's speed and the
 * animator's.
 */
#include "cats/cat_jump.h"

#include "cats/cat_animator.h"
#include "foundation/content_reader.h"
#include "foundation/enums.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"

using namespace engine;

namespace {

const std::string JumpDataPath = "data/jump_data.json";

// Fields are read one by one: a missing or non-numeric one keeps its default, so an entry with
// just a duration of 0.4 still has a preDelay of 1. The ease is not read from the file.
void ReadJump(const ContentJson& json, const char* name, CatJumpData& out) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_object()) {
        Log::Error(std::string("[JumpData] ") + JumpDataPath + " has no '" + name +
                   "'; its defaults are used");
        return;
    }
    for (const auto& [field, target] : {std::pair<const char*, float*>{"preDelay", &out.preDelay},
                                        {"duration", &out.duration},
                                        {"postDelay", &out.postDelay}}) {
        const auto value = it->find(field);
        if (value != it->end() && value->is_number()) *target = value->get<float>();
    }
}

}  // namespace

// The result is never null: a file that cannot be used gives an object with default timings.
std::shared_ptr<JumpData> JumpData::LoadStored() {
    auto data = std::make_shared<JumpData>();
    const auto text = Resources::LoadText(JumpDataPath);
    const auto json = text ? ParseContentJson(*text, JumpDataPath) : std::nullopt;
    if (!json || !json->is_object()) {
        Log::Error("[JumpData] " + JumpDataPath + " is missing or no object; the jumps keep their defaults");
        return data;
    }
    ReadJump(*json, "jumpForwardData", data->jumpForwardData);
    ReadJump(*json, "jumpUpData", data->jumpUpData);
    ReadJump(*json, "jumpDownData", data->jumpDownData);
    return data;
}

void CatJump::Awake() {
    agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
    // Taken once, before a jump can set the speed to 0; both ways of ending a jump restore this
    // value.
    defaultSpeed = agent ? agent->speed() : 0;
    agentRadius = agent ? agent->radius() : 0.5f;
    Init();
}

void CatJump::Init() {
    animator = Ref<CatAnimator>(GetComponent<CatAnimator>());
}

CatAnimState CatJump::JumpTypeOf(glm::vec3 direction, float threshold) {
    // Height alone decides, however wide the gap: with a threshold of 1.5, a rise of 1.6 is a jump
    // up and 1.5 is still forward.
    if (direction.y > threshold) return CatAnimState::stand_jump_up;
    if (direction.y < -threshold) return CatAnimState::stand_jump_down;
    return CatAnimState::stand_jump_forward;
}

void CatJump::Update() {
    if (!agent || !agent->isOnOffMeshLink() || isJumping) return;
    // A link the agent has not stopped at (no ends known) is not jumped: a leap to nowhere would
    // throw the cat to the world's origin.
    const engine::OffMeshLinkData link = agent->currentOffMeshLinkData();
    if (!link.valid) return;
    // The agent remains on the link during the turn and the leap, so without this flag each
    // further Update would start another jump.
    isJumping = true;
    linkData = link;
    linkDirection = linkData.endPos - linkData.startPos;
    jumpType = JumpTypeOf(linkDirection, jumpThresholdHeight);
    const float stateLength = animator ? animator->GetAnimationLength(Enums::Name(jumpType)) : 0;
    StartRoutine(Jump(jumpType, stateLength));
}

void CatJump::CancelJump() {
    if (!isJumping) return;
    // The routine goes first and the tweens second: stopping just the routine would leave a
    // running move to carry the cat on to the link's end.
    StopAllRoutines();
    DOKill(transform());
    isJumping = false;
    if (animator && animator->animator) animator->animator->speed = 1;
    if (!agent) return;
    agent->set_speed(defaultSpeed);
    // Off the link: the agent stands at the mesh point nearest to where the cat came down.
    if (agent->isActiveAndEnabled() && !agent->Warp(transform()->position()))
        Log::Warning("CatJump: " + gameObject()->name() + " was stopped off the mesh in mid-leap");
}

Routine CatJump::Jump(CatAnimState jumpKind, float stateLength) {
    if (animator) animator->StartAni(jumpKind, true, true);
    if (agent) agent->set_speed(0);
    const JumpData* settings = JumpData::Instance();
    const CatJumpData fallback;
    const CatJumpData& kind = !settings                                   ? fallback
                              : jumpKind == CatAnimState::stand_jump_down ? settings->jumpDownData
                              : jumpKind == CatAnimState::stand_jump_up   ? settings->jumpUpData
                                                                          : settings->jumpForwardData;
    // Copied into the component, so the waits below use the timings chosen at the start of this
    // jump.
    jumpData = kind;
    Transform* t = transform();
    // The far end at the cat's present height, so the first turn is level even when the link
    // climbs or drops.
    const glm::vec3 look(linkData.endPos.x, t->position().y, linkData.endPos.z);
    DOLookAt(t, look, jumpData.preDelay);
    if (jumpKind == CatAnimState::stand_jump_down) {
        // The step to the edge ignores height. For a direction of (3, -1.6, 0) and a radius of 0.5
        // the cat moves to 0.55 past the link's start along x. The length check keeps a purely
        // vertical link from normalizing a zero vector.
        glm::vec3 flat(linkDirection.x, 0, linkDirection.z);
        if (glm::length(flat) > 1e-6f) flat = glm::normalize(flat);
        DOMove(t, linkData.startPos + flat * agentRadius * 1.1f, jumpData.preDelay);
    }
    co_await WaitForSeconds{jumpData.preDelay};
    // A clip the animator cannot find has a negative length: the leap then takes no time.
    const float leap = std::max(0.0f, stateLength * jumpData.duration);
    DOMove(t, linkData.endPos, leap).SetEase(jumpData.jumpEase);
    DOLookAt(t, look, leap);
    co_await WaitForSeconds{leap};
    if (agent) {
        agent->set_speed(defaultSpeed);
        agent->CompleteOffMeshLink();
    }
    // The agent is already released here, but `isJumping` holds back a next jump until the delay
    // has passed.
    co_await WaitForSeconds{jumpData.postDelay};
    isJumping = false;
    if (animator && animator->animator) animator->animator->speed = 1;
    if (animator) animator->StartAni(CatAnimState::stand_walk);
}
