// Pictures of the tutorial's end as the player sees it: the whole HUD back after the closing words,
// then the quest button circled by the first mini tutorial. Written as PNG into the test's data
// folder (and into VELMORA_SCREENSHOT_DIR when set, for a look).
#include "hud/main_ui.h"
#include "tutorial/tutorial_picture_test_support.h"
#include "tutorial/tutorial_test_support.h"

namespace {

class TutorialCompletePictureTest : public TutorialPictures<TutorialPlayTest> {};

TEST_F(TutorialCompletePictureTest, TheWholeHudAfterTheClosingWordsThenTheQuestButtonCircled) {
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
    UntilTheRingIsBright(pointers);
    const engine::PixelImage circled = capture.Render();
    capture.Save(circled, "tutorial_quest_button_circled.png");
    engine::GameObject* button = ui->Find("QuestButton");
    ASSERT_NE(button, nullptr);
    const glm::vec2 at = engine::testing::UIDriver::ScreenCenterOf(button);
    EXPECT_GT(YellowAround(circled, at, 160), 20);
}

}  // namespace
