// A row of buttons draws its labels at one size, the largest at which each of them fits.
#include "foundation/label_size_group.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

// Row adds its labels in the order of the words, so labels[i] and Drawn()[i] belong to words[i].
// Texts that a test adds itself, such as the prices, are not in the list.
class LabelSizeGroupTest : public engine::testing::UITest {
protected:
    void SetUp() override { canvas = MakeCanvas("Canvas"); }
    // A row of buttons 200 wide, one label each, asked for at 40.
    LabelSizeGroup* Row(const std::vector<std::string>& words) {
        GameObject* row = MakeRect("Row", canvas, {0, 0}, {900, 120});
        for (size_t i = 0; i < words.size(); ++i) {
            // Three words put the buttons at x -300, -80 and 140; the step of 220 leaves 20
            // between buttons 200 wide.
            Button* b = MakeButton("Button" + std::to_string(i), row, {-300.0f + 220.0f * i, 0}, {200, 120});
            auto* label = MakeRect("Label", b->gameObject(), {0, 0}, {180, 100})->AddComponent<Text>();
            label->set_text(words[i]);
            label->fontSize = 40;
            label->resizeTextForBestFit = true;
            label->resizeTextMinSize = 12;
            label->resizeTextMaxSize = 40;
            labels.push_back(label);
        }
        // The group collects its labels on first use, not here, so a test may still add texts
        // under the buttons after Row returns.
        return row->AddComponent<LabelSizeGroup>();
    }
    std::vector<int> Drawn() const {
        std::vector<int> sizes;
        for (const Text* t : labels)
            sizes.push_back(
                t->DrawnFontSize(dynamic_cast<const RectTransform*>(t->transform())->rect().size()));
        return sizes;
    }
    GameObject* canvas = nullptr;
    std::vector<Text*> labels;
};

TEST_F(LabelSizeGroupTest, ALongWordShrinksTheWholeRowToItsSize) {
    LabelSizeGroup* group = Row({"Shop", "Aufgaben", "Inselinformationen"});
    // The expected size is measured with the group's own rule and the label's box of 180 by 100,
    // so no size tied to the font is written down.
    const int alone = LabelSizeGroup::FittingSize(*labels[2], {180, 100}, 40);
    // Without this check the test would also pass for a group that does nothing, with every label
    // left at 40.
    ASSERT_LT(alone, 40) << "the long word needs a smaller size";
    group->Apply();
    EXPECT_EQ(group->SharedSize(), alone);
    EXPECT_EQ(Drawn(), (std::vector<int>{alone, alone, alone}));
}

TEST_F(LabelSizeGroupTest, ShortWordsKeepTheirSizeAndANewTextIsMeasuredAgain) {
    LabelSizeGroup* group = Row({"Shop", "Quest"});
    // Nothing calls Apply in this test, so the sizes have to come through LateUpdate.
    Step();
    EXPECT_EQ(group->SharedSize(), 40);
    EXPECT_EQ(Drawn(), (std::vector<int>{40, 40}));
    // The language changes: the row follows its new longest word, and back.
    labels[1]->set_text("Inselinformationen");
    Step();
    EXPECT_LT(group->SharedSize(), 40);
    EXPECT_EQ(Drawn()[0], Drawn()[1]);
    labels[1]->set_text("Quest");
    // The maximum was lowered for the long word; the group gets back to 40 from the size it
    // remembered when it found the label.
    Step();
    EXPECT_EQ(group->SharedSize(), 40) << "the row grows back once the long word is gone";
}

TEST_F(LabelSizeGroupTest, CaptionsAndPricesAskedForAtTwoSizesEachShareTheirOwn) {
    LabelSizeGroup* group = Row({"Holz", "Sternschnuppe"});
    std::vector<Text*> prices;
    for (Text* caption : std::vector<Text*>(labels)) {
        auto* price = MakeRect("Price", caption->transform()->parent()->gameObject(), {0, -40}, {180, 40})
                          ->AddComponent<Text>();
        price->set_text("200");
        // Asking for 28 puts the prices in a group apart from the captions' 40.
        price->fontSize = price->resizeTextMaxSize = 28;
        price->resizeTextForBestFit = true;
        price->resizeTextMinSize = 12;
        prices.push_back(price);
    }
    // This first Apply collects the labels, so the prices have to exist by now.
    group->Apply();
    const std::vector<int> captions = Drawn();
    EXPECT_EQ(captions[0], captions[1]);
    EXPECT_LT(captions[0], 40);
    for (Text* price : prices)
        EXPECT_EQ(price->DrawnFontSize({180, 40}), 28) << "the prices keep their own size";
}

}  // namespace
