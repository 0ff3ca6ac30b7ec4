#pragma once
// A cat's jumps across the island's off-mesh links (steps and gaps between pieces of the navigation
// mesh): the agent never crosses a link by itself, so when it stands on one the cat turns to the far
// end, leaps there with the jump animation and hands the cat back to the agent. A jump is a routine
// of this component, so stopping the behaviour's routines never stops a cat in mid-air.
#include <memory>

#include <glm/glm.hpp>

#include "foundation/cat_anim_state.h"
#include "foundation/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh_agent.h"

class CatAnimator;

// The timing of one kind of jump.
struct CatJumpData {
    float preDelay = 1;
    float duration = 1;
    float postDelay = 0;
    engine::Ease jumpEase = engine::Ease::OutQuart;
};

// The jump settings (content/data/jump_data.json).
class JumpData : public ScriptableSingleton<JumpData> {
public:
    CatJumpData jumpForwardData;
    CatJumpData jumpUpData;
    CatJumpData jumpDownData;
    static std::shared_ptr<JumpData> LoadStored();
};

class CatJump : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<CatAnimator> animator;
    bool isJumping = false;
    float jumpThresholdHeight = 1.5f;
    CatJumpData jumpData;
    engine::OffMeshLinkData linkData;
    glm::vec3 linkDirection{0.0f};
    CatAnimState jumpType = CatAnimState::stand_jump_forward;
    float defaultSpeed = 0;
    float agentRadius = 0.5f;

    void Init();
    // Up or down beyond the threshold (strictly), else forward.
    static CatAnimState JumpTypeOf(glm::vec3 linkDirection, float threshold);
    engine::Routine Jump(CatAnimState jumpKind, float stateLength);
    // A takeover's end of a jump: the leap's tweens and routine stop, the cat stays where it is and
    // stands on the mesh again at the agent's first speed, and no walk is started.
    void CancelJump();

    void Awake() override;
    void Update() override;
};
