/*
 * Drives a cat's animator through requests and stepped game time, then reads from the model's
 * animator which state is playing. Expected waits are worked out from the clip lengths less the
 * 0.25 s blend, and compared within one step because time moves in steps of `kDt`. Tests that
 * depend on loop counts put their own idle rows in place of the loaded ones. The remaining tests
 * check the numbers and names of the states, and whether the shipped rows, bones and clips fit
 * together.
 */
#include "cats/cat_animator.h"

#include <set>

#include <gtest/gtest.h>

#include "cats/animation_state.h"
#include "cats/cat_test_support.h"
#include "platform/anim/animator.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "world/environment_components.h"
#include "models/models.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The end of a wait is noticed up to one step late, which is why the timing checks allow `kDt`
// plus a little for rounding.
constexpr float kDt = 0.05f;

// Makes one cat for each test. The three pointers are borrowed from it: `anim` takes the requests,
// and `model` is the renderer's animator, where their effect is read.
class CatAnimatorTest : public CatTestBase {
protected:
    CatAnimatorTest() {
        cat = MakeCat("coco");
        anim = cat->animator.get();
        model = cat->catRenderer->animator.get();
    }
    // The state the model plays now, or the one it blends to.
    std::string Playing() const {
        // During a blend the state being entered is answered, so a request can be checked right
        // after the call, before any step.
        if (model->IsInTransition(0)) return model->GetNextAnimatorStateInfo(0).name;
        return model->GetCurrentAnimatorStateInfo(0).name;
    }
    // The 0.5 rounds to the nearest step: 0.15 / 0.05 may come out just under 3 and would
    // otherwise be cut to 2 steps.
    void Seconds(float s) { Step(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Fills both the list in the game data and the lookup table, since CrossFade finds its row
    // through the table.
    void SetIdleRows(std::vector<CatIdleAnimationData> rows) {
        GameData::Instance()->catIdleAnimations = rows;
        CatIdleAnimationData::InitTable(rows);
    }
    static CatIdleAnimationData Row(const std::string& key, int loopMin, int loopMax) {
        CatIdleAnimationData r;
        r.key = key;
        r.probability = 1;
        r.loopMin = loopMin;
        r.loopMax = loopMax;
        return r;
    }
    // Seconds until aniFinished after a request, stepped in kDt.
    float SecondsUntilFinished(float limit = 30) {
        // Answers 0 when the flag is already set. A request that never finishes comes back at
        // about `limit`, so the comparison fails instead of the loop running on.
        float t = 0;
        while (!anim->aniFinished && t < limit) {
            Step(1, kDt);
            t += kDt;
        }
        return t;
    }
    Cat* cat = nullptr;
    CatAnimator* anim = nullptr;
    engine::Animator* model = nullptr;
};

// The seven blocks add up to 25 + 51 + 13 + 5 + 26 + 15 + 4 = 139 values, and None makes 140. A
// new state therefore changes the total here as well as the count of its block.
TEST(CatAnimStateTest, SevenBlocksKeepTheirNumbersAndOrder) {
    EXPECT_EQ(std::size(EnumInfo<CatAnimState>::values), 140u);
    struct Block {
        CatAnimState first, last;
        int from, count;
    };
    const Block blocks[] = {
        {CatAnimState::stand_idle_lookaround, CatAnimState::stand_jump_up, 256, 25},
        {CatAnimState::facilityDummy, CatAnimState::sit_facility_catTree02_slide, 512, 51},
        {CatAnimState::actionDummy, CatAnimState::sit_twopair_punch_play02, 1024, 13},
        {CatAnimState::sit_event_happy, CatAnimState::sit_event_eatChuru_loop, 2048, 5},
        {CatAnimState::sit_pose_angry, CatAnimState::sit_pose_zoneOut_loop, 4096, 26},
        {CatAnimState::sit_interaction_ready, CatAnimState::sit_interaction_sulk_lookaround, 8192, 15},
        {CatAnimState::sit_decoaction_cherryBlossom_cushionSeat,
         CatAnimState::sit_decoaction_fall_rockingChair, 10000, 4},
    };
    for (const Block& b : blocks) {
        EXPECT_EQ(static_cast<int>(b.first), b.from);
        // Checks that a block has no gap at its end: the first one starts at 256 with 25 values,
        // so its last must be 280.
        EXPECT_EQ(static_cast<int>(b.last), b.from + b.count - 1);
    }
    EXPECT_EQ(static_cast<int>(CatAnimState::None), -1);
    // Values saved poses and the pair table already hold.
    EXPECT_EQ(static_cast<int>(CatAnimState::lie_idle_sleep_start), 270);
    EXPECT_EQ(static_cast<int>(CatAnimState::stand_twopair_play01), 1025);
    EXPECT_EQ(static_cast<int>(CatAnimState::sit_twopair02_play01_start), 1028);
    EXPECT_EQ(static_cast<int>(CatAnimState::sit_pose_salute), 4113);
    // Every value has a name of its own, so a name turns back into its value.
    std::set<std::string> names;
    for (const auto& [value, name] : EnumInfo<CatAnimState>::values) {
        // insert answers false in `second` for a name already seen, so a duplicate is reported by
        // name.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(Enums::Parse<CatAnimState>(name), value) << name;
    }
}

// The stance is found by searching the name, and lie is also what remains when neither "stand" nor
// "sit" occurs, as with the empty name.
TEST(CatAnimStateTest, StanceComesFromTheName) {
    const std::pair<const char*, Stance> cases[] = {
        {"stand_walk", Stance::stand},
        {"sit_idle_wait", Stance::sit},
        {"lie_idle_groom01", Stance::lie},
        {"None", Stance::lie},
        {"facilityDummy", Stance::lie},
        {"", Stance::lie},
        {"sit_stand_both", Stance::stand},  // "stand" is looked for first
        {"stand_facility_tube_ready_reverse", Stance::stand},
    };
    for (const auto& [name, stance] : cases) EXPECT_EQ(AnimationState(name).stance, stance) << name;
    const AnimationState empty;
    EXPECT_EQ(empty.stance, Stance::lie);
    EXPECT_EQ(empty.hash, 0);
    const AnimationState walk("stand_walk");
    EXPECT_EQ(walk.hash, engine::Animator::StringToHash("stand_walk"));
    EXPECT_EQ(walk.ToString(), "{stand_walk: " + std::to_string(walk.hash) + "}");
    EXPECT_EQ(PhaseName("sit_interaction_rub00_ready_start", "loop"), "sit_interaction_rub00_ready_loop");
    EXPECT_EQ(PhaseName("sit_interaction_rub00_ready_start", "end"), "sit_interaction_rub00_ready_end");
}

TEST_F(CatAnimatorTest, LengthsFollowSharedTransitionsAndReverseStates) {
    EXPECT_FLOAT_EQ(anim->GetAnimationLength("trans_sit-stand"), anim->GetAnimationLength("trans_stand-sit"));
    EXPECT_FLOAT_EQ(anim->GetAnimationLength("trans_lie-sit"), anim->GetAnimationLength("trans_sit-lie"));
    EXPECT_FLOAT_EQ(anim->GetAnimationLength("trans_stand-lie"), anim->GetAnimationLength("trans_lie-stand"));
    EXPECT_FLOAT_EQ(anim->GetAnimationLength("stand_facility_tube_start_reverse"),
                    anim->GetAnimationLength("stand_facility_tube_start"));
    EXPECT_GT(anim->GetAnimationLength("stand_walk"), 0);
    LogCapture logs;
    // The suffix is taken off before the lookup, so the logged name is the forward one and not the
    // name asked for.
    EXPECT_FLOAT_EQ(anim->GetAnimationLength("no_such_state_reverse"), -1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no matching AnimationClip : no_such_state"), 1);
    // A missing clip never makes a negative duration for what follows the clip.
    EXPECT_FLOAT_EQ(anim->GetAnimationDuration("no_such_state"), 0);
}

// Follows one stance change from sit to stand, with `currentState` changing only when the
// transition hands over.
TEST_F(CatAnimatorTest, AStanceChangePlaysTheTransitionFirst) {
    anim->StartAni(CatAnimState::sit_idle_wait);
    EXPECT_EQ(Playing(), "sit_idle_wait");  // the first request has no transition
    EXPECT_EQ(anim->currentState.name, "sit_idle_wait");
    anim->StartAni(CatAnimState::stand_walk);
    EXPECT_EQ(Playing(), "trans_sit-stand");
    EXPECT_EQ(anim->currentState.name, "sit_idle_wait");  // until the transition is waited out
    // Uses the opposite direction's name on purpose: both directions share one clip and so one
    // length.
    const float wait = anim->GetAnimationLength("trans_stand-sit") - CatAnimator::StandardBlend;
    // The two checks bracket the switch: the first falls 0.1 s before the wait ends, the second
    // 0.05 s after it.
    Seconds(wait - 0.1f);
    EXPECT_EQ(Playing(), "trans_sit-stand");
    Seconds(0.15f);
    EXPECT_EQ(Playing(), "stand_walk");
    EXPECT_EQ(anim->currentState.name, "stand_walk");
}

// With no transition to wait for, both the blend and `currentState` change inside the call, so no
// step is needed before the checks.
TEST_F(CatAnimatorTest, WithoutTransitionGoesStraightToTheState) {
    anim->StartAni(CatAnimState::sit_idle_wait);
    anim->StartAni(CatAnimState::stand_walk, false, true);
    EXPECT_EQ(Playing(), "stand_walk");
    EXPECT_EQ(anim->currentState.name, "stand_walk");
}

TEST_F(CatAnimatorTest, AThreePhaseStatePlaysStartLoopAndEnd) {
    // Emptied so that no row can change the loop count of the start or end phase, whose waits are
    // computed below from a single play.
    SetIdleRows({});
    anim->StartAni(CatAnimState::sit_facility_drinkshop_start, false, false, 3.0f);
    EXPECT_EQ(Playing(), "sit_facility_drinkshop_start");
    const float start = anim->GetAnimationLength("sit_facility_drinkshop_start") - CatAnimator::StandardBlend;
    Seconds(start + 0.05f);
    EXPECT_EQ(Playing(), "sit_facility_drinkshop_loop");
    Seconds(3.0f - CatAnimator::StandardBlend);  // the forced loop time
    EXPECT_EQ(Playing(), "sit_facility_drinkshop_end");
    EXPECT_FALSE(anim->aniFinished);
    // The whole clip is 0.25 s longer than the wait for it, so the flag must be set by then.
    Seconds(anim->GetAnimationLength("sit_facility_drinkshop_end"));
    EXPECT_TRUE(anim->aniFinished);
    // currentState stays the requested start state through its phases.
    EXPECT_EQ(anim->currentState.name, "sit_facility_drinkshop_start");
}

// The row would give five loops and the call asks for two, so the time taken shows which count was
// used: 2 * len - 0.25 rather than 5 * len - 0.25.
TEST_F(CatAnimatorTest, ForcedSinglePlaysOnlyTheStartForItsLoops) {
    SetIdleRows({Row("sit_facility_drinkshop_start", 5, 5)});
    const float len = anim->GetAnimationLength("sit_facility_drinkshop_start");
    anim->StartAni(CatAnimState::sit_facility_drinkshop_start, true, false, -1, 2);
    const float took = SecondsUntilFinished();
    EXPECT_NEAR(took, 2 * len - CatAnimator::StandardBlend, kDt + 1e-3f);  // the idle row is ignored
    EXPECT_EQ(Playing(), "sit_facility_drinkshop_start");
}

TEST_F(CatAnimatorTest, IdleRowsDrawTheLoopCount) {
    SetIdleRows({Row("sit_idle_lookaround", 2, 4)});
    const float len = anim->GetAnimationLength("sit_idle_lookaround");
    std::set<int> loops;
    // If the draw is even, a given count is missing from all 24 rounds with a chance of (2/3)^24,
    // about 1 in 17,000.
    for (int i = 0; i < 24; ++i) {
        anim->StartAni(CatAnimState::sit_idle_lookaround, false, true);
        const float took = SecondsUntilFinished();
        // Turns the wait back into a loop count: with a 2 s clip, 5.75 s gives (5.75 + 0.25) / 2 =
        // 3.
        const int n = static_cast<int>(std::lround((took + CatAnimator::StandardBlend) / len));
        EXPECT_NEAR(took, n * len - CatAnimator::StandardBlend, kDt + 1e-3f);
        loops.insert(n);
    }
    EXPECT_EQ(loops, (std::set<int>{2, 3, 4}));
    // Asks for a single play of one loop, a count the row's range of 2 to 4 cannot draw.
    anim->StartAni(CatAnimState::sit_idle_lookaround, true, true, -1, 1);
    EXPECT_NEAR(SecondsUntilFinished(), len - CatAnimator::StandardBlend, kDt + 1e-3f);
}

TEST_F(CatAnimatorTest, AForcedLoopTimeWinsOverTheClip) {
    anim->StartAni(CatAnimState::sit_pose_hello, false, true, 5.0f);
    // 5.0 - 0.25 = 4.75; the transition is switched off so that it cannot add to the measured
    // time.
    EXPECT_NEAR(SecondsUntilFinished(), 4.75f, kDt + 1e-3f);
}

// The second request arrives while the first is still in its transition. `currentState` is then
// still sit_idle_wait, so sit_pose_hello starts directly. Its forced 2 s make a wait of 1.75 s:
// not over after 1.0 s, over after 1.8 s.
TEST_F(CatAnimatorTest, ASupersededRequestNeverFinishes) {
    anim->StartAni(CatAnimState::sit_idle_wait);
    Seconds(0.5f);
    anim->StartAni(CatAnimState::stand_walk);                          // starts the stance transition
    anim->StartAni(CatAnimState::sit_pose_hello, false, false, 2.0f);  // same frame: replaces it
    // Computed from the unchanged current state: a sit state needs no transition.
    EXPECT_EQ(Playing(), "sit_pose_hello");
    EXPECT_EQ(anim->currentState.name, "sit_pose_hello");
    Seconds(1.0f);
    EXPECT_FALSE(anim->aniFinished);
    EXPECT_EQ(Playing(), "sit_pose_hello");  // the walk's remaining phase never plays
    Seconds(0.8f);
    EXPECT_TRUE(anim->aniFinished);
}

// A pose replaces the running sequence but leaves `currentState` at stand_walk, so the next
// ordinary request picks its transition from the stand stance.
TEST_F(CatAnimatorTest, APoseKeepsTheCurrentStateAndTheBlink) {
    anim->StartAni(CatAnimState::stand_walk);
    // A copy of the handle, so the check below is about this very routine and not one started
    // later.
    const engine::RoutineHandle blink = anim->eyeBlinkCo;
    anim->StartPoseAni(CatAnimState::sit_pose_wink, 1, 0);
    EXPECT_EQ(Playing(), "sit_pose_wink");
    EXPECT_EQ(anim->currentState.name, "stand_walk");
    EXPECT_TRUE(blink.IsRunning());
    const float len = anim->GetAnimationLength("sit_pose_wink");
    EXPECT_NEAR(SecondsUntilFinished(), len - CatAnimator::StandardBlend, kDt + 1e-3f);
}

TEST_F(CatAnimatorTest, EyesBlinkOnlyWhileWaitingOrWalking) {
    anim->StartAni(CatAnimState::stand_walk);
    const engine::RoutineHandle blink = anim->eyeBlinkCo;
    ASSERT_TRUE(blink.IsRunning());
    int blinks = 0;
    for (int i = 0; i < 200; ++i) {  // 10 s: a blink every 1 to 5 s
        Step(1, kDt);
        // The blink plays on layer 1, apart from the body's states on layer 0. This counts the
        // steps that find it playing, so one blink may count more than once.
        if (model->GetCurrentAnimatorStateInfo(1).name == "blink") ++blinks;
    }
    EXPECT_GT(blinks, 0);
    // Even a repeated walk request replaces the blink routine: the old handle stops and a new one
    // runs.
    anim->StartAni(CatAnimState::stand_walk, false, true);
    EXPECT_FALSE(blink.IsRunning());
    EXPECT_TRUE(anim->eyeBlinkCo.IsRunning());
    const engine::RoutineHandle again = anim->eyeBlinkCo;
    // A state other than waiting and walking stops the blink and starts none.
    anim->StartAni(CatAnimState::stand_idle_lookaround, false, true);
    EXPECT_FALSE(again.IsRunning());
    EXPECT_FALSE(anim->eyeBlinkCo.IsRunning());
}

TEST_F(CatAnimatorTest, LocomotionSendsTheAgentsSpeed) {
    Step();
    EXPECT_FLOAT_EQ(model->GetFloat("Velocity"), 0);
    anim->locomotionVector = {0.4f, 0, 0};
    Step();
    EXPECT_FLOAT_EQ(model->GetFloat("Rotation"), 0.4f);
    LogCapture logs;
    // Without an agent Update logs and returns before it touches the animator, once per frame,
    // hence two errors for two steps.
    anim->navMeshAgent = nullptr;
    Step(2);
    EXPECT_EQ(logs.Count(LogLevel::Error, "navMeshAgent is null"), 2);
}

// The request holds one good and one unknown key: nothing hangs before the 0.5 s delay has passed,
// and afterwards the bad key does not keep the good one from its bone.
TEST_F(CatAnimatorTest, PropsHangOnTheirBones) {
    anim->AttachObject({"sit_facility_fishing", "no_such_prop"}, 0.5f);
    EXPECT_TRUE(anim->facilityObjects.empty());
    LogCapture logs;
    Seconds(0.6f);
    ASSERT_EQ(anim->facilityObjects.size(), 1u);  // the unknown key is logged by the table
    EXPECT_GT(logs.Count(LogLevel::Error, "no_such_prop"), 0);
    engine::Transform* rod = anim->facilityObjects[0]->transform();
    EXPECT_EQ(rod->parent()->gameObject()->name(), "Bip001 R Forearm");
    const AttachedMeshData* row = AttachedMeshData::Find("sit_facility_fishing");
    EXPECT_EQ(rod->localPosition(), row->targetPosition);
    // The reference turns false once the object is gone, which shows that the prop was destroyed
    // and not merely dropped from the list.
    const engine::Ref<engine::Transform> rodRef(rod);
    anim->DetachObject(0);
    Step(2);
    EXPECT_TRUE(anim->facilityObjects.empty());
    EXPECT_FALSE(static_cast<bool>(rodRef));
}

// The row names a bone the model does not have. Attach looks for the bone before it loads the
// template, so this ends in one error and no prop.
TEST_F(CatAnimatorTest, AMissingBoneAttachesNothing) {
    AttachedMeshData broken;
    broken.key = "tail_flag";
    broken.targetTemplate = "Models/Prop/wood_S";
    broken.targetTransformName = "Bip001 Wing";
    // A copy: the extra row goes only into the lookup table, and the list in the game data stays
    // as it was.
    auto rows = GameData::Instance()->attachedMeshes;
    rows.push_back(broken);
    AttachedMeshData::InitTable(rows);
    LogCapture logs;
    anim->AttachObject({"tail_flag", "sit_facility_fishing"});
    Step();
    EXPECT_EQ(logs.Count(LogLevel::Error, "Can't find attached bone. :Bip001 Wing, tail_flag"), 1);
    EXPECT_EQ(anim->facilityObjects.size(), 1u);  // the other key still hangs
}

TEST_F(CatAnimatorTest, AResourcePropTakesTheLayerWithItsChildren) {
    const int ui = engine::LayerMask::NameToLayer("UI");
    anim->AttachResource("wood_L", ui);
    ASSERT_EQ(anim->resourceObjects.size(), 1u);
    engine::GameObject* prop = anim->resourceObjects[0].get();
    EXPECT_EQ(prop->layer(), ui);
    // Without children the loop below would check nothing, so their presence is required first.
    ASSERT_GT(prop->transform()->childCount(), 0);
    for (engine::Transform* child : prop->transform()->children())
        EXPECT_EQ(child->gameObject()->layer(), ui);
    // A star hangs over the cat's root (the reference cat's name).
    anim->AttachResource("shootingStar_S", ui);
    EXPECT_EQ(anim->resourceObjects[1]->transform()->parent(), anim->transform());
    anim->DetachResource();
    EXPECT_TRUE(anim->resourceObjects.empty());
}

// A missing clip answers -1, so asking for a length above 0 catches missing clips as well as empty
// ones.
TEST_F(CatAnimatorTest, ClipsOutlastTheWaitsThatPlayThem) {
    // A jump turns towards the far side for a second before it leaps.
    for (const char* jump :
         {"stand_jump_up", "stand_jump_down", "stand_jump_forward", "stand_jump_forward_force"})
        EXPECT_GT(anim->GetAnimationLength(jump), 1.0f) << jump;
    // Every played state has a clip.
    for (const auto& [value, name] : EnumInfo<CatAnimState>::values) {
        if (value == CatAnimState::None || value == CatAnimState::facilityDummy ||
            value == CatAnimState::actionDummy)
            continue;
        EXPECT_GT(anim->GetAnimationLength(name), 0.0f) << name;
    }
}

// Names must match a state exactly: "Stand_Walk" differs from stand_walk only in case and is
// refused. None goes too, although it is a value of the enum, which leaves one row of four.
TEST_F(CatAnimatorTest, IdleRowsThatNameNoStateAreRefused) {
    std::vector<CatIdleAnimationData> rows = {Row("idle_default", 1, 1), Row("sit_idle_yawn", 1, 1),
                                              Row("Stand_Walk", 1, 1), Row("None", 1, 1)};
    LogCapture logs;
    GameData::RefuseIdleRowsWithoutState(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "sit_idle_yawn");
    EXPECT_EQ(logs.Count(LogLevel::Error, "'idle_default'"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "'Stand_Walk'"), 1);
}

TEST_F(CatAnimatorTest, ShippedIdleRowsAndPropsAreComplete) {
    const GameData* data = GameData::Instance();
    ASSERT_FALSE(data->catIdleAnimations.empty());
    for (const auto& row : data->catIdleAnimations) {
        EXPECT_TRUE(Enums::Parse<CatAnimState>(row.key)) << row.key;
        // CrossFade draws from loopMin up to loopMax, both included, so the range must not be
        // reversed. A count of 0 would leave no time for the clip.
        EXPECT_GE(row.loopMax, row.loopMin) << row.key;
        EXPECT_GE(row.loopMin, 1) << row.key;
    }
    // Builds the eight keys from "wood_L" to "shootingStar_S".
    for (const char* res : {"wood", "cloth", "seed", "shootingStar"})
        for (const char* size : {"_L", "_S"})
            EXPECT_TRUE(AttachedMeshData::Find(std::string(res) + size)) << res << size;
    const auto bones = models::CatBoneNames();
    for (const auto& row : data->attachedMeshes) {
        EXPECT_TRUE(engine::Resources::Exists(row.targetTemplate)) << row.key;
        // The reference cat's name is no bone but stands for the cat's root, so it is accepted
        // beside the real bones.
        const bool known = row.targetTransformName == "equipRefCat" ||
                           std::find(bones.begin(), bones.end(), row.targetTransformName) != bones.end();
        EXPECT_TRUE(known) << row.key << " hangs on " << row.targetTransformName;
    }
}

}  // namespace
