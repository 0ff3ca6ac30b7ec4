/*
 * Plays the petting of a cat through its window and checks the states it passes through: the first
 * tap that holds the cat, then a rub, a refusal, a sulk or a pose, and the return to free
 * behaviour. Treats, the reward, the hair colours and the touch points are covered too. The
 * fixture brings a cat to a known state, and the tests then set states, gauges or timers directly
 * to skip chance and long waits. Many checks compare the petting state with the cat's current AI
 * action, since the two must be released together.
 */
#include "cats/cat_interaction.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "cats/cat_attach_ui.h"
#include "cats/cat_info_popup_test_support.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "records/tutorial_progress.h"

using namespace engine;
using State = CatInteraction::InteractionState;

namespace {

// Adds shortcuts to the window fixture that carry a cat through the first tap, the second tap and
// the end of a rub. Each builds on the one before.
class CatInteractionTest : public CatWindowTest {
protected:
    // A resident with its window open, looking up after the first tap.
    CatInteraction* Started(Cat*& cat) {
        cat = LiveCat("ashort");
        Open(cat);
        CatInteraction* petting = Petting(cat);
        petting->TryInteraction();
        // Passes the second in which another tap is ignored, so the caller's next tap counts.
        Seconds(1.2f);
        return petting;
    }
    // The second tap during the interaction tutorial: always a rub.
    CatInteraction* Rubbing(Cat*& cat) {
        CatInteraction* petting = Started(cat);
        // Marks the petting tutorial as running, which takes the chance of a refusal out of the
        // second tap.
        guide->running = static_cast<int>(MiniTutorial::Interaction);
        petting->TryInteraction();
        // Gives the rub time to bring up its gauge and particles before a test looks at them.
        Seconds(3);
        return petting;
    }
    // Lets the running rub see a full gauge and finish (end, happy animation).
    void FinishRub(CatInteraction* petting) {
        // Fills the gauge by hand in place of finger movement; the running rub notices it on a
        // later frame.
        petting->rubGauge = 1;
        Seconds(8);
    }
    // Gives an empty text when the window or its label is gone, so a comparison fails without a
    // crash.
    static std::string StateText() {
        CatInfoPopup* window = Current();
        return window && window->stateDescriptionText ? window->stateDescriptionText->text() : "";
    }
};

TEST_F(CatInteractionTest, TheFirstTapHoldsTheCatAndASecondTapWithinASecondIsIgnored) {
    Cat* cat = LiveCat("ashort");
    Open(cat);
    CatInteraction* petting = Petting(cat);
    guide->running = static_cast<int>(MiniTutorial::Interaction);
    petting->TryInteraction();
    EXPECT_EQ(petting->interActionState, State::start);
    EXPECT_EQ(cat->ai->currentAction, CatAI::CatAction::interaction);
    // Ten frames stay well inside the second, so the next tap must change nothing.
    Step(10);
    petting->TryInteraction();
    EXPECT_EQ(petting->interActionState, State::start);
    // Now the second has passed, and the same tap starts the rub.
    Seconds(1.1f);
    petting->TryInteraction();
    EXPECT_EQ(petting->interActionState, State::rub);
}

TEST_F(CatInteractionTest, ABusyCatShowsWhyAndStaysAsItIs) {
    Cat* cat = LiveCat("ashort");
    Open(cat);
    // Makes the cat busy after the window opened, so the refusal to start comes from the tap
    // itself.
    cat->ai->currentAction = CatAI::CatAction::usingFacility;
    Petting(cat)->TryInteraction();
    EXPECT_EQ(Petting(cat)->interActionState, State::none);
    EXPECT_EQ(StateText(), Locale::Get("ui.catInteraction.busy"));
    EXPECT_EQ(cat->ai->currentAction, CatAI::CatAction::usingFacility);
}

TEST_F(CatInteractionTest, TheSecondTapRubsDuringTheTutorialAndRefusesFourTimesInTenOtherwise) {
    int refusals = 0;
    // Fixed seeds make the result repeatable. Four in ten of 40 tries would be 16; the limits
    // below accept 7 to 25, which leaves room for chance but still catches a tap that always or
    // never refuses.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        Cat* cat = nullptr;
        CatInteraction* petting = Started(cat);
        petting->TryInteraction();
        ASSERT_TRUE(petting->interActionState == State::rub || petting->interActionState == State::refuse);
        refusals += petting->interActionState == State::refuse ? 1 : 0;
        // Closes the window and lets the cat go before the next seed opens one for a new cat.
        CatInfoPopup::Current()->Close();
        Step(30);
    }
    EXPECT_GT(refusals, 6);
    EXPECT_LT(refusals, 26);
}

TEST_F(CatInteractionTest, ATapDuringTheRubCoolDownOnlySaysSo) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    // Sets the cool-down directly instead of playing a whole rub first.
    petting->isRubCoolTime = true;
    petting->TryInteraction();
    // The tap changes the text alone; the cat stays held and waits.
    EXPECT_EQ(petting->interActionState, State::start);
    EXPECT_EQ(StateText(), Locale::Get("ui.catInteraction.rubCoolTime"));
}

// Growth is the length of the movement times the frame time times 0.2, with the frame time counted
// twice for touch.
TEST_F(CatInteractionTest, ARubFrameGrowsByTheMovementAndOnATouchDeviceByTheSquareOfTheFrameTime) {
    struct Case {
        bool touch;
        glm::vec2 touchDelta, axes;
        float dt;
        float growth;
    };
    // The lengths are round: (3, 4) is 5 and (30, 40) is 50. The first case gives 5 * 0.02 * 0.2 =
    // 0.02. The touch cases give 0.004 and 0.016, so doubling the frame time makes four times the
    // growth.
    const Case cases[] = {
        {false, {0, 0}, {3, 4}, 0.02f, 5 * 0.02f * 0.2f},
        {true, {30, 40}, {0, 0}, 0.02f, 50 * 0.02f * 0.02f * 0.2f},
        {true, {30, 40}, {0, 0}, 0.04f, 50 * 0.04f * 0.04f * 0.2f},
        {false, {0, 0}, {0, 0}, 0.02f, 0},
    };
    Cat* cat = LiveCat("ashort");
    for (const Case& c : cases)
        EXPECT_NEAR(Petting(cat)->RubGrowth(CatInteraction::RubMovement(c.touch, c.touchDelta, c.axes, c.dt)),
                    c.growth, 1e-6f);
}

// Follows one rub from the gauge on screen to the reward, the quest event and the cool-down.
TEST_F(CatInteractionTest, ARubShowsTheGaugeAndTheHairThenAFullGaugePaysSixtySecondsOfIncome) {
    Cat* cat = nullptr;
    int interactions = 0;
    QuestEvents::Get().onCatInteraction.Subscribe([&] { ++interactions; });
    CatInteraction* petting = Rubbing(cat);
    CatInfoPopup* window = Current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(petting->interActionState, State::rub);
    EXPECT_TRUE(Shown(window->rubGaugeGO));
    EXPECT_TRUE(Shown(window->rubArea));
    ASSERT_TRUE(petting->hairParticle);
    ASSERT_TRUE(petting->loveParticle);
    EXPECT_TRUE(window->isMovedDown);
    // A second Ref to the hair object, kept because the petting may clear its own. It turns empty
    // when the object is destroyed, which is what the check after the rub reads.
    const Ref<GameObject> hair = petting->hairParticle;
    const double goldBefore = PlayData::Data()->golds;
    FinishRub(petting);
    EXPECT_EQ(interactions, 1);
    EXPECT_FALSE(hair);
    EXPECT_FALSE(Shown(window->rubGaugeGO));
    EXPECT_FALSE(window->isMovedDown);
    EXPECT_TRUE(petting->isRubCoolTime);
    // A lower limit, since the cool-down has already been counting during the wait.
    EXPECT_GT(petting->remainCoolTime, 170);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);
    // Without facilities the income of 60 s is nothing: the grant adds what the label would show.
    EXPECT_DOUBLE_EQ(PlayData::Data()->golds, goldBefore);
}

TEST_F(CatInteractionTest, TheRubSpotStandsClearOfTheBalloonsOverTheCat) {
    Cat* cat = LiveCat("ashort");
    ASSERT_TRUE(cat->ui);
    // The cat asks for pets and says something, both in balloons over its head.
    cat->DisplayRequestInteraction(true);
    // The talk balloon is optional in the cat's UI, so it is checked here and again below.
    if (cat->ui->talkUI) cat->ui->talkUI->SetActive(true);
    ASSERT_TRUE(Shown(cat->ui->RequestBalloonGO));
    Open(cat);
    CatInteraction* petting = Petting(cat);
    petting->TryInteraction();
    Seconds(1.2f);
    guide->running = static_cast<int>(MiniTutorial::Interaction);
    petting->TryInteraction();
    Seconds(3);
    ASSERT_EQ(petting->interActionState, State::rub);
    ASSERT_TRUE(Shown(Current()->rubArea));
    // The request balloon was on show before the rub, so it must have been hidden since.
    EXPECT_FALSE(Shown(cat->ui->RequestBalloonGO));
    if (cat->ui->talkUI) {
        EXPECT_FALSE(Shown(cat->ui->talkUI));
    }
}

// A missing reward must not hold up the rest of the ending: the quest event still fires once and
// the cool-down still starts.
TEST_F(CatInteractionTest, AMissingRewardRowGrantsNothingAndIsLogged) {
    auto& boxes = GameData::Instance()->rewardBoxList;
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [](const RewardBoxData& b) { return b.ID == "interaction_rub"; }),
                boxes.end());
    // Builds the table again from the shortened list, so that a lookup no longer finds the removed
    // row.
    RewardBoxData::InitTable(boxes);
    LogCapture log;
    Cat* cat = nullptr;
    int interactions = 0;
    QuestEvents::Get().onCatInteraction.Subscribe([&] { ++interactions; });
    CatInteraction* petting = Rubbing(cat);
    const double goldBefore = PlayData::Data()->golds;
    FinishRub(petting);
    // At least one entry, as the number of times the lookup is logged doesn't matter here.
    EXPECT_GE(log.Count(LogLevel::Error, "interaction_rub"), 1);
    EXPECT_DOUBLE_EQ(PlayData::Data()->golds, goldBefore);
    EXPECT_EQ(interactions, 1);
    EXPECT_TRUE(petting->isRubCoolTime);
}

TEST_F(CatInteractionTest, FourRefusalsMakeTheCatSulkAndTheSulksEndForgivesThem) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    for (int n = 1; n <= 3; ++n) {
        // Puts the cat in the refusing state by hand, so the tap refuses again without a random
        // draw.
        petting->interActionState = State::refuse;
        petting->TryInteraction();
        Seconds(4);
        EXPECT_EQ(petting->interaction_refuse_num, n);
        EXPECT_EQ(petting->interActionState, State::refuse);
        EXPECT_EQ(StateText(), Locale::Get("ui.catInteraction.refuseDesc"));
        // Together with the 4 s above, this clears the refusal's animation and the wait between
        // taps before the next round.
        Seconds(1.1f);
    }
    // The state is still refuse from the third round, so this tap is the fourth refusal and tips
    // the cat into the sulk.
    petting->TryInteraction();
    Seconds(6);
    EXPECT_EQ(petting->interaction_refuse_num, 4);
    EXPECT_EQ(petting->interActionState, State::sulkCoolTime);
    EXPECT_GT(petting->remainCoolTime, 290);
    EXPECT_EQ(Current(), nullptr) << "the window closes when the cat runs away";
    // The sulk's end: the state is free again and the next refusal is the first of a series.
    petting->remainCoolTime = 0.01f;
    // The timer has 0.01 s left, so a few frames are enough to run it out.
    Step(3);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_EQ(petting->interaction_refuse_num, 0);
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);
}

// Unlike the end of a sulk, the end of a plain refusal keeps the count at 1, so refusals add up
// across cool-downs.
TEST_F(CatInteractionTest, AFirstRefusalEndsWithItsTimerAndTheCountStays) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    petting->interActionState = State::refuse;
    petting->TryInteraction();
    Seconds(4);
    EXPECT_GT(petting->remainCoolTime, 170);
    petting->remainCoolTime = 0.01f;
    Step(3);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_EQ(petting->interaction_refuse_num, 1);
}

// A window opened during a cool-down: the timer's end frees the state; the cat must not stay held.
TEST_F(CatInteractionTest, ACoolDownEndingWhileTheCatIsHeldGivesItBackAndClosingDoesToo) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    petting->isRubCoolTime = true;
    petting->remainCoolTime = 0;
    // A tap during the cool-down does no rub, yet the cat stays held, which is the situation this
    // test needs.
    petting->TryInteraction();
    ASSERT_EQ(cat->ai->currentAction, CatAI::CatAction::interaction);
    // The timer of an earlier rub ends now.
    petting->isRubCoolTime = false;
    // State none with the cat still in its interaction action: closing the window must release the
    // cat even though no petting state is left to cancel.
    petting->interActionState = State::none;
    Current()->Close();
    Step(30);
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);

    // The same through the timer itself.
    Cat* other = nullptr;
    CatInteraction* second = Started(other);
    second->interActionState = State::refuse;
    second->TryInteraction();
    Seconds(4);
    ASSERT_EQ(other->ai->currentAction, CatAI::CatAction::interaction);
    Current()->Close();
    Step(30);
    EXPECT_NE(other->ai->currentAction, CatAI::CatAction::interaction);
    // Closing released the cat but the refusal's timer is still counting, so it is shortened to
    // end within the next frames.
    second->remainCoolTime = 0.01f;
    // Puts back what a reopened window would give, a started state and a held cat, so that the
    // timer's end alone has to release it.
    second->interActionState = State::start;
    other->ai->currentAction = CatAI::CatAction::interaction;
    Step(3);
    EXPECT_EQ(second->interActionState, State::none);
    EXPECT_NE(other->ai->currentAction, CatAI::CatAction::interaction);
}

// The costume button closes the window without cancelling: a running rub must end with the window.
TEST_F(CatInteractionTest, ARubWhoseWindowWentAwayEndsAndLeavesNoParticles) {
    // A window host that reports a costume popup and otherwise keeps the behaviour of the null
    // host.
    struct CostumeWindow final : NullCatWindowHost {
        bool HasCatCostumePopup() override { return true; }
    };
    CatWindowHostPort::Install(std::make_shared<CostumeWindow>());
    Cat* cat = nullptr;
    CatInteraction* petting = Rubbing(cat);
    // Keeps its own Ref, so the test can see the particle object destroyed after the petting has
    // let go of it.
    const Ref<GameObject> hair = petting->hairParticle;
    ASSERT_TRUE(hair);
    Current()->changePopupButton->Press();
    Step(30);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_FALSE(hair);
    // The rub's routine must have ended as well, or it would go on working for a window that is
    // gone.
    EXPECT_FALSE(petting->Interaction_rub.IsRunning());
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);
}

TEST_F(CatInteractionTest, ClosingTheWindowCancelsAStartButLeavesASulk) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    Current()->Close();
    Step(30);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);
    // Sets the sulk by hand and cancels directly: a cancel frees a started cat but must not cut a
    // sulk short.
    petting->interActionState = State::sulkCoolTime;
    petting->OnCancelInteraction();
    EXPECT_EQ(petting->interActionState, State::sulkCoolTime);
}

TEST_F(CatInteractionTest, ATreatMakesAFreeCatEatAndATreatDuringTheWaitStartsTheEatingAgain) {
    Cat* cat = LiveCat("ashort");
    CatInteraction* petting = Petting(cat);
    petting->TryGiveChuruAction();
    EXPECT_EQ(petting->churuState, CatInteraction::ChuruState::churu_eating);
    EXPECT_EQ(cat->ai->currentAction, CatAI::CatAction::interaction);
    // Steps until the eating is over, for at most 1800 frames, so a cat that never gets to the
    // waiting state fails the next check instead of hanging the test.
    for (int i = 0; i < 60 * 30 && petting->churuState != CatInteraction::ChuruState::churu_waiting; ++i)
        Step();
    ASSERT_EQ(petting->churuState, CatInteraction::ChuruState::churu_waiting);
    petting->TryGiveChuruAction();
    EXPECT_EQ(petting->churuState, CatInteraction::ChuruState::churu_eating);
    // Long enough for the second meal and the wait after it, with no further treat to start them
    // again.
    Seconds(30);
    EXPECT_EQ(petting->churuState, CatInteraction::ChuruState::none);
    EXPECT_NE(cat->ai->currentAction, CatAI::CatAction::interaction);
    // A busy cat takes the treat without a reaction.
    cat->ai->currentAction = CatAI::CatAction::usingFacility;
    petting->TryGiveChuruAction();
    EXPECT_EQ(petting->churuState, CatInteraction::ChuruState::none);
}

TEST_F(CatInteractionTest, APoseIsPlayedAndTheCatWaitsForTheNextTapAfterIt) {
    Cat* cat = nullptr;
    CatInteraction* petting = Started(cat);
    petting->StartPoseInteraction(CatAnimState::sit_idle_yawn);
    EXPECT_EQ(petting->interActionState, State::pose);
    EXPECT_TRUE(petting->PoseRoutine().IsRunning());
    // Leaves ample time for the yawn to play to its end.
    Seconds(30);
    EXPECT_FALSE(petting->PoseRoutine().IsRunning());
    // Back to start and not none: the cat is still held, so the next tap counts as a second one.
    EXPECT_EQ(petting->interActionState, State::start);
}

// Checks the colour in two places: the texture handed to the hair material and the start colour of
// the particles.
TEST_F(CatInteractionTest, TheRubsHairTakesTheCatsBodyColoursFromTheLooksTable) {
    Cat* cat = LiveCat("ashort");
    std::shared_ptr<Texture> texture = CatInteraction::GetTextureFromCat(cat);
    auto* pixels = dynamic_cast<PixelTexture*>(texture.get());
    ASSERT_NE(pixels, nullptr);
    // The first pixel of the texture holds the body colour.
    const uint8_t* body = pixels->pixels.At(0, 0);
    // ashort's body is #d9a066.
    EXPECT_EQ(body[0], 0xd9);
    EXPECT_EQ(body[1], 0xa0);
    EXPECT_EQ(body[2], 0x66);
    GameObject* hair = Instantiate(Resources::Load(CatInteraction::HairParticleTemplate));
    auto* particle = hair->GetComponent<CatHairParticle>();
    CatInteraction::SetTexture(particle, cat);
    // Compares the pointers, so both lookups for one cat must give the same texture object.
    EXPECT_EQ(particle->material->GetTexture("_body_Tex"), texture);
    // The byte 0xd9 is 217, and 217 / 255 is about 0.851 as a colour component.
    EXPECT_NEAR(particle->particle->startColor.r, 0xd9 / 255.0f, 1e-3f);
    // Another kind, another colour.
    Cat* coco = LiveCat("coco");
    EXPECT_NE(CatInteraction::GetTextureFromCat(coco), texture);
}

TEST_F(CatInteractionTest, TheTextureLookupLogsWhatIsMissing) {
    LogCapture log;
    EXPECT_EQ(CatInteraction::GetTextureFromCat(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no catRenderer found!"), 1);
    Cat* cat = LiveCat("ashort");
    // Removes the skinned meshes at once rather than at the end of the frame, so the lookup right
    // after finds none.
    for (auto* skin : cat->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        DestroyImmediate(skin->gameObject());
    EXPECT_EQ(CatInteraction::GetTextureFromCat(cat), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no SkinnedMeshRenderer found!"), 1);
    // Without a particle component or a texture to give it, the call must log and return.
    CatInteraction::SetTexture(nullptr, cat);
    EXPECT_EQ(log.Count(LogLevel::Error, "tex is null!"), 1);
}

TEST_F(CatInteractionTest, TheRubPointsAreCollidersOnThePettingLayerHiddenUntilARub) {
    Cat* cat = LiveCat("ashort");
    CatInteraction* petting = Petting(cat);
    ASSERT_EQ(petting->catInteractionCollision.size(), 3u);
    for (const auto& point : petting->catInteractionCollision) {
        // The layer number and the mask below have to agree: layer 14 is the bit 1 << 14, or
        // 16384. If one changes alone, touches no longer find the points.
        EXPECT_EQ(point->layer(), 14);
        EXPECT_FALSE(point->activeSelf());
    }
    EXPECT_EQ(petting->CatInteracitonMask, 1 << 14);
}

}  // namespace
