// Pictures of the first stage as a new player sees it: the tutorial cat under the pulsing circle and
// the finger with only the HUD's top bar, then the first message over the cat's window (the
// stand-in window until the cats' own comes). Written as PNG into the test's data folder (and into
// VELMORA_SCREENSHOT_DIR when set, for a look).
#include "foundation/hud_port.h"
#include "hud/main_ui.h"
#include "platform/render/camera.h"
#include "tutorial/tutorial_picture_test_support.h"
#include "tutorial/tutorial_test_support.h"

namespace {

class TutorialPictureTest : public TutorialPictures<TutorialSceneTest> {};

TEST_F(TutorialPictureTest, TheTutorialCatUnderThePointersAndThenTheFirstMessageOverItsWindow) {
    ASSERT_NE(Start(), nullptr);
    Cat* cat = WaitForTheCatsArrival();
    ASSERT_NE(cat, nullptr);
    Seconds(2);
    Highlighter* pointers = Pointers();
    ASSERT_TRUE(pointers->IsOn());
    UntilTheRingIsBright(pointers);
    const engine::PixelImage shot = capture.Render();
    capture.Save(shot, "tutorial_cat_pointers.png");
    const glm::vec3 catOnScreen = engine::Camera::main()->WorldToScreenPoint(cat->transform()->position());
    EXPECT_GT(YellowAround(shot, {catOnScreen.x, catOnScreen.y}, 260), 20);
    // Only the top bar: the feature and status buttons are faded out.
    MainUI* hud = MainUI::Instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->UICanvasGroups.size(), 3u);
    EXPECT_GT(hud->UICanvasGroups[0]->alpha(), 0.9f);
    EXPECT_LT(hud->UICanvasGroups[1]->alpha(), 0.05f);
    EXPECT_LT(hud->UICanvasGroups[2]->alpha(), 0.05f);

    catWindow->Open();
    Seconds(1.5f);
    const engine::PixelImage message = capture.Render();
    capture.Save(message, "tutorial_first_message.png");
    EXPECT_TRUE(engine::GameObject::Find("MessagePopup(Clone)"));
    EXPECT_FALSE(pointers->IsOn());
}

}  // namespace
