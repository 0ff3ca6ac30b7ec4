// Two parts of the window kit many windows take: a question's answers (the yes/no row wired into the
// window's buttons and labels, so that a question's own confirm and cancel texts land on the right
// buttons) and the centred title row (the title in the middle of the window whatever the close
// button takes, following the language when it has a key).
#include <gtest/gtest.h>

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;
namespace ub = ui_build;

namespace {

class WindowKitQuestionTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas("Canvas");
        panel = MakeRect("Window", canvas, {0, 0}, {900, 600});
        ub::Stack<VerticalLayoutGroup>(panel, 10, 20, TextAnchor::UpperCenter, true);
    }
    static Rect Screen(Component* c) {
        return RectTransformUtility::ScreenRect(dynamic_cast<RectTransform*>(c->transform()));
    }

    GameObject* panel = nullptr;
};

TEST_F(WindowKitQuestionTest, TheAnswersAreTheQuestionsButtonsAndItsTextsGoToTheRightOnes) {
    auto* question = panel->AddComponent<ConfirmPopup>();
    GameObject* row = ub::Answers(panel, question, "Gladly", "Not now");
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
    EXPECT_EQ(ub::LabelOf(question->confirmButton.get())->text(), "Buy");
    EXPECT_EQ(ub::LabelOf(question->cancelButton.get())->text(), "Keep");
    question->SetCloseButtonText("");
    EXPECT_EQ(ub::LabelOf(question->cancelButton.get())->text(), "Keep");
    Step(2);
    EXPECT_LT(Screen(question->cancelButton.get()).center().x, Screen(question->confirmButton.get()).center().x)
        << "no on the left, yes on the right";
}

TEST_F(WindowKitQuestionTest, TheCentredTitleStandsInTheMiddleOfTheWindowBesideTheCloseButton) {
    Text* title = nullptr;
    Button* close = nullptr;
    GameObject* row = ub::CentredTitleRow(panel, title, close, "ui.btn.ok");
    ASSERT_TRUE(row && title && close);
    EXPECT_EQ(row->name(), "Heading");
    EXPECT_EQ(title->gameObject()->name(), "TitleText");
    EXPECT_EQ(title->text(), Locale::Get("ui.btn.ok"));
    auto* follows = title->gameObject()->GetComponent<LocaleText>();
    ASSERT_TRUE(follows) << "a title of a key follows the language";
    EXPECT_EQ(follows->key, "ui.btn.ok");
    Step(2);
    const Rect window = Screen(panel->GetComponent<RectTransform>());
    EXPECT_NEAR(Screen(title).center().x, window.center().x, 1.0f) << "centred on the window";
    EXPECT_NEAR(Screen(close).xMax(), window.xMax() - 20, 1.0f) << "the close button at the row's end";
    EXPECT_LT(Screen(title).xMax(), Screen(close).xMin() + 0.5f) << "the title keeps clear of the button";

    Text* plain = nullptr;
    Button* second = nullptr;
    ub::CentredTitleRow(panel, plain, second);
    EXPECT_EQ(plain->text(), "");
    EXPECT_FALSE(plain->gameObject()->GetComponent<LocaleText>()) << "a title set by its window follows no key";
}

}  // namespace
