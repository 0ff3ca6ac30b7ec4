// The parts the costume and trade windows share: the open window of a kind (a newer one taking its
// place, an older one's closing leaving it), part tiles in rows (how many a row, refilled
// without leftovers, the chosen ones ticked, a tap reaching the window), the set rows, the category
// tabs (rebuilt in place, a tap naming its tab, one marked) and a question's answers.
#include "costumes/costume_window_parts.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "costumes/costume_data.h"
#include "costumes/trade_popup.h"
#include "foundation/ui_style.h"
#include "platform/core/static_state.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

class CostumeWindowPartsTest : public CatWindowTest {
protected:
    CostumeWindowPartsTest() { list = ui_build::Stretch("List", nullptr); }

    static size_t Children(GameObject* go) { return go->transform()->children().size(); }
    static std::vector<const CostumePartData*> FirstParts(size_t count) {
        std::vector<const CostumePartData*> parts = CostumeData::Instance()->All();
        parts.resize(std::min(count, parts.size()));
        return parts;
    }
    static bool Yellow(const Ref<Button>& tab) {
        const auto* image = tab->GetComponent<engine::Image>();
        return image && image->sprite().name == UIStyle::Skin("button.yellow").name;
    }

    GameObject* list = nullptr;
};

TEST_F(CostumeWindowPartsTest, PartsFillRowsOfTheirLengthAndARefillLeavesNoOldRow) {
    const std::vector<const CostumePartData*> parts = FirstParts(7);
    ASSERT_EQ(parts.size(), 7u) << "the costume table has parts enough";
    const auto cat = std::make_shared<CatData>("ashort");
    struct Case {
        int perRow;
        size_t rows;
    };
    for (const Case c : {Case{5, 2}, Case{7, 1}, Case{3, 3}, Case{1, 7}, Case{0, 7}}) {
        const auto tiles = costume_parts::FillPartRows(list, parts, c.perRow, 150, cat, DisplayMode::Inven, {}, {});
        EXPECT_EQ(tiles.size(), 7u) << c.perRow << " a row";
        EXPECT_EQ(Children(list), c.rows) << c.perRow << " a row: the rows of this fill only";
    }
    const auto none = costume_parts::FillPartRows(list, {}, 5, 150, cat, DisplayMode::Inven, {}, {});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Children(list), 0u) << "an empty list leaves no row behind";
}

TEST_F(CostumeWindowPartsTest, TheChosenPartsAreTickedAndATapReachesTheWindow) {
    const std::vector<const CostumePartData*> parts = FirstParts(4);
    ASSERT_EQ(parts.size(), 4u);
    const CostumePartData* tapped = nullptr;
    const auto tiles = costume_parts::FillPartRows(
        list, parts, 5, 150, std::make_shared<CatData>("ashort"), DisplayMode::Inven, {parts[1], parts[3]},
        [&tapped](CostumeItem& item) { tapped = item.data; });
    ASSERT_EQ(tiles.size(), 4u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->data, parts[i]) << "in the order given";
        EXPECT_EQ(tiles[i]->IsSelected(), i == 1 || i == 3) << i;
    }
    tiles[2]->button->onClick.Invoke();
    EXPECT_EQ(tapped, parts[2]);
}

TEST_F(CostumeWindowPartsTest, EverySetIsARowAndItsChosenPartsAreTicked) {
    const auto& sets = CostumeSetData::Instance()->costumeSets;
    ASSERT_FALSE(sets.empty());
    const auto first = costume_parts::FillSetRows(list, std::make_shared<CatData>("ashort"), DisplayMode::Inven, {}, {});
    ASSERT_EQ(first.size(), sets.size());
    ASSERT_FALSE(first[0]->setParts.empty());
    const CostumePartData* chosen = first[0]->setParts[0]->data;
    const auto again =
        costume_parts::FillSetRows(list, std::make_shared<CatData>("ashort"), DisplayMode::Inven, {chosen}, {});
    EXPECT_EQ(Children(list), sets.size()) << "the second fill takes the first one's place";
    int ticked = 0;
    for (const auto& set : again)
        for (const auto& part : set->setParts) {
            EXPECT_EQ(part->IsSelected(), part->data == chosen);
            ticked += part->IsSelected() ? 1 : 0;
        }
    EXPECT_GE(ticked, 1);
}

TEST_F(CostumeWindowPartsTest, TheCategoryTabsAreRebuiltInPlaceAndATapNamesItsTab) {
    GameObject* row = ui_build::Row(list, "Tabs");
    std::vector<Ref<Button>> tabs;
    std::vector<int> taps;
    costume_parts::CategoryTabs(row, tabs, [&taps](int index) { taps.push_back(index); });
    costume_parts::CategoryTabs(row, tabs, [&taps](int index) { taps.push_back(100 + index); });
    ASSERT_EQ(tabs.size(), static_cast<size_t>(kCostumeSetTabIndex + 1));
    EXPECT_EQ(Children(row), tabs.size()) << "the first tabs are gone";
    EXPECT_EQ(tabs.front()->gameObject()->name(), "All");
    EXPECT_EQ(tabs.back()->gameObject()->name(), "Set");
    tabs[3]->onClick.Invoke();
    tabs[kCostumeSetTabIndex]->onClick.Invoke();
    EXPECT_EQ(taps, (std::vector<int>{103, 100 + kCostumeSetTabIndex})) << "only the last tabs' action runs";
    costume_parts::MarkTab(tabs, 3);
    for (size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(Yellow(tabs[i]), i == 3) << i;
}

TEST_F(CostumeWindowPartsTest, TheAnswersAreTheQuestionsConfirmAndCancelButtons) {
    auto* question = list->AddComponent<TradeConfirmPopup>();
    costume_parts::Answers(list, question);
    ASSERT_TRUE(question->confirmButton && question->cancelButton && question->confirmButtonText);
    EXPECT_EQ(question->confirmButton->gameObject()->name(), "ConfirmButton");
    EXPECT_EQ(question->cancelButton->gameObject()->name(), "CancelButton");
    EXPECT_EQ(question->confirmButtonText.get(), ui_build::LabelOf(question->confirmButton.get()));
    EXPECT_NE(question->confirmButton.get(), question->cancelButton.get());
}

TEST_F(CostumeWindowPartsTest, TheOpenWindowOfAKindIsTheLastOneOpenedUntilItCloses) {
    static EngineStatic<Ref<TradeConfirmPopup>> open;
    TradePopup::RegisterTemplates();
    TradeConfirmPopup* first = costume_parts::CreateCurrent<TradeConfirmPopup>(TradeConfirmPopup::TemplatePath, open);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open->get(), first);
    TradeConfirmPopup* second = costume_parts::CreateCurrent<TradeConfirmPopup>(TradeConfirmPopup::TemplatePath, open);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(open->get(), second) << "the newer window takes the place";
    first->Dismiss();
    EXPECT_EQ(open->get(), second) << "the older one's closing leaves the newer one open";
    second->Dismiss();
    EXPECT_EQ(open->get(), nullptr) << "no window of the kind is open";
    EXPECT_EQ(costume_parts::CreateCurrent<TradeConfirmPopup>("Popup/NoSuchWindow", open), nullptr);
    EXPECT_EQ(open->get(), nullptr) << "a window that cannot be made is not kept";
}

}  // namespace
