// The touch block of the main screen: how long it lasts, what it swallows, and where it acts.
#include "world/touch_blocker.h"

#include <memory>

#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/ui_test_support.h"
#include "testing/ui_driver.h"

using namespace engine;

namespace {

class TouchBlockerTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        SceneManager::Register("main", [] {});
        SceneManager::Register("loading", [] {});
        SceneManager::LoadScene("main");
        Step();
        MakeEventSystem();
        canvas = MakeCanvas("HUD");
        blocker = TouchBlocker::Build();
        TouchBlockPort::Install(std::make_shared<MainSceneTouchBlock>());
    }
    GameObject* canvas = nullptr;
    TouchBlocker* blocker = nullptr;
};

TEST_F(TouchBlockerTest, ABlockSwallowsTapsForItsFramesThenLetsThemThrough) {
    int clicks = 0;
    MakeButton("Island", canvas, {0, 0}, {400, 400})->onClick.AddListener([&] { ++clicks; });
    engine::testing::UIDriver ui(engine());
    ui.Step();
    EXPECT_FALSE(blocker->IsBlocking());
    // Goes through the static entry, so the installed handler is tested along with the blocker.
    TouchBlock::PreventTouchUntil(10);
    EXPECT_TRUE(blocker->IsBlocking());
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    // Ten steps are enough however many frames the tap itself used up.
    ui.Step(10);
    EXPECT_FALSE(blocker->IsBlocking());
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(TouchBlockerTest, ASecondBlockKeepsTheLongerCountButRestartsTheTime) {
    blocker->PreventTouch(10);
    blocker->PreventTouch(5);
    EXPECT_EQ(blocker->leftPreventTouchFrame, 10);
    EXPECT_EQ(blocker->maxPreventTouchFrame, 10);
    // 5 / 30 is about 0.17, raised to the 0.2 minimum; it replaces the 0.33 of the first call
    // instead of keeping the larger value.
    EXPECT_FLOAT_EQ(blocker->leftPreventTouchTime, 0.2f);
    blocker->PreventTouch(30);
    // 30 / 30 gives exactly one second.
    EXPECT_FLOAT_EQ(blocker->leftPreventTouchTime, 1.0f);
}

TEST_F(TouchBlockerTest, TheBlockEndsAtItsFramesOrItsTimeWhicheverComesFirst) {
    struct Case {
        int frames;
        float fps;
        // At 60 frames a second the counts of 10 and 30 run out first. Ten frames allow 0.33
        // seconds, which is passed after 7 ticks of 0.05 or 4 ticks of 0.1.
        int expectedFrames;
    } cases[] = {{10, 60, 10}, {30, 60, 30}, {10, 20, 7}, {10, 10, 4}};
    for (const Case& c : cases) {
        blocker->PreventTouch(c.frames);
        int ran = 0;
        // The limit of 100 turns a block that never ends into a failed comparison instead of a
        // hang.
        while (blocker->IsBlocking() && ran < 100) {
            blocker->Tick(1.0f / c.fps);
            ++ran;
        }
        EXPECT_EQ(ran, c.expectedFrames) << c.frames << " frames at " << c.fps << " fps";
        EXPECT_EQ(blocker->leftPreventTouchFrame, 0);
    }
}

TEST_F(TouchBlockerTest, ACountOfZeroOrLessIsIgnored) {
    for (int frames : {0, -3}) {
        TouchBlock::PreventTouchUntil(frames);
        EXPECT_FALSE(blocker->IsBlocking()) << frames;
        EXPECT_EQ(blocker->leftPreventTouchFrame, 0);
    }
}

TEST_F(TouchBlockerTest, OutsideTheMainSceneTheBlockDoesNothing) {
    SceneManager::LoadScene("loading");
    Step();
    // Build does not look at the scene, so a blocker can exist here; the request must leave both
    // its ray caster and its count untouched.
    TouchBlocker* other = TouchBlocker::Build();
    TouchBlock::PreventTouchUntil(10);
    EXPECT_FALSE(other->IsBlocking());
    EXPECT_EQ(other->leftPreventTouchFrame, 0);
}

TEST_F(TouchBlockerTest, ADisabledBlockerTakesNoBlockAndWithoutOneTheCallIsSilent) {
    blocker->set_enabled(false);
    TouchBlock::PreventTouchUntil(10);
    EXPECT_FALSE(blocker->IsBlocking());
    EXPECT_EQ(blocker->leftPreventTouchFrame, 0);
    // A second blocker, enabled, takes the block the disabled one left.
    TouchBlocker* second = TouchBlocker::Build();
    TouchBlock::PreventTouchUntil(10);
    EXPECT_TRUE(second->IsBlocking());
    EXPECT_FALSE(blocker->IsBlocking());
    DestroyImmediate(blocker->gameObject());
    DestroyImmediate(second->gameObject());
    TouchBlock::PreventTouchUntil(10);
    EXPECT_EQ(FindObjectOfType<TouchBlocker>(), nullptr);
}

TEST_F(TouchBlockerTest, BeforeTheGameInstallsTheBlockNothingIsBlocked) {
    TouchBlockPort::Reset();
    TouchBlock::PreventTouchUntil(10);
    EXPECT_FALSE(blocker->IsBlocking());
}

}  // namespace
