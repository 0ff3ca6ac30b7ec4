// The four quality levels and the automatic step over a 300-s window.
#include "world/graphic_setting_manager.h"

#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "world/downscale_rt.h"

#include "foundation/locale.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "world/world_test_support.h"

using engine::QualitySettings;
using engine::Screen;

namespace {

// One row of the level table: the density and level go in, the other fields are the results
// expected on a 1000 x 2000 screen.
struct LevelCase {
    float dpi;
    GraphicSetting level;
    int width;
    int height;
    int quality;
    bool vignette;
};

}  // namespace

TEST_F(WorldTest, EachLevelSetsResolutionQualityAndVignetteFromTheDensity) {
    Screen::SetResolution(1000, 2000);
    // At 480 dpi the density gives 320 / 480 = 0.667. Low takes 0.8 of that, 0.533, hence 533 x
    // 1066; medium takes 0.9, hence 600 x 1200. At 240 dpi the ratio is capped at 1, so low gives
    // 800 x 1600. The value 9 is no level and ends up like high.
    for (const LevelCase& c : {LevelCase{480, GraphicSetting::low, 533, 1066, 0, false},
                               LevelCase{480, GraphicSetting::medium, 600, 1200, 1, false},
                               LevelCase{480, GraphicSetting::high, 666, 1333, 2, true},
                               LevelCase{480, GraphicSetting::veryHigh, 1000, 2000, 3, true},
                               LevelCase{240, GraphicSetting::high, 1000, 2000, 2, true},
                               LevelCase{240, GraphicSetting::low, 800, 1600, 0, false},
                               LevelCase{480, static_cast<GraphicSetting>(9), 666, 1333, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, level " << static_cast<int>(c.level));
        Screen::SetDpi(c.dpi);
        GraphicSettingManager* m = GraphicSettingManager::Instance();
        m->ChangeGraphicSetting(c.level);
        // The stored ratio depends on the density only, so it is the same for each level, even for
        // veryHigh, which renders at full size.
        EXPECT_NEAR(m->downSamplingRatio, std::min(1.0f, 320.0f / c.dpi), 1e-5);
        // One pixel of tolerance, because the cast to int can land on either side of a whole
        // number.
        EXPECT_NEAR(m->screenWidth, c.width, 1);
        EXPECT_NEAR(m->screenHeight, c.height, 1);
        EXPECT_EQ(QualitySettings::renderWidth(), m->screenWidth);
        EXPECT_EQ(QualitySettings::qualityLevel(), c.quality);
        EXPECT_EQ(QualitySettings::vignette(), c.vignette);
    }
}

// Starting from the reduced width, a second medium would give 0.6 of 600, or 360; staying at 600
// shows that each call starts from the screen's own size.
TEST_F(WorldTest, RepeatedLevelsNeverCompoundTheFactor) {
    Screen::SetResolution(1000, 2000);
    Screen::SetDpi(480);
    GraphicSettingManager* m = GraphicSettingManager::Instance();
    m->ChangeGraphicSetting(GraphicSetting::medium);
    m->ChangeGraphicSetting(GraphicSetting::medium);
    EXPECT_NEAR(m->screenWidth, 600, 1);
}

// The objects are created and tagged before Init, since Init is what collects them. The last row
// returns from veryHigh to low to show that both kinds are hidden again.
TEST_F(WorldTest, TaggedObjectsShowByLevel) {
    engine::GameObject* low = engine::GameObject::Create("grass");
    low->set_tag(GraphicSettingManager::LowQualityTag);
    engine::GameObject* high = engine::GameObject::Create("clouds");
    high->set_tag(GraphicSettingManager::HighQualityTag);
    GraphicSettingManager* m = GraphicSettingManager::Instance();
    m->Init();
    struct Shown {
        GraphicSetting level;
        bool low, high;
    };
    for (const Shown& s :
         {Shown{GraphicSetting::low, false, false}, Shown{GraphicSetting::medium, true, false},
          Shown{GraphicSetting::high, true, false}, Shown{GraphicSetting::veryHigh, true, true},
          Shown{GraphicSetting::low, false, false}}) {
        m->ShowObjects(s.level);
        EXPECT_EQ(low->activeSelf(), s.low) << static_cast<int>(s.level);
        EXPECT_EQ(high->activeSelf(), s.high) << static_cast<int>(s.level);
    }
}

// ---- the automatic step -----------------------------------------------------------------------

class AutoQualityTest : public WorldTest {
protected:
    // Starts the main scene with a finished tutorial and the given level and mode, because frames
    // aren't counted before the tutorial is complete.
    GameManager* Start(GraphicSetting level, SaveData::AutoQualtiySetting mode) {
        SaveData save = Veteran();
        save.graphicSetting = level;
        save.autoQualtiySetting = mode;
        StoreSave(save);
        GameManager* gm = StartMainScene();
        // The first frame counted already; every case starts from an empty window.
        if (gm) {
            gm->autoQualityFPSFrameCount = 0;
            gm->autoQualtiyFPSAccumulatedTime = 0;
        }
        return gm;
    }

    // Counts `frames` frames that together just pass the 300-s window.
    static void RunWindow(GameManager* gm, int frames) {
        // All frames but the last share 299.5 s; for 4500 frames that is about 0.067 s each.
        // `frames` must be at least 2, and high enough to keep each step below the length at which
        // a frame is left out.
        const float dt = 299.5f / static_cast<float>(frames - 1);
        for (int i = 0; i < frames - 1; ++i) gm->AutoQualityStep(dt);
        // Reads the time really added up, so rounding in the many small steps can't move the end:
        // the last frame brings the sum to 300.01 s.
        gm->AutoQualityStep(300.01f - gm->autoQualtiyFPSAccumulatedTime);
    }
    static GraphicSetting Level() { return PlayData::Data()->graphicSetting; }
    static SaveData::AutoQualtiySetting Mode() { return PlayData::Data()->autoQualtiySetting; }
};

// Over 300 s, 4500 frames are exactly 15 a second and 8100 exactly 27. Both bounds count as
// reached: 4500 lowers and 4501 doesn't, 8100 raises and 8099 doesn't. The last two cases show
// that there is no step above veryHigh or below low.
TEST_F(AutoQualityTest, TheThresholdsAreFifteenAndTwentySevenFramesASecond) {
    struct Case {
        GraphicSetting from;
        int frames;
        GraphicSetting to;
    };
    for (const Case& c : {Case{GraphicSetting::high, 4500, GraphicSetting::medium},
                          Case{GraphicSetting::high, 4501, GraphicSetting::high},
                          Case{GraphicSetting::high, 8099, GraphicSetting::high},
                          Case{GraphicSetting::high, 8100, GraphicSetting::veryHigh},
                          Case{GraphicSetting::veryHigh, 8100, GraphicSetting::veryHigh},
                          Case{GraphicSetting::low, 3000, GraphicSetting::low}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames from level " << static_cast<int>(c.from));
        RestartEngine();
        GameManager* gm = Start(c.from, SaveData::AutoQualtiySetting::AutoOn);
        ASSERT_NE(gm, nullptr);
        RunWindow(gm, c.frames);
        EXPECT_EQ(Level(), c.to);
        // The window starts again from zero after each evaluation, even when the level stays the
        // same.
        EXPECT_EQ(gm->autoQualityFPSFrameCount, 0);
        EXPECT_EQ(gm->autoQualtiyFPSAccumulatedTime, 0);
        // With AutoOn the step is taken without asking.
        EXPECT_TRUE(confirms.empty());
    }
}

// 4000 frames are about 13 a second, so a lower level is offered. The level stays as it is until
// the player confirms.
TEST_F(AutoQualityTest, ThePlayerIsAskedOnceAndConfirmingSteps) {
    GameManager* gm = Start(GraphicSetting::high, SaveData::AutoQualtiySetting::NotYetInited);
    RunWindow(gm, 4000);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].title, Locale::Get("optimize.title.auto"));
    EXPECT_EQ(confirms[0].message, Locale::Get("optimize.AutoLow"));
    // The mode is already off while the question is open, so closing it without confirming needs
    // no further change to mean no.
    EXPECT_EQ(Mode(), SaveData::AutoQualtiySetting::AutoOff);
    EXPECT_TRUE(gm->autoQualityPopup);
    EXPECT_EQ(Level(), GraphicSetting::high);
    confirms[0].onConfirm();
    // Closing follows confirming here, and it must not take back the AutoOn that the confirm set.
    confirms[0].onClose();
    EXPECT_EQ(Mode(), SaveData::AutoQualtiySetting::AutoOn);
    EXPECT_EQ(Level(), GraphicSetting::medium);
    EXPECT_FALSE(gm->autoQualityPopup);
}

// 9000 frames are 30 a second, so a higher level is offered. Calling onClose without onConfirm is
// the refusal.
TEST_F(AutoQualityTest, DecliningEndsTheAdjustmentForGood) {
    GameManager* gm = Start(GraphicSetting::high, SaveData::AutoQualtiySetting::NotYetInited);
    RunWindow(gm, 9000);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].message, Locale::Get("optimize.AutoHigh"));
    confirms[0].onClose();
    // One fast and one slow window follow; neither asks again nor changes the level.
    RunWindow(gm, 9000);
    RunWindow(gm, 3000);
    EXPECT_EQ(confirms.size(), 1u);
    EXPECT_EQ(Level(), GraphicSetting::high);
    EXPECT_EQ(Mode(), SaveData::AutoQualtiySetting::AutoOff);
}

// The raise at 30 frames a second is remembered in the save. When 10 a second then lowers the
// level, the mode goes off, so the level can't swing up and down without end.
TEST_F(AutoQualityTest, ALoweringAfterARaiseSwitchesTheAdjustmentOff) {
    GameManager* gm = Start(GraphicSetting::high, SaveData::AutoQualtiySetting::AutoOn);
    RunWindow(gm, 9000);
    EXPECT_EQ(Level(), GraphicSetting::veryHigh);
    EXPECT_TRUE(PlayData::Data()->autoQualtiyIncreased);
    RunWindow(gm, 3000);
    EXPECT_EQ(Level(), GraphicSetting::high);
    EXPECT_EQ(Mode(), SaveData::AutoQualtiySetting::AutoOff);
    // The stored save has the change.
    auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->autoQualtiySetting, SaveData::AutoQualtiySetting::AutoOff);
}

// Checks each condition that keeps a frame out: an open popup, a frame of 1 s, and an unfinished
// tutorial. A frame of 0.5 s still counts, and a skipped frame adds neither to the count nor to
// the time.
TEST_F(AutoQualityTest, FramesWithWindowsOpenOrTooLongAreNotCounted) {
    GameManager* gm = Start(GraphicSetting::high, SaveData::AutoQualtiySetting::AutoOn);
    popupOpen = true;
    gm->AutoQualityStep(0.1f);
    popupOpen = false;
    gm->AutoQualityStep(1.0f);  // a hitch
    EXPECT_EQ(gm->autoQualityFPSFrameCount, 0);
    gm->AutoQualityStep(0.5f);
    EXPECT_EQ(gm->autoQualityFPSFrameCount, 1);
    EXPECT_FLOAT_EQ(gm->autoQualtiyFPSAccumulatedTime, 0.5f);

    PlayData::Data()->tutorialProgress = 2;  // the tutorial is not complete
    gm->AutoQualityStep(0.5f);
    EXPECT_EQ(gm->autoQualityFPSFrameCount, 1);
}

TEST_F(WorldTest, DownscaleRTRendersTheCameraIntoAReducedTextureUntilDisabled) {
    Screen::SetResolution(1000, 2000);
    Screen::SetDpi(640);
    // The canvas is loaded by this name, so the template has to be registered before CreateRT
    // runs. It carries the RawImage that will show the texture.
    engine::Resources::RegisterTemplate("Test/rtCanvas", [] {
        engine::GameObject* go = engine::GameObject::Create("rtCanvas");
        engine::GameObject::Create("image", go->transform())->AddComponent<engine::RawImage>();
        return go;
    });
    engine::GameObject* go = engine::GameObject::Create("cam");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* down = go->AddComponent<DownscaleRT>();
    down->canvasForRT = "Test/rtCanvas";
    down->CreateRT(0.5f);
    ASSERT_TRUE(down->rt);
    // The scale is multiplied by the density ratio: 0.5 x 320 / 640 = 0.25, so 1000 x 2000 becomes
    // 250 x 500.
    EXPECT_EQ(down->rt->width, 250);
    EXPECT_EQ(down->rt->height, 500);
    EXPECT_EQ(camera->targetTexture, down->rt);
    EXPECT_EQ(down->renderTextrue, down->rt);
    ASSERT_TRUE(down->canvas);
    EXPECT_EQ(down->canvas->GetComponentInChildren<engine::RawImage>()->texture, down->rt);

    // This form takes the size in pixels as given, without scale or density.
    down->CreateRT(64, 32);
    EXPECT_EQ(down->rt->width, 64);
    EXPECT_NE(down->renderTextrue, down->rt);  // the sized form keeps the filtered texture

    // Disabling must undo the whole set-up: the camera lets go of the texture, and the canvas and
    // the texture are gone one frame later.
    down->set_enabled(false);
    Step();
    EXPECT_FALSE(camera->targetTexture);
    EXPECT_FALSE(down->canvas);
    EXPECT_FALSE(down->rt);
}

TEST_F(WorldTest, UnlockFPSLimitRaisesTheCapOnItsFirstFrame) {
    // Checks the starting value first, so the 300 below is known to come from the component.
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    engine::GameObject::Create("fps")->AddComponent<UnlockFPSLimit>();
    Step();
    EXPECT_EQ(engine::Application::targetFrameRate(), 300);
}
