#include "hud/screenshot_ui.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/facility_unlock_popup.h"
#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block_test_support.h"
#include "foundation/world_layers.h"
#include "game/game_ports.h"
#include "hud/main_ui.h"
#include "hud/screenshot_previewer.h"
#include "hud/share_button.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/clock.h"
#include "platform/physics/physics.h"
#include "platform/render/png_io.h"
#include "platform/render/screen.h"
#include "platform/services/sharing.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_renderer.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"
#include "world/screenshot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The mode's questions to the windows and the quests, answered as a test sets them.
struct SetScreenshotWindows final : ScreenshotWindows {
    bool catWindowOpen = false;
    bool quest = false;
    bool IsCatWindowOpen() override { return catWindowOpen; }
    bool IsScreenshotQuest() override { return quest; }
};
// Hands back the installed object, so a test can change the answers while the mode is running.
std::shared_ptr<SetScreenshotWindows> InstallScreenshotWindows() {
    auto windows = std::make_shared<SetScreenshotWindows>();
    ScreenshotWindowsPort::Install(windows);
    return windows;
}

// The island's care features as the screenshot mode sees them: each call recorded in order.
struct IslandRecorder final : ScreenshotIsland {
    std::vector<std::string> calls;
    bool running = false;
    void ShowCatMealUI(bool visible) override { calls.push_back(visible ? "meal on" : "meal off"); }
    bool CatInteractionRequestsRunning() override { return running; }
    void StopCatInteractionRequests() override {
        calls.push_back("requests off");
        // Stopping really clears the flag, so a panel that asked whether the loop runs only after
        // stopping it would be told no and fail the restart test.
        running = false;
    }
    void RestartCatInteractionRequests() override {
        calls.push_back("requests on");
        running = true;
    }
    void HideCatRequestBubbles() override { calls.push_back("bubbles off"); }
};

// The HUD with its screenshot panel over a loaded save with the tutorial done, drawn headless so
// the shutter captures a real picture; shares go to the stand-ins' outbox and gallery.
class ScreenshotUITest : public PopupSceneTest {
protected:
    void SetUp() override {
        Screen::SetResolution(270, 480);
        PopupSceneTest::SetUp();
        screen = ScreenRenderer::CreateHeadless();
        if (!screen) GTEST_SKIP() << "no headless rendering on this machine";
        screen->Attach(engine());
        ASSERT_TRUE(PlayData::Load());
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        DeviceClock::SetUtcOffsetMinutes(0);
        DeviceClock::SetUtcNow(DateTime::FromParts(2026, 12, 27, 21, 5, 9, 0, DateTimeKind::Utc));
        hud = MainUI::Build();
        ASSERT_NE(hud, nullptr);
        hud->Init();
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        // The save's note and the refusal's alert open as the game's windows.
        WorldWindowsPort::Install(std::make_shared<GameWorldWindows>());
        panel = hud->screenshotUI.get();
        ASSERT_NE(panel, nullptr);
        shot = panel->screenshot.get();
        ASSERT_NE(shot, nullptr);
        QuestEvents::Get().onShare.Subscribe([this] { ++shares; });
        Step();
    }
    void TearDown() override {
        ScreenshotWindowsPort::Reset();
        ScreenshotIslandPort::Reset();
        NativeGallery::SetPermissionAnswer(NativeGallery::Permission::Granted);
        DeviceClock::UseSystemClock();
        if (screen) screen->Detach();
    }

    // A failed assertion here ends only this helper; the test that called it goes on.
    void EnterTheMode() {
        ASSERT_TRUE(ui->Tap("ScreenshotButton"));
        Seconds(0.6f);
        ASSERT_TRUE(hud->IsScreenshotMode());
    }
    void TakeAShot() {
        ASSERT_TRUE(ui->Tap("CameraShotButton"));
        Seconds(1.0f);  // the flash, then the preview's fade
        ASSERT_TRUE(panel->ScreenshotTaken());
    }
    float GroupAlpha(int i) const { return hud->UICanvasGroups[i]->alpha(); }
    CanvasGroup* Shutter() const { return panel->cameraShotButtonCanvas.get(); }
    // Uses the name of the latest shot, so ask for it after the shutter, not before.
    fs::path GalleryFile() const {
        return fs::path(NativeGallery::PicturesFolder()) / "Tindrelle" / shot->screenshotName;
    }

    std::unique_ptr<ScreenRenderer> screen;
    MainUI* hud = nullptr;
    ScreenshotUI* panel = nullptr;
    Screenshot* shot = nullptr;
    int shares = 0;
};

TEST_F(ScreenshotUITest, TheModeHidesTheHudAndShowsTheShutter) {
    EnterTheMode();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(GroupAlpha(i), 0.0f) << "group " << i;
        // Alpha alone would not do: a transparent group can still catch touches meant for the
        // panel.
        EXPECT_FALSE(hud->UICanvasGroups[i]->blocksRaycasts);
    }
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(ui->IsVisible("CameraShotButton"));
    EXPECT_TRUE(ui->IsVisible("ScreenshotUI/BackButton"));
    EXPECT_FALSE(ui->IsVisible("CapturedImageContainer"));
    EXPECT_FALSE(panel->ScreenshotTaken());
    EXPECT_FALSE(ui->IsVisible("ShareHelpText"));
}

// Follows two shots in one stay in the mode: the first is shared and falls back to the shutter,
// the second is saved and stays in the preview.
TEST_F(ScreenshotUITest, AShotIsWrittenPreviewedSharedAndSavedToTheGallery) {
    EnterTheMode();
    TakeAShot();
    // The file: the whole picture, 24-hour name.
    EXPECT_EQ(shot->screenshotName, "Tindrelle_20261227210509.png");
    // Reads the file back from disk, so this checks what was written and not the picture in
    // memory.
    const auto png = ReadPngFile(shot->FilePath());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 270);
    EXPECT_EQ(png->height, 480);
    // The preview: the photo shows the shot, the shutter is gone.
    EXPECT_TRUE(ui->IsVisible("CapturedImageContainer"));
    ScreenshotPreviewer* previewer = panel->screenshotPreviewer.get();
    ASSERT_TRUE(previewer->capturedImage->texture);
    EXPECT_EQ(previewer->capturedImage->texture->width, 270);
    EXPECT_NEAR(previewer->capturedImageCanvas->alpha(), 1.0f, 1e-3f);
    float tilt = previewer->frame->localEulerAngles().z;
    // Angles are read from 0 to 360, so a tilt of -3 comes back as 357 and is turned into -3 again
    // before the limit is checked.
    if (tilt > 180.0f) tilt -= 360.0f;
    EXPECT_LE(std::abs(tilt), 5.01f) << "the photo is tilted by at most 5 degrees";
    EXPECT_FLOAT_EQ(Shutter()->alpha(), 0.0f);
    EXPECT_FALSE(Shutter()->blocksRaycasts);
    // Asks what a touch at the button's centre would hit, which fails if the blur or the photo
    // lies over it.
    EXPECT_EQ(ui->TopObjectAt(ui->ScreenCenterOf(panel->backButton->gameObject())),
              panel->backButton->gameObject())
        << "the back button stays over the preview";

    // A share goes to the outbox, counts once and returns to the shutter.
    ASSERT_TRUE(ui->Tap("TwitterButton"));
    EXPECT_EQ(shares, 1);
    EXPECT_TRUE(shot->screenshotShared);
    EXPECT_TRUE(fs::exists(fs::path(NativeShare::OutboxFolder()) / shot->screenshotName));
    // The state flips with the tap itself; the photo and the shutter need the wait below to finish
    // their fades.
    EXPECT_FALSE(panel->ScreenshotTaken());
    Seconds(0.6f);
    EXPECT_FALSE(ui->IsVisible("CapturedImageContainer"));
    EXPECT_FLOAT_EQ(Shutter()->alpha(), 1.0f);

    // A gallery save keeps the preview and tells the player.
    TakeAShot();
    ASSERT_TRUE(ui->Tap("DownloadButton"));
    // One for the share above and one for this save.
    EXPECT_EQ(shares, 2);
    EXPECT_TRUE(fs::exists(GalleryFile()));
    EXPECT_TRUE(panel->ScreenshotTaken());
    EXPECT_EQ(ui->TextOf(popup_window_names::kToastMessage), Locale::Get("ui.screenshot.downloadfinished"));
    EXPECT_FALSE(blocks.empty());
    // The last block recorded is the panel's 10 frames.
    EXPECT_EQ(blocks.back(), 10);
}

TEST_F(ScreenshotUITest, ARefusedGalleryPermissionSavesAndCountsNothing) {
    EnterTheMode();
    TakeAShot();
    // Refused only after the shot is taken, so the save is the one step that meets the refusal.
    NativeGallery::SetPermissionAnswer(NativeGallery::Permission::Denied);
    ASSERT_TRUE(ui->Tap("DownloadButton"));
    Seconds(0.5f);
    EXPECT_EQ(shares, 0);
    EXPECT_FALSE(shot->screenshotShared);
    EXPECT_FALSE(fs::exists(GalleryFile()));
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage),
              Locale::Get("ui.popup.share.permissionrequired"));
    EXPECT_TRUE(panel->ScreenshotTaken()) << "the preview stays";
}

// Two presses of back take two different paths through Close: the first ends the preview, the
// second leaves the mode.
TEST_F(ScreenshotUITest, BackLeavesThePreviewThenTheModeAndTheHudFadesBack) {
    EnterTheMode();
    TakeAShot();
    ui->Back();
    EXPECT_FALSE(panel->ScreenshotTaken());
    EXPECT_TRUE(hud->IsScreenshotMode());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Shutter()->alpha(), 1.0f);
    // Stepping back to the shutter must not drop the capture; only leaving the mode does.
    ASSERT_TRUE(shot->capture);

    ui->Back();
    // Checked before any time passes: the shot is let go as the exit starts, not when the fade
    // ends.
    EXPECT_FALSE(shot->capture) << "leaving the mode lets the shot go";
    Seconds(0.6f);
    EXPECT_FALSE(hud->IsScreenshotMode());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(GroupAlpha(i), 1.0f) << "group " << i;
        // Input returns in the callback at the end of the fade, so this holds only after the wait.
        EXPECT_TRUE(hud->UICanvasGroups[i]->interactable);
        EXPECT_TRUE(hud->UICanvasGroups[i]->blocksRaycasts);
    }
    // The back key goes back to whatever was open before.
    EXPECT_TRUE(back->openedUIList.empty());
}

TEST_F(ScreenshotUITest, TheModeWaitsForTheTutorial) {
    Progress::SetTutorialComplete(TutorialProgress::NameEdit);
    hud->ReadyScreenshot();
    Step();
    EXPECT_FALSE(hud->IsScreenshotMode());
}

TEST_F(ScreenshotUITest, TheModeHidesTheIslandsSignsAndRequestsAndBringsThemBack) {
    auto island = std::make_shared<IslandRecorder>();
    island->running = true;
    ScreenshotIslandPort::Install(island);
    // The sign over the next facility to build leaves the picture with its whole layer.
    ASSERT_TRUE(UnlockFacilityUI::HasInstance());
    engine::CanvasGroup* sign = UnlockFacilityUI::Instance()->layerGroup.get();
    ASSERT_NE(sign, nullptr);
    int ready = 0, unready = 0;
    hud->ReadyScreenshot(
        false, [&] { ++ready; }, [&] { ++unready; });
    // No time has passed yet: onReady is called during entry, before the fades are done.
    EXPECT_EQ(ready, 1);
    // Compares the whole list, so a missing, repeated or reordered call fails as well.
    EXPECT_EQ(island->calls, (std::vector<std::string>{"meal off", "requests off", "bubbles off"}));
    EXPECT_FLOAT_EQ(sign->alpha(), 0.0f);
    EXPECT_FALSE(sign->blocksRaycasts);
    Seconds(0.6f);
    panel->Close();
    EXPECT_EQ(unready, 1);
    // The exit adds just two calls. The bubbles were hidden on the way in, and the mode does not
    // ask for them back.
    EXPECT_EQ(island->calls, (std::vector<std::string>{"meal off", "requests off", "bubbles off", "meal on",
                                                       "requests on"}));
    // The sign returns at once, without waiting for the HUD's fade.
    EXPECT_FLOAT_EQ(sign->alpha(), 1.0f);
    EXPECT_TRUE(sign->blocksRaycasts);
}

// Before the petting tutorial the requests do not run; a screenshot must not start them early.
TEST_F(ScreenshotUITest, LeavingTheModeRestartsTheRequestsOnlyIfTheyRanWhenItWasEntered) {
    auto island = std::make_shared<IslandRecorder>();
    ScreenshotIslandPort::Install(island);
    // The last round repeats the first after one in which the requests ran, so a flag left over
    // from that round would show.
    for (bool ranBefore : {false, true, false}) {
        SCOPED_TRACE(ranBefore ? "requests ran" : "requests did not run");
        island->running = ranBefore;
        island->calls.clear();
        EnterTheMode();
        // A second entry while the mode is on (a cat window's title button) keeps what the first found.
        hud->ReadyScreenshot(false, nullptr, nullptr);
        ui->Back();
        Seconds(0.6f);
        ASSERT_FALSE(hud->IsScreenshotMode());
        // Only the presence of the call matters here, as the second entry adds its own calls to
        // the list.
        const bool restarted =
            std::find(island->calls.begin(), island->calls.end(), "requests on") != island->calls.end();
        EXPECT_EQ(restarted, ranBefore);
        EXPECT_EQ(island->running, ranBefore);
    }
}

TEST_F(ScreenshotUITest, TheShareHelpShowsAfterAShotOnlyWhileAScreenshotQuestRuns) {
    auto windows = InstallScreenshotWindows();
    // A reference to the installed answer: setting it later changes what the panel is told at its
    // next shot.
    bool& quest = windows->quest;
    EnterTheMode();
    TakeAShot();
    EXPECT_FALSE(ui->IsVisible("ShareHelpText"));
    ui->Back();
    Seconds(0.6f);
    // The quest begins between two shots of the same stay, which shows that the question is asked
    // at each shot and not at entry.
    quest = true;
    TakeAShot();
    EXPECT_TRUE(ui->IsVisible("ShareHelpText"));
    ui->Back();
    // No wait is needed, because the help is switched off directly instead of fading.
    EXPECT_FALSE(ui->IsVisible("ShareHelpText"));
}

TEST_F(ScreenshotUITest, AShareButtonEntersTheModeAndBlocksTouches) {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("CatWindow");
    // The button gets a canvas and raycaster of its own, as it would on a window apart from the
    // HUD.
    canvas->AddComponent<Canvas>()->sortingOrder = 50;
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* go = GameObject::CreateWith<RectTransform>("CatShareButton", canvas->transform());
    static_cast<RectTransform*>(go->transform())->set_sizeDelta({200, 200});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    go->AddComponent<ShareButton>()->screenshotUI = Ref<ScreenshotUI>(panel);
    Step();
    // Drops the blocks recorded so far, so the list below holds only those of this one tap.
    blocks.clear();
    ASSERT_TRUE(ui->Tap("CatShareButton"));
    EXPECT_TRUE(hud->IsScreenshotMode());
    EXPECT_EQ(blocks, std::vector<int>{10});
}

// The HUD's mode over a focused world camera: leaving brings the camera back to the top view, or,
// over a cat's window, keeps the focus with the cat's framing and only the top bar back.
class ScreenshotCameraTest : public ScreenshotUITest {
protected:
    void SetUp() override {
        ScreenshotUITest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop for
        // itself.
        if (IsSkipped()) return;
        WorldLayers::Install();
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camGo->AddComponent<Camera>();
        camGo->AddComponent<CameraBrain>();
        cam = camGo->AddComponent<CameraController>();
        // Only the normal camera starts enabled; the focus set below moves the view away from it.
        cam->normalCam = Vcam("NormalCam", true);
        cam->focusCam = Vcam("FocusCam", false);
        cam->eventCam = Vcam("EventCam", false);
        cam->TopViewCamDefaultPosition = {{0, 50, -50}};
        for (const char* tag : {"CameraPanLimit_OutBound", "CameraPanLimit_InBound"}) {
            GameObject* limit = GameObject::Create(tag);
            limit->set_tag(tag);
            limit->AddComponent<BoxCollider>()->set_size({80, 4, 80});
        }
        target = GameObject::Create("facility");
        target->set_layer(WorldLayers::Focus);
        target->AddComponent<BoxCollider>()->set_size({4, 4, 4});
        cam->Init();
        Step();
        cam->SetFocusTarget(target, "");
        // Gives the move to the target time to finish, so each test starts from a settled focus.
        Seconds(2);
        ASSERT_EQ(cam->cameraMode, CameraController::CameraMode::focus);
    }
    static Ref<VirtualCamera> Vcam(const std::string& name, bool enabled) {
        auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->set_enabled(enabled);
        return Ref<VirtualCamera>(v);
    }
    CameraController* cam = nullptr;
    GameObject* target = nullptr;
};

TEST_F(ScreenshotCameraTest, LeavingOutsideAWindowLeavesTheFocus) {
    EnterTheMode();
    ui->Back();
    // Longer than the panel's fade, since the camera's way back has to end too before IsTweening
    // can be false.
    Seconds(2);
    EXPECT_EQ(cam->cameraMode, CameraController::CameraMode::normal);
    EXPECT_FALSE(cam->IsTweening);
}

TEST_F(ScreenshotCameraTest, LeavingOverACatWindowBringsBackOnlyTheTopBar) {
    // Set before entering, though the panel asks only on the way out.
    InstallScreenshotWindows()->catWindowOpen = true;
    hud->ReadyScreenshot(true);
    Seconds(0.6f);
    ui->Back();
    Seconds(0.6f);
    EXPECT_FALSE(hud->IsScreenshotMode());
    // FadeOut sends all three groups towards 1 and the cat window's fades follow, so 1, 0, 0 shows
    // that the later ones win.
    EXPECT_FLOAT_EQ(GroupAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(GroupAlpha(1), 0.0f);
    EXPECT_FLOAT_EQ(GroupAlpha(2), 0.0f);
    // The exit moves the framing to the cat's offset but must not end the focus, as it would with
    // no window open.
    EXPECT_EQ(cam->cameraMode, CameraController::CameraMode::focus);
    EXPECT_EQ(cam->currentScreeOffsetY, CameraController::ScreenOffsetY::cat);
}

}  // namespace
