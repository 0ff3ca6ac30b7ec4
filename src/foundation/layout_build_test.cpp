// The window kit's title rows, a question's answers and the windows' button calls: a centred title
// stays on the window's middle whatever its length, never reaches the close button and follows the
// language when it has a key; the answers are the question's buttons, so its own confirm and cancel
// texts land on the right ones; a button set again keeps one action, and an action of an owner that
// is gone does nothing.
#include "foundation/layout_build.h"

#include <string>

#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup.h"
#include "foundation/ui_calls.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

class WindowKitTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas("Canvas");
        panel = MakeRect("Window", canvas, {0, 0}, {900, 600});
        ui_build::Stack<VerticalLayoutGroup>(panel, 12, 20, TextAnchor::UpperCenter, true);
    }
    static float Left(Component* c) { return RT(c->gameObject())->GetWorldCorners()[0].x; }
    static float Right(Component* c) { return RT(c->gameObject())->GetWorldCorners()[2].x; }
    static float Middle(Component* c) { return (Left(c) + Right(c)) / 2; }
    GameObject* panel = nullptr;
};

TEST_F(WindowKitTest, ACentredTitleStaysOnTheWindowsMiddleClearOfTheCloseButtonAndFollowsItsKey) {
    {
        Text* title = nullptr;
        Button* close = nullptr;
        GameObject* row = ui_build::CentredTitleRow(panel, title, close, "ui.btn.ok");
        ASSERT_TRUE(row && title && close);
        EXPECT_EQ(title->text(), Locale::Get("ui.btn.ok"));
        auto* follows = title->gameObject()->GetComponent<LocaleText>();
        ASSERT_TRUE(follows) << "a title of a key follows the language";
        EXPECT_EQ(follows->key, "ui.btn.ok");
        Step(2);
        EXPECT_NEAR(Middle(title), Middle(panel->transform()), 1.0f) << "centred on the window";
        EXPECT_NEAR(Right(close), Right(panel->transform()) - 20, 1.0f) << "the close button at the row's end";
        EXPECT_LT(Right(title), Left(close) + 0.5f) << "the title keeps clear of the button";
        DestroyImmediate(row);
    }
    // A title set by its window, short or long.
    for (const std::string& text : {std::string("Shop"), std::string(120, 'W')}) {
        SCOPED_TRACE(text.size());
        Text* title = nullptr;
        Button* close = nullptr;
        GameObject* row = ui_build::CentredTitleRow(panel, title, close);
        ASSERT_TRUE(title && close);
        EXPECT_EQ(title->text(), "");
        EXPECT_FALSE(title->gameObject()->GetComponent<LocaleText>()) << "a title set by its window follows no key";
        title->set_text(text);
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(row->name(), "Heading");
        EXPECT_EQ(title->gameObject()->name(), "TitleText");
        EXPECT_EQ(title->text(), text);
        EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
        // The window's middle is the canvas's (the panel is centred on it).
        EXPECT_NEAR(Middle(title), Middle(panel->transform()), 1.0f);
        EXPECT_LE(Right(title), Left(close) + 0.5f);
        EXPECT_NEAR(Right(close), Right(row->transform()), 1.0f);
        DestroyImmediate(row);
    }
}

TEST_F(WindowKitTest, TheAnswersAreTheQuestionsButtonsAndItsTextsGoToTheRightOnes) {
    auto* question = panel->AddComponent<ConfirmPopup>();
    GameObject* row = ui_build::Answers(panel, question, "Gladly", "Not now");
    ASSERT_TRUE(row);
    ASSERT_TRUE(question->confirmButton && question->cancelButton);
    ASSERT_TRUE(question->confirmButtonText && question->closeButtonText);
    EXPECT_EQ(question->confirmButton->gameObject()->name(), "ConfirmButton");
    EXPECT_EQ(question->cancelButton->gameObject()->name(), "CancelButton");
    EXPECT_EQ(question->confirmButton->transform()->parent(), row->transform());
    EXPECT_EQ(question->confirmButtonText->text(), "Gladly");
    EXPECT_EQ(question->closeButtonText->text(), "Not now");
    // The question's own texts: each on its button, an empty one leaving the template's.
    question->SetConfirmButtonText("Buy");
    question->SetCloseButtonText("Keep");
    EXPECT_EQ(ui_build::LabelOf(question->confirmButton.get())->text(), "Buy");
    EXPECT_EQ(ui_build::LabelOf(question->cancelButton.get())->text(), "Keep");
    question->SetCloseButtonText("");
    EXPECT_EQ(ui_build::LabelOf(question->cancelButton.get())->text(), "Keep");
    Step(2);
    EXPECT_LT(Middle(question->cancelButton.get()), Middle(question->confirmButton.get()))
        << "no on the left, yes on the right";
}

TEST_F(WindowKitTest, ATitleRowPutsTheCloseButtonLastAfterPartsAddedLater) {
    Text* title = nullptr;
    Button* close = nullptr;
    GameObject* row = ui_build::TitleRow(panel, title, close, "Shop", "TitleText", "Heading");
    ui_build::Icon(row, "Counter", 60);
    ASSERT_NE(close->transform()->GetSiblingIndex(), row->transform()->childCount() - 1);
    ui_build::CloseButtonLast(close);
    EXPECT_EQ(close->transform()->GetSiblingIndex(), row->transform()->childCount() - 1);
    EXPECT_EQ(title->transform()->GetSiblingIndex(), 0);
}

TEST_F(WindowKitTest, AButtonSetAgainKeepsOnlyItsLatestActionAndNoneLeavesItWithout) {
    Button* button = MakeButton("Buy", panel);
    std::string ran;
    ui_calls::OnClick(button, [&ran] { ran += "a"; });
    ui_calls::OnClick(button, [&ran] { ran += "b"; });
    button->onClick.Invoke();
    EXPECT_EQ(ran, "b");
    ui_calls::OnClick(button, nullptr);
    EXPECT_EQ(button->onClick.GetRuntimeListenerCount(), 0);
    button->onClick.Invoke();
    EXPECT_EQ(ran, "b");
    ui_calls::OnClick(Ref<Button>(), [&ran] { ran += "c"; });  // a part the template lacks
    EXPECT_EQ(ran, "b");
}

TEST_F(WindowKitTest, AnOwnersActionReachesItOnlyWhileItExists) {
    Button* button = MakeButton("Skip", panel);
    GameObject* owner = MakeRect("Owner", panel);
    auto* marker = owner->AddComponent<Image>();
    int calls = 0;
    ui_calls::OnClickOf(button, Ref<Image>(marker), [&calls](Image&) { ++calls; });
    ui_calls::OnClickOf(button, Ref<Image>(marker), [&calls](Image&) { calls += 10; });
    button->onClick.Invoke();
    EXPECT_EQ(calls, 10);
    DestroyImmediate(owner);
    button->onClick.Invoke();
    EXPECT_EQ(calls, 10);

    int added = 0;
    GameObject* other = MakeRect("Other", panel);
    ui_calls::AddClickOf(button, Ref<GameObject>(other), [&added](GameObject&) { ++added; });
    button->onClick.Invoke();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(calls, 10);
}

}  // namespace
