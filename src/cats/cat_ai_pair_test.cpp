/*
 * Runs the pair play and the decoration visit on baked ground and checks what the cats are left
 * with: their action, their thinking, the seat, the agent and the partner. StartPair and PlaceDeco
 * build the scene, then a test starts one routine directly, without the decision loop, and steps
 * frames until a condition holds or the time runs out. Progress is read from currentAction, the
 * animator's state and the log, so some tests depend on the exact log texts of the routines. The
 * takeover tests break in after a few frames, while the partner is still on its way.
 */
#include <gtest/gtest.h>

#include "cats/action_deco_links.h"
#include "cats/cat_ai_test_support.h"
#include "cats/cat_animator.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "records/action_deco_item.h"

using engine::LogCapture;
using engine::LogLevel;
using Action = CatAI::CatAction;

namespace {

// The decorations' answer with one placed action decoration (or none).
struct OneDeco final : ActionDecoSeats {
    engine::Ref<ActionDecoItem> item;
    ActionDecoItem* GetActionDeco() override { return item.get(); }
};

// Ground has to be built before the cats, whose agents stand on it, and a decoration must be
// placed before the search asks the port for one.
class CatPairAndDecoTest : public CatActivityTest {
protected:
    // Two cats on the lawn: the first starts the play with the pair of `pairIndex`.
    void StartPair(int pairIndex) {
        // At x = -15 the ground has the area that a pair play asks for; at x = 5, used by the
        // refusal test, it doesn't.
        BuildGround();
        first = Resident({-15, 0, 0}, "coco");
        partner = Resident({-15, 0, 6}, "miso");
        // With the list cut down to one entry the random choice can only be 0. So the first cat's
        // offset 0 is used whichever pair was asked for.
        GameData::Instance()->catPairAnimationDatas = {
            GameData::Instance()->catPairAnimationDatas[pairIndex]};
        // The routine runs up to its first wait inside StartRoutine, so tests can check both cats'
        // actions without a step.
        play = first->ai->StartRoutine(first->ai->PlayWithOtherCats());
    }
    // A placed decoration with its entry, seat and exit at x = 6.
    ActionDecoItem* PlaceDeco(const std::string& name, const std::string& state) {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->transform()->set_position({6, 0, 0});
        engine::BuildScope scope;
        engine::GameObject* holder = engine::GameObject::Create("seatHolder", root->transform());
        auto* item = holder->AddComponent<ActionDecoItem>();
        auto point = [&](const char* n, glm::vec3 at) {
            engine::GameObject* go = engine::GameObject::Create(n, holder->transform());
            go->transform()->set_localPosition(at);
            return engine::Ref<engine::Transform>(go->transform());
        };
        // The points are relative to the root at x = 6: the entry is at (6, 0, -1.5), the seat at
        // (6, 0, 0) and the exit at (7.5, 0, -1.5).
        item->enterTransform = point("enter", {0, 0, -1.5f});
        item->availableSeat = point("seat", {0, 0, 0});
        item->exitTransform = point("exit", {1.5f, 0, -1.5f});
        item->ActivityAnim = state;
        auto deco = std::make_shared<OneDeco>();
        deco->item = engine::Ref<ActionDecoItem>(item);
        ActionDecoPort::Install(deco);
        return item;
    }
    Cat* first = nullptr;
    Cat* partner = nullptr;
    engine::RoutineHandle play;
};

TEST_F(CatPairAndDecoTest, TwoCatsOnTheLawnPlayTogetherAndThePartnerThinksAgain) {
    LogCapture logs;
    StartPair(0);
    EXPECT_EQ(first->ai->currentAction, Action::idle_pair);
    EXPECT_EQ(partner->ai->currentAction, Action::idle_pair);
    EXPECT_TRUE(logs.Contains("PlayWithOtherCat() start. Cat (coco) with Cat (miso) stand_twopair_play01"));
    ASSERT_TRUE(
        StepUntil([&] { return logs.Contains("PlayWithOtherCat() otherCat(Cat (miso)) arrived "); }, 45));
    const glm::vec3 spot = first->pairAnimationOffsets[0]->position();
    // A plain walk would stop less precisely; the tiny tolerance shows that the partner was set
    // onto the offset.
    EXPECT_LT(glm::distance(partner->transform()->position(), spot), 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return !play.IsRunning(); }, 30));
    EXPECT_TRUE(logs.Contains("PlayWithOtherCat() AniFinished "));
    EXPECT_EQ(first->ai->currentAction, Action::idle_normal);
    EXPECT_EQ(partner->ai->currentAction, Action::idle_normal);
    EXPECT_TRUE(first->ai->slopeChecker->updateEnabled);
    EXPECT_TRUE(partner->ai->slopeChecker->updateEnabled);
    EXPECT_TRUE(partner->ai->IsThinking());
    EXPECT_FALSE(first->ai->HoldsAnything());
}

TEST_F(CatPairAndDecoTest, TheSleepingPairPlaysItsOwnSequence) {
    LogCapture logs;
    // Entry 1 has to be the pair that opens with lie_idle_sleep_start, since that one selects the
    // separate sequence.
    StartPair(1);
    ASSERT_TRUE(
        StepUntil([&] { return partner->animator->currentState.name == "sit_twopair02_play01_loop"; }, 60));
    // The time must cover the fixed 7 seconds of the loop and the end clip after it.
    ASSERT_TRUE(StepUntil([&] { return !play.IsRunning(); }, 30));
    EXPECT_TRUE(partner->ai->IsThinking());
}

TEST_F(CatPairAndDecoTest, ACatOnPlainGroundNeverStartsAPairPlay) {
    BuildGround();
    first = Resident({5, 0, 0}, "coco");
    partner = Resident({5, 0, 4}, "miso");
    play = first->ai->StartRoutine(first->ai->PlayWithOtherCats());
    // No step is needed: the area test fails before the first wait, so the routine is over when
    // StartRoutine returns.
    EXPECT_FALSE(play.IsRunning());
    EXPECT_NE(partner->ai->currentAction, Action::idle_pair);
    EXPECT_NE(first->ai->currentAction, Action::idle_pair);
}

TEST_F(CatPairAndDecoTest, APartnerTakenOverMidPlayIsNoLongerDrivenNorRestarted) {
    StartPair(0);
    // Five frames of 1/30 second are about 0.17 seconds. At the early walking speed of 2.6 the
    // partner covers less than half a unit, so it is still walking to its spot.
    Step(5, 1.0f / 30.0f);
    // Something else (a ceremony) takes the partner.
    partner->ai->StopCurrentAction(true);
    partner->ai->currentAction = Action::invite;
    partner->ai->navMeshAgent->set_isStopped(true);
    const glm::vec3 here = partner->transform()->position();
    // The wait in CallPartner ends as soon as the partner's action is no longer idle_pair.
    ASSERT_TRUE(StepUntil([&] { return !play.IsRunning(); }, 10)) << "the play gives up at once";
    Step(60, 1.0f / 30.0f);
    EXPECT_EQ(partner->ai->currentAction, Action::invite);
    EXPECT_FALSE(partner->ai->IsThinking()) << "no second loop in the middle of the ceremony";
    EXPECT_LT(glm::distance(partner->transform()->position(), here), 0.5f) << "nobody walks it any more";
    EXPECT_EQ(first->ai->currentAction, Action::idle_normal);
}

TEST_F(CatPairAndDecoTest, AFirstCatStoppedMidPlayReleasesItsPartner) {
    StartPair(0);
    Step(5, 1.0f / 30.0f);
    // The release happens within the stop itself, so the partner is checked without a step in
    // between.
    first->ai->StopCurrentAction(true);
    EXPECT_NE(partner->ai->currentAction, Action::idle_pair);
    EXPECT_TRUE(partner->ai->IsThinking());
    EXPECT_FALSE(first->ai->PairPartner());
}

TEST_F(CatPairAndDecoTest, WithoutDecorationsTheDecorationSearchEndsAtOnce) {
    BuildGround();
    Cat* cat = Resident();
    engine::RoutineHandle search = cat->ai->StartRoutine(cat->ai->SearchActionDeco());
    // Five frames make about 0.17 seconds, just past the 0.1 second wait at the start of the
    // search.
    Step(5, 1.0f / 30.0f);
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), GameData::Instance()->WalkableAreaMask);
}

TEST_F(CatPairAndDecoTest, ACatSitsOnTheDecorationSeatAndLeavesThroughItsExit) {
    BuildGround();
    ActionDecoItem* deco = PlaceDeco("rockingChair", "sit_decoaction_fall_rockingChair");
    Cat* cat = Resident({0, 0, 0});
    engine::RoutineHandle search = cat->ai->StartRoutine(cat->ai->SearchActionDeco());
    ASSERT_TRUE(StepUntil([&] { return cat->ai->currentAction == Action::usingActionDeco; }, 30));
    EXPECT_EQ(deco->usingCatAI.get(), cat->ai.get());
    // While a cat sits there, the seat's object is switched off; giving the seat back switches it
    // on again.
    EXPECT_FALSE(deco->availableSeat->gameObject()->activeSelf());
    EXPECT_FALSE(deco->CanTakeSeat());
    const float clip = cat->animator->GetAnimationLength("sit_decoaction_fall_rockingChair");
    // The limit is the clip's length plus 5 seconds for sliding to the seat and for frame
    // rounding.
    ASSERT_TRUE(StepUntil([&] { return cat->ai->currentAction != Action::usingActionDeco; }, 5 + clip));
    EXPECT_EQ(cat->animator->currentState.name, "stand_walk") << "off to the exit";
    EXPECT_TRUE(deco->CanTakeSeat()) << "the seat is given back";
    EXPECT_TRUE(deco->availableSeat->gameObject()->activeSelf());
    EXPECT_TRUE(StepUntil([&] { return cat->ai->currentAction == Action::moveAround; }, 40))
        << "out through the exit and wandering";
    // The search awaits the use, and the use awaits the closing wander, so the handle ends only
    // after that walk.
    EXPECT_TRUE(StepUntil([&] { return !search.IsRunning(); }, 40));
}

TEST_F(CatPairAndDecoTest, MovingTheDecorationMakesTheCatJumpAndFlee) {
    BuildGround();
    ActionDecoItem* deco = PlaceDeco("rockingChair", "sit_decoaction_fall_rockingChair");
    struct TellTheCat final : SeatedCats {
        // The cast isn't checked at run time, so only a CatAI may be handed in here.
        void DecoModified(engine::Component& ai) override { static_cast<CatAI&>(ai).UsingDecoModified(); }
    };
    SeatedCatsPort::Install(std::make_shared<TellTheCat>());
    Cat* cat = Resident({0, 0, 0});
    cat->ai->StartRoutine(cat->ai->SearchActionDeco());
    ASSERT_TRUE(StepUntil([&] { return cat->ai->currentAction == Action::usingActionDeco; }, 30));
    const glm::vec3 seat = cat->transform()->position();
    deco->StartDecoModify();
    // Checked without a step: the agent is on and the seat free before StartDecoModify returns.
    EXPECT_TRUE(cat->ai->navMeshAgent->enabled());
    EXPECT_TRUE(deco->CanTakeSeat()) << "nothing holds the seat";
    ASSERT_TRUE(StepUntil([&] { return cat->animator->currentState.name == "sit_reaction_jump"; }, 2));
    ASSERT_TRUE(StepUntil([&] { return cat->ai->IsThinking(); }, 30));
    // FleeDistance gives at least 20, so 10 leaves ample room for a target moved onto the mesh.
    EXPECT_GT(glm::distance(cat->transform()->position(), seat), 10.0f) << "it ran far off";
}

}  // namespace
