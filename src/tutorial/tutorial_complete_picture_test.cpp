// Pictures of the tutorial's end as the player sees it: the whole HUD back after the closing words,
// then the quest button circled by the first mini tutorial. Written as PNG into the test's data
// folder (and into VELMORA_SCREENSHOT_DIR when set, for a look).
#include "hud/main_ui.h"
#include "testing/picture_capture.h"
#include "tutorial/tutorial_test_support.h"

namespace {

using engine::testing::PictureCapture;

class TutorialCompletePictureTest : public TutorialPlayTest {
protected:
    // Pixels of the pulse's yellow in the square of `half` pixels around the point.
    static int YellowAround(const engine::PixelImage& shot, glm::vec2 at, int half) {
        int count = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; y += 3)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; x += 3) {
                if (x < 0 || y < 0 || x >= 1080 || y >= 1920) continue;
                const glm::vec3 c = PictureCapture::Pixel(shot, x, y);
                if (c.r > 0.8f && c.g > 0.7f && c.b < 0.45f) ++count;
            }
        return count;
    }
};

TEST_F(TutorialCompletePictureTest, TheWholeHudAfterTheClosingWordsThenTheQuestButtonCircled) {
    PictureCapture capture;
    if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    // The named cat lives on the island; only the closing words are left.
    SaveData save = Prepared(511, 10, 2);
    auto cat = std::make_shared<CatData>(GameData::TutorialCatKey);
    cat->type = CatType::resident;
    cat->name = "Mimi";
    save.residentCatDatas.push_back(cat);
    StoreSave(save);
    Start();
    for (const char* key :
         {"tutorial.complete0", "tutorial.complete1", "tutorial.complete2", "tutorial.complete3"})
        ASSERT_TRUE(PressToastOf(key, 10)) << key;
    ASSERT_TRUE(StepUntil([] { return Progress() == 1535; }, 3));
    Seconds(1.5f);
    MainUI* hud = MainUI::Instance();
    ASSERT_NE(hud, nullptr);
    for (const auto& group : hud->UICanvasGroups) EXPECT_GT(group->alpha(), 0.9f);
    const engine::PixelImage full = capture.Render();
    capture.Save(full, "tutorial_complete_hud.png");

    // The first main quest's open action: the quest mini tutorial circles the quest button.
    ASSERT_TRUE(StepUntil([] { return Tutorial()->currentMiniTutorial == MiniTutorial::Quest; }, 5));
    Highlighter* pointers = Pointers();
    ASSERT_TRUE(pointers->IsOn());
    for (int i = 0; i < 120 && pointers->circle->GetComponent<engine::Image>()->color().a < 0.8f; ++i) Step();
    Step();
    const engine::PixelImage circled = capture.Render();
    capture.Save(circled, "tutorial_quest_button_circled.png");
    engine::GameObject* button = ui->Find("QuestButton");
    ASSERT_NE(button, nullptr);
    const glm::vec2 at = engine::testing::UIDriver::ScreenCenterOf(button);
    EXPECT_GT(YellowAround(circled, at, 160), 20);
}

}  // namespace
