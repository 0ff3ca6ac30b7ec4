#include "world/camera_event.h"

#include <gtest/gtest.h>

#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_test_rig.h"
#include "world/world_ports_test_support.h"

using namespace engine;

namespace {

// The HUD's side of the sequences, as the links see it.
class CameraEventTest : public CameraTestIsland {
protected:
    // The base builds the island and runs the controller's Init and one frame first; the fakes
    // replace the ports only after that.
    void SetUp() override {
        CameraTestIsland::SetUp();
        fakeHud = InstallFake<HudPort, FakeHud>();
        // std::to_string writes six decimals and three characters are kept, so a time of 1 becomes
        // "1.0" and 0 becomes "0.0"; a time of 10 would read "10.". The last two flags are not
        // recorded.
        fakeHud->onShowUI = [this](bool visible, float time, bool, bool) {
            hud.push_back(std::string(visible ? "show " : "hide ") + std::to_string(time).substr(0, 3));
        };
        fakeHud->onShowTopUI = [this](bool visible, float) { hud.push_back(visible ? "top" : "no top"); };
        island = InstallFake<IslandFacilitiesPort, FakeIslandFacilities>();
        tutorial = InstallFake<TutorialGuidePort, FakeTutorialGuide>();
    }
    std::shared_ptr<FakeHud> fakeHud;
    std::shared_ptr<FakeIslandFacilities> island;
    std::shared_ptr<FakeTutorialGuide> tutorial;
    std::vector<std::string> hud;
};

// The crafting sequence is entered in the same frame as the focus move, while IsTweening is still
// set. The skip comes at 0.2 s, far short of the 4 s wait, and the flag must be down as soon as
// the skip returns, without another frame.
TEST_F(CameraEventTest, ASkipRightAfterFocusingLeavesTheCameraFree) {
    controller->SetFocusTarget(facility, "atelier");
    ASSERT_TRUE(controller->IsTweening);
    int ended = 0;
    controller->EnterEvent(events->DecoCraftEvent(4.0f, [&ended] { ++ended; }), CameraBlendStyle::Cut);
    Seconds(0.2f);
    ASSERT_TRUE(fakeHud->skip);
    fakeHud->skip();
    EXPECT_FALSE(controller->IsTweening) << "the stopped delayed clear must not leave the camera frozen";
    // Two more seconds would expose a leftover routine that raises the flag again or runs the end
    // callback a second time; `ended` has to stay at 1.
    Seconds(2);
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(controller->onEventSequence);
    EXPECT_EQ(hud.back(), "top") << "a crafting skip brings back only the top bar";
    EXPECT_FALSE(events->setting.colorOverlay);
}

TEST_F(CameraEventTest, VisitSkippedDuringItsWaitReturnsToTheMarinaInTheTopView) {
    GameObject* marina = GameObject::Create("marina");
    marina->transform()->set_position({-15, 0, 5});
    island->marina = marina->transform();
    GameObject* cat = GameObject::Create("visitor");
    // Raised before the sequence starts, so that the false read after the skip is a real change.
    controller->onEventSequence = true;
    controller->EnterEvent(events->VisitEvent(Ref<GameObject>(cat)), CameraBlendStyle::HardOut);
    // Half a second falls inside the first fade-out, with the overlay on and no skip yet. The next
    // 0.6 s brings the total to 1.1 s, when the skip is offered.
    Seconds(0.5f);
    EXPECT_FALSE(fakeHud->skipShown) << "the skip shows only after the first fade-out";
    EXPECT_TRUE(events->setting.colorOverlay);
    Seconds(0.6f);
    EXPECT_TRUE(fakeHud->skipShown);
    EXPECT_EQ(hud, std::vector<std::string>{"hide 1.0"});
    // The skip now comes about 4.1 s into the sequence, and the HUD, mode and sequence flag are
    // checked before any further frame runs.
    Seconds(3);
    fakeHud->skip();
    EXPECT_FALSE(fakeHud->skipShown);
    EXPECT_EQ(hud.back(), "show 1.0");
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
    EXPECT_FALSE(controller->onEventSequence);
    // One frame lets the fade-in write its first colour. An alpha still above 0.9 tells a start
    // from black apart from a start from clear.
    Step();
    EXPECT_TRUE(events->setting.colorOverlay);
    EXPECT_GT(events->setting.overlayColor.a, 0.9f) << "the fade-in starts from black";
    Seconds(1.1f);
    EXPECT_FALSE(events->setting.colorOverlay);
    // The marina stands at height 0, the plane ViewCentre measures on, so the two points can be
    // compared directly.
    EXPECT_NEAR(glm::length(ViewCentre() - glm::vec3(-15, 0, 5)), 0.0f, 0.1f);
    // The stopped sequence never comes back to restore the HUD a second time.
    const size_t shown = hud.size();
    Seconds(10);
    EXPECT_EQ(hud.size(), shown);
}

TEST_F(CameraEventTest, CraftingPlayedToItsEndReturnsToFocusAtTheFormerDistance) {
    controller->SetFocusTarget(facility, "atelier");
    Seconds(1.1f);
    // Set by hand once the focus move has had its 1.1 s, so finding 12.5 again later shows that
    // the sequence gave back this distance and not a default.
    controller->distance = 12.5f;
    int ended = 0;
    controller->EnterEvent(events->DecoCraftEvent(4.0f, [&ended] { ++ended; }), CameraBlendStyle::Cut);
    EXPECT_TRUE(controller->onEventSequence);
    // At 4.3 s the event camera is still live and at 4.6 s focus is back, so the return must fall
    // in that window shortly after the 4 s wait.
    Seconds(4.3f);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::eventCam);
    Seconds(0.3f);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::focus);
    EXPECT_FLOAT_EQ(controller->distance, 12.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(fakeHud->skipShown);
    // The rig starts with EaseInOut and the sequence was entered with Cut, so HardOut can be
    // neither of those left over.
    EXPECT_EQ(brain->defaultBlend.style, CameraBlendStyle::HardOut);
}

// No save is loaded in this test, unlike the invitation test below, so even after 20 s the routine
// must still hold the event camera. The facility stands in for the cat.
TEST_F(CameraEventTest, TheFirstVisitWaitsForALoadedSave) {
    controller->EnterEvent(events->FirstVisitEvent(Ref<GameObject>(facility)), CameraBlendStyle::Cut);
    Seconds(20);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::eventCam);
    EXPECT_TRUE(controller->eventCam->isActiveAndEnabled());
}

// The lens goes from 80, set before the sequence, to about 35 near the end of the move, and then
// to 60 once control is handed back. The event camera is shared with the other sequences, so its
// lens and noise gain are checked after the end too.
TEST_F(CameraEventTest, TheLogoMoveNarrowsTheLensAndGivesTheHudBack) {
    events->SetEventCamBeforeLogoStart();
    EXPECT_FLOAT_EQ(controller->eventCam->fieldOfView, 80.0f);
    controller->EnterEvent(events->LogoStart(), CameraBlendStyle::Cut);
    Step(3);
    EXPECT_TRUE(controller->IsTweening);
    // With the three frames above this is 153 frames, about 2.55 s: close enough to the end for
    // the half-degree tolerance, yet before the HUD returns.
    Seconds(2.5f);
    EXPECT_NEAR(controller->eventCam->fieldOfView, 35.0f, 0.5f);
    EXPECT_EQ(hud, std::vector<std::string>{"hide 0.0"});
    Seconds(0.2f);
    EXPECT_EQ(hud.back(), "show 1.0");
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
    EXPECT_FLOAT_EQ(controller->eventCam->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(controller->eventCam->noise.amplitudeGain, 1.0f);
}

TEST_F(CameraEventTest, ARunawayPullsBackAndUpAndAnUpgradeReturnsToFocus) {
    controller->SetFocusTarget(facility, "");
    Seconds(2);
    // Both values are taken before the sequence starts, because the expected end is measured from
    // the focus camera's settled pose: 30 units back along its view and 25 up.
    const glm::vec3 start = controller->focusCam->transform()->position();
    const glm::vec3 forward = controller->focusCam->State().rotation * glm::vec3(0, 0, 1);
    controller->EnterEvent(events->CatRunaway(Ref<GameObject>(facility), 1.5f), CameraBlendStyle::HardOut);
    EXPECT_TRUE(controller->IsTweening);
    Seconds(1.6f);
    EXPECT_NEAR(glm::length(controller->eventCam->transform()->position() -
                            (start - forward * 30.0f + glm::vec3(0, 25, 0))),
                0.0f, 0.05f);
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);

    // The runaway ended in the normal view, so the facility is focused again to give the upgrade a
    // focus to return to.
    controller->SetFocusTarget(facility, "");
    Seconds(1.1f);
    controller->EnterEvent(events->FacilityMajorUpgrade(Ref<GameObject>(facility), 3.0f),
                           CameraBlendStyle::HardOut);
    // The upgrade is given 3 s: at 2.9 s it must still hold the camera and look at the facility,
    // and at 3.1 s it must have let go.
    Seconds(2.9f);
    EXPECT_TRUE(controller->IsTweening);
    EXPECT_EQ(controller->eventCam->LookAt(), facility->transform());
    Seconds(0.2f);
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::focus);
}

// Where the invitation ends, by how far the first-run tutorial has come: before the naming step the
// tutorial's flag is set, after the whole tutorial the driver's callback runs, in between neither.
TEST_F(CameraEventTest, TheInvitationsEndDependsOnTheTutorialStep) {
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        TutorialProgress reached;
        int flags, callbacks;
    };
    const Case cases[] = {{TutorialProgress::InviteCat, 1, 0},
                          {TutorialProgress::NameEdit, 0, 0},
                          {TutorialProgress::Complete, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reached));
        Progress::SetTutorialComplete(c.reached);
        tutorial->firstInviteFlags = 0;
        int& flags = tutorial->firstInviteFlags;
        int callbacks = 0;
        events->onInviteEnd = [&callbacks] { ++callbacks; };
        controller->EnterEvent(events->InviteEventStart(), CameraBlendStyle::Cut);
        Seconds(3.1f);
        ASSERT_EQ(controller->cameraMode, CameraController::CameraMode::eventCam);
        controller->StartRoutine(events->InviteEventEnd());
        EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
        Step(2);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST_F(CameraEventTest, TheOverlayFollowsTheFades) {
    Routine fade = events->FadeOut(1.0f);
    events->StartRoutine(std::move(fade));
    Seconds(0.5f);
    EXPECT_TRUE(events->setting.colorOverlay);
    // Wide bounds: the fade must be under way at its middle, but the shape of its curve is left
    // open.
    EXPECT_GT(events->setting.overlayColor.a, 0.2f);
    EXPECT_LT(events->setting.overlayColor.a, 0.99f);
    Seconds(0.6f);
    EXPECT_FALSE(events->setting.colorOverlay);
    // A finished fade switches the overlay off, while ResetFade switches it on with alpha 0, so
    // here an enabled overlay does not mean a darkened picture.
    events->ResetFade();
    EXPECT_TRUE(events->setting.colorOverlay);
    EXPECT_EQ(events->setting.overlayColor, CameraEvent::clear);
}

}  // namespace
