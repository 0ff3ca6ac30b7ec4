/*
 * Checks the UI tweens by stepping frames of a sixtieth of a second and reading the widgets back,
 * both midway and after the end. It also covers the two early endings, a destroyed target and an
 * explicit kill.
 */
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {
class UITweensTest : public engine::testing::UITest {
protected:
    void SetUp() override { canvas = MakeCanvas("Canvas"); }
    GameObject* canvas = nullptr;
};
}  // namespace

TEST_F(UITweensTest, FadesColoursAndMovesWidgets) {
    Image* image = MakeImage("Image", canvas);
    auto* group = canvas->AddComponent<CanvasGroup>();
    RectTransform* rt = image->rectTransform();
    DOFade(group, 0.0f, 0.5f).SetEase(Ease::Linear);
    DOColor(image, Color(1, 0, 0, 0.5f), 0.5f).SetEase(Ease::Linear);
    DOAnchorPos(rt, {100, -40}, 0.5f).SetEase(Ease::Linear);
    // 15 frames are 0.25 s, half of each tween: alpha and green are halfway from 1 to 0, and x is
    // halfway from 0 to 100.
    Step(15, 1.0f / 60.0f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(image->color().g, 0.5f, 0.02f);
    EXPECT_NEAR(rt->anchoredPosition().x, 50, 1.0f);
    // 35 frames in total are about 0.58 s, past the 0.5 s duration, so the end values must be met
    // exactly.
    Step(20, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(100, -40));
    DOFade(image, 1.0f, 0.2f);
    Step(20, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f);
}

TEST_F(UITweensTest, ATweenOnADestroyedWidgetEndsSilently) {
    Image* image = MakeImage("Image", canvas);
    bool completed = false;
    DOFade(image, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    Step(5, 1.0f / 60.0f);
    Destroy(image->gameObject());
    Step(60, 1.0f / 60.0f);
    EXPECT_FALSE(completed);
    Image* other = MakeImage("Other", canvas);
    DOAnchorPosY(other->rectTransform(), 300, 1.0f);
    // Killed before a single frame has run, so y must still be 0 a second later.
    EXPECT_EQ(DOKill(other->rectTransform()), 1);
    Step(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(other->rectTransform()->anchoredPosition().y, 0);
}
