/*
 * Checks the screenshot button of the cat detail window, from its wiring in the template to the
 * state of the canvas group. The fixture installs a recorder in place of the mode and builds the
 * window from its template. The tests press the button and then run the recorded handlers
 * themselves.
 */
#include "cats/cat_popup_title.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "cats/cat_info_popup.h"
#include "cats/cat_test_support.h"
#include "platform/core/core.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "player/save_data.h"

namespace {

// The HUD's screenshot mode as the title bar sees it: the handlers it was entered with.
struct ModeRecorder final : CatScreenshotMode {
    int entries = 0;
    std::function<void()> onReady, onUnready;
    // Neither handler is run here, so a test decides when the mode becomes ready and when it ends.
    void ReadyScreenshot(std::function<void()> ready, std::function<void()> unready) override {
        ++entries;
        onReady = std::move(ready);
        onUnready = std::move(unready);
    }
};

class CatPopupTitleTest : public CatTestBase {
protected:
    CatPopupTitleTest() {
        mode = std::make_shared<ModeRecorder>();
        CatScreenshotModePort::Install(mode);
        CatInfoPopup::RegisterTemplates();
        window = engine::Instantiate(engine::Resources::Load(CatInfoPopup::TemplatePath));
        title = window ? window->GetComponentInChildren<CatPopupTitle>(true) : nullptr;
    }
    // The port outlives the fixture, so the recorder is taken out before the next test.
    ~CatPopupTitleTest() override { CatScreenshotModePort::Reset(); }

    std::shared_ptr<ModeRecorder> mode;
    engine::GameObject* window = nullptr;
    CatPopupTitle* title = nullptr;
};

TEST_F(CatPopupTitleTest, TheDetailWindowsTitleBarCarriesTheScreenshotButton) {
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->screenShotButton);
    EXPECT_EQ(title->screenShotButton->gameObject()->name(), "screenshotButton");
    EXPECT_EQ(title->canvasGroup.get(), window->GetComponent<engine::CanvasGroup>())
        << "the whole window leaves the picture";
    engine::GameObject* marker = title->ScreenshotButtonGO();
    ASSERT_NE(marker, nullptr);
    // A marker under the button rules out the fallback, which returns the button's own object.
    EXPECT_EQ(marker->transform()->parent(), title->screenShotButton->transform());
}

TEST_F(CatPopupTitleTest, TheButtonEntersTheModeOnlyOnceTheTutorialIsDone) {
    ASSERT_NE(title, nullptr);
    // Start adds the click listener, so it has to run before Invoke can reach the title bar.
    Step();
    PlayData::Data()->tutorialProgress = 1023;
    title->screenShotButton->onClick.Invoke();
    EXPECT_EQ(mode->entries, 0);
    PlayData::Data()->tutorialProgress = 2047;
    title->screenShotButton->onClick.Invoke();
    ASSERT_EQ(mode->entries, 1);

    engine::CanvasGroup* group = title->canvasGroup.get();
    mode->onReady();
    // The fade takes 1.0 second, and the steps must cover all of it for the exact alpha below.
    Step(70);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    mode->onUnready();
    Step(70);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    // The window closed before the mode ended: the handlers do nothing.
    engine::DestroyImmediate(window);
    mode->onUnready();
}

}  // namespace
