/*
 * Exercises the animator end to end: default state, conditions, exit times, triggers, clip events,
 * layers and poses that wait for drawing. The fixture builds a small state graph whose clips turn
 * one child transform, so the yaw of that child tells which state is playing and how far it has
 * got. Most tests set a parameter or switch state, step time by hand with Advance, then read the
 * state information, the yaw or a log of enters and exits. Time builds up across the Advance calls
 * of a test, so changing one step shifts the later expectations.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/core/draw_preparation.h"
#include "testing/test_support.h"

namespace engine {
namespace {

// Turns Head evenly from 0 to angle degrees of yaw over the clip, so yaw gives the time back: with
// length 2 and angle 10, a yaw of 5 means 1 second in.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop, float angle = 0) {
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    c->SetEulerKey("Head", 0, {0, 0, 0});
    c->SetEulerKey("Head", length, {0, angle, 0});
    return c;
}

// Writes enters and exits into a log owned by the caller. It keeps only a reference, so that log
// has to exist whenever a state holding the recorder is entered or left.
class Recorder : public StateMachineBehaviour {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        log_.push_back("enter " + s.name);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override {
        log_.push_back("exit " + s.name);
    }

private:
    std::vector<std::string>& log_;
};

// Being both a component and a receiver is what lets the animator find it on its own object; no
// registration is needed, unlike a listener.
class EventCatcher : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.functionName); }
};

// Graph: idle and walk swap on Velocity around 0.1, idle goes to sleep on a bool at the end of its
// clip, and the jump trigger leads from any state to jump_start and on to jump_end. Only idle and
// walk carry recorders, so the other states leave no trace in log_.
class AnimatorTest : public testing::EngineTest {
protected:
    void SetUp() override {
        cat_ = GameObject::Create("Cat");
        head_ = GameObject::Create("Head", cat_->transform())->transform();
        controller_ = std::make_shared<AnimatorController>();
        controller_->AddParameter("Velocity", AnimatorParameterType::Float);
        controller_->AddParameter("sleepy", AnimatorParameterType::Bool);
        controller_->AddParameter("jump", AnimatorParameterType::Trigger);
        // Added first and with no defaultState named, so idle is the state the layer starts in.
        controller_->AddState("idle", Clip("idle", 2.0f, true, 10))
            .behaviours.push_back(std::make_shared<Recorder>(log_));
        controller_->AddState("walk", Clip("walk", 1.0f, true, 40))
            .behaviours.push_back(std::make_shared<Recorder>(log_));
        controller_->AddState("jump_start", Clip("jump_start", 0.5f, false, 90));
        controller_->AddState("jump_end", Clip("jump_end", 0.5f, false, 0));
        controller_->AddState("sleep", Clip("sleep", 3.0f, true, -30));
        // Taken after every state has been added: states sit in a vector, and adding another could
        // move them and leave this reference dangling.
        auto& idle = *controller_->FindState("idle");
        idle.AddTransition("walk").When(AnimatorConditionMode::Greater, "Velocity", 0.1f).duration = 0.2f;
        idle.AddTransition("sleep").When(AnimatorConditionMode::If, "sleepy").hasExitTime = true;
        idle.transitions.back().exitTime = 1.0f;
        // Keeps the default blend of 0.25 s, which the tests must step past before idle is current
        // again.
        controller_->FindState("walk")->AddTransition("idle").When(AnimatorConditionMode::Less, "Velocity",
                                                                   0.1f);
        // A duration of 0 cuts instead of blending, so jump_start is current right after the step
        // that uses the trigger.
        controller_->AddAnyStateTransition("jump_start").When(AnimatorConditionMode::If, "jump").duration = 0;
        auto& js = controller_->FindState("jump_start")->AddTransition("jump_end");
        js.hasExitTime = true;
        js.exitTime = 1.0f;
        js.duration = 0;
        animator_ = cat_->AddComponent<Animator>();
        // Comes last because handing over the controller already enters idle, so log_ holds "enter
        // idle" before a test body runs.
        animator_->set_runtimeAnimatorController(controller_);
    }
    std::string Current() const { return animator_->GetCurrentAnimatorStateInfo(0).name; }

    GameObject* cat_ = nullptr;
    Transform* head_ = nullptr;
    std::shared_ptr<AnimatorController> controller_;
    Animator* animator_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPosesItsBones) {
    EXPECT_EQ(Current(), "idle");
    EXPECT_EQ(log_, (std::vector<std::string>{"enter idle"}));
    animator_->Advance(1.0f);  // halfway through the 2 s idle: 5 degrees of its 10
    EXPECT_NEAR(head_->localEulerAngles().y, 5.0f, 0.1f);
    const auto info = animator_->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
    EXPECT_TRUE(info.loop);
    EXPECT_NEAR(info.length, 2.0f, 1e-6f);
}

TEST_F(AnimatorTest, AConditionStartsACrossFadeThatEndsInTheDestination) {
    animator_->SetFloat("Velocity", 1.0f);
    animator_->Advance(0.01f);
    EXPECT_TRUE(animator_->IsInTransition(0));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, "walk");
    animator_->Advance(0.1f);  // halfway through the 0.2 s blend
    // Idle at about 0.11 s gives roughly 0.55 degrees and walk at about 0.1 s gives 4, so an even
    // mix lies near 2.3.
    const float mid = head_->localEulerAngles().y;
    EXPECT_GT(mid, 0.5f);
    animator_->Advance(0.15f);
    EXPECT_FALSE(animator_->IsInTransition(0));
    EXPECT_EQ(Current(), "walk");
    // The destination is entered when the blend starts and the source is left only when it ends,
    // hence enter before exit.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter idle", "enter walk", "exit idle"}));
    // And back when the speed drops.
    animator_->SetFloat("Velocity", 0.0f);
    animator_->Advance(0.01f);
    animator_->Advance(0.5f);
    EXPECT_EQ(Current(), "idle");
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilTheStateHasPlayedThrough) {
    animator_->SetBool("sleepy", true);
    // 1.9 s of a 2 s clip is normalised time 0.95: the condition holds, but the exit time of 1 is
    // not reached.
    animator_->Advance(1.9f);
    EXPECT_EQ(Current(), "idle");
    EXPECT_FALSE(animator_->IsInTransition(0));
    animator_->Advance(0.2f);  // past 2 s: normalised time 1.05
    EXPECT_TRUE(animator_->IsInTransition(0));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, "sleep");
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    animator_->SetTrigger("jump");
    animator_->Advance(0.01f);
    EXPECT_EQ(Current(), "jump_start");
    EXPECT_FALSE(animator_->GetCurrentAnimatorStateInfo(0).loop);
    // The trigger is spent: jump_start is not entered again from the any-state transition.
    animator_->Advance(0.2f);
    EXPECT_EQ(Current(), "jump_start");
    // At least 0.2 s of a 0.5 s clip, about 0.4.
    EXPECT_GT(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    // The clip's end (exit time 1) leads on to jump_end, which then rests at its end.
    animator_->Advance(0.35f);
    EXPECT_EQ(Current(), "jump_end");
    animator_->Advance(2.0f);
    const auto info = animator_->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "jump_end");
    EXPECT_GE(info.normalizedTime, 1.0f);
    EXPECT_NEAR(head_->localEulerAngles().y, 0.0f, 0.1f);  // held on its last key
}

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTimeIncludingEachLoop) {
    auto* catcher = cat_->AddComponent<EventCatcher>();
    // The clip is shared through the controller, so an event added here reaches an animator that
    // already plays it.
    controller_->FindState("walk")->motion->AddEventAtNormalizedTime(0.5f, "FootDown");  // 0.5 s of its 1 s
    std::vector<std::string> listened;
    const int id =
        animator_->AddEventListener([&](const AnimationEvent& e) { listened.push_back(e.functionName); });
    // At the default of 0 the transition back to idle would fire and end the walk.
    animator_->SetFloat("Velocity", 1.0f);  // keeps walking
    animator_->Play("walk", 0, 0.0f);
    animator_->Advance(0.4f);
    EXPECT_TRUE(catcher->heard.empty());
    animator_->Advance(0.2f);  // passes 0.5
    EXPECT_EQ(catcher->heard.size(), 1u);
    animator_->Advance(1.0f);  // passes 1.5 (the next loop's 0.5)
    EXPECT_EQ(catcher->heard.size(), 2u);
    // From 1.6 s to 3.6 s, passing 2.5 and 3.5, so a single step has to fire the event twice.
    animator_->Advance(2.0f);  // two whole loops in one step
    EXPECT_EQ(catcher->heard.size(), 4u);
    EXPECT_EQ(listened.size(), 4u);
    animator_->RemoveEventListener(id);
    // Passes 4.5: the component hears a fifth event while the removed listener stays at four.
    animator_->Advance(1.0f);
    EXPECT_EQ(listened.size(), 4u);
    EXPECT_EQ(catcher->heard.size(), 5u);
}

TEST_F(AnimatorTest, PlayAndCrossFadeByNameTakeEffectAtOnceAndUnknownNamesAreIgnored) {
    animator_->Play("sleep", 0, 0.5f);
    EXPECT_EQ(Current(), "sleep");
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    animator_->CrossFadeInFixedTime("walk", 0.25f);
    EXPECT_TRUE(animator_->IsInTransition(0));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, "walk");
    animator_->Advance(0.3f);
    // Velocity is 0, so the way back to idle may already have begun, but walk stays current until
    // that 0.25 s blend ends.
    EXPECT_EQ(Current(), "walk");
    LogCapture capture;
    animator_->Play("nowhere");
    EXPECT_EQ(Current(), "walk");
    EXPECT_TRUE(animator_->HasState(0, Animator::StringToHash("sleep")));
    EXPECT_FALSE(animator_->HasState(0, Animator::StringToHash("nowhere")));
}

TEST_F(AnimatorTest, SpeedScalesTimeAndAnUpperLayerBlendsOnlyWhatItMoves) {
    animator_->speed = 2.0f;
    animator_->Advance(0.5f);
    // 0.5 s at speed 2 is 1 s of the 2 s idle.
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    Transform* tail = GameObject::Create("Tail", cat_->transform())->transform();
    auto wag = std::make_shared<AnimationClip>("wag", 1.0f, true);
    // Both keys are 60, so the tail's angle depends on the layer's weight alone and not on the
    // time.
    wag->SetEulerKey("Tail", 0, {0, 0, 60});
    wag->SetEulerKey("Tail", 1, {0, 0, 60});
    const int layer = controller_->AddLayer("Tail", 0.5f);
    controller_->AddState("wag", wag, layer);
    // Set again so that the animator picks up the new layer and the Tail object, both made after
    // the first call. It also restarts idle at 0, which is why the head is at 5 degrees one second
    // later.
    animator_->set_runtimeAnimatorController(controller_);
    animator_->speed = 1.0f;
    animator_->Advance(1.0f);
    EXPECT_NEAR(tail->localEulerAngles().z, 30.0f, 0.5f);  // half of the layer's pose
    EXPECT_NEAR(head_->localEulerAngles().y, 5.0f, 0.2f);  // the base layer alone
    animator_->SetLayerWeight(layer, 1.0f);
    animator_->Advance(0.01f);
    EXPECT_NEAR(tail->localEulerAngles().z, 60.0f, 0.5f);
}

TEST_F(AnimatorTest, TheAnimatorUpdatesWithTheFrameAfterTheGameComponents) {
    Step(30, 1.0f / 60.0f);
    // 30 frames make 0.5 s of the 2 s idle. The tolerance of 0.01 is 0.02 s, slightly more than
    // one frame. Time comes from the frame loop here, not from calling Advance.
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 0.01f);
    EXPECT_EQ(animator_->ExecutionOrder(), 1000);
}

// An animator whose bones are only seen keeps its clocks, transitions and events, and poses the
// bones only when a frame is drawn or someone asks: the same pose an always-posing twin shows.
TEST_F(AnimatorTest, ASeenOnlyAnimatorPosesItsBonesForADrawnFrameAsItsTwinDoes) {
    GameObject* twin = GameObject::Create("Twin");
    Transform* twinHead = GameObject::Create("Head", twin->transform())->transform();
    auto* always = twin->AddComponent<Animator>();
    // Both animators share the controller and its clips but keep their own parameters and clocks,
    // so each must be given the same values and steps.
    always->set_runtimeAnimatorController(controller_);
    animator_->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    auto* catcher = cat_->AddComponent<EventCatcher>();
    controller_->FindState("walk")->motion->AddEventAtNormalizedTime(0.5f, "FootDown");
    for (Animator* a : {animator_, always}) a->SetFloat("Velocity", 1.0f);
    for (int frame = 0; frame < 45; ++frame)
        for (Animator* a : {animator_, always}) a->Advance(1.0f / 60);
    EXPECT_EQ(Current(), "walk");
    // 45 frames are 0.75 s, so walk passes its event at 0.5 s once and not yet the one at 1.5 s.
    // The catcher sits on the cat only, so the twin's event is not counted.
    EXPECT_EQ(catcher->heard.size(), 1u) << "events keep their time";
    EXPECT_TRUE(animator_->poseWaiting());
    EXPECT_NEAR(head_->localEulerAngles().y, 0.0f, 1e-4f) << "the bones wait";
    EXPECT_GT(twinHead->localEulerAngles().y, 1.0f);
    // A baseline, since binding the controller may already have posed the bones.
    const uint64_t posed = animator_->posesApplied();
    PrepareDrawing();  // as the renderer does before it draws
    EXPECT_FALSE(animator_->poseWaiting());
    EXPECT_EQ(animator_->posesApplied(), posed + 1);
    EXPECT_NEAR(head_->localEulerAngles().y, twinHead->localEulerAngles().y, 1e-4f);
    PrepareDrawing();
    EXPECT_EQ(animator_->posesApplied(), posed + 1) << "posed once for the frame";

    // A switch of state lands the waiting pose of the states before it first, as an animator that
    // posed in its update would show it.
    for (Animator* a : {animator_, always}) a->Advance(0.2f);
    for (Animator* a : {animator_, always}) a->Play("sleep", 0, 0.0f);
    EXPECT_NEAR(head_->localEulerAngles().y, twinHead->localEulerAngles().y, 1e-4f);
    animator_->Advance(0.5f);
    animator_->PoseNow();  // code that reads a bone asks for the pose
    always->Advance(0.5f);
    EXPECT_NEAR(head_->localEulerAngles().y, twinHead->localEulerAngles().y, 1e-4f);
}

}  // namespace
}  // namespace engine
