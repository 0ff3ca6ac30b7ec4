// Pooled lists: the template from the first row, a pool that only grows, binding in data order,
// clicks, and the scroll helpers.
#include "foundation/list_ui.h"

#include <string>
#include <vector>

#include "foundation/touch_block_test_support.h"
#include "platform/core/log.h"
#include "platform/ui/ui_test_support.h"
#include "testing/ui_driver.h"

using namespace engine;

namespace {

// Test row that draws its string into a child named "Label". A pooled copy starts unbound, because
// the base copy constructor leaves out the bound flag, so BindParts runs again on the copy and
// replaces the label reference it was copied with.
class NameRow : public ListItemRenderer<std::string> {
public:
    Ref<Text> label;
    // Call counters. ShowList raises updates too, so a test that counts refreshes sets it to zero
    // first.
    int updates = 0, shows = 0, despawns = 0;
    void UpdateUI() override {
        ++updates;
        // The guard is needed: the rows of MakeScrolledList have no "Label" child, so their label
        // stays null.
        if (label) label->set_text(Data);
    }

protected:
    void BindParts() override {
        // The base part finds the rectangle and the button and wires the click. Without this call
        // a tap on the row would never reach OnClickButton.
        ListItemRenderer<std::string>::BindParts();
        // Searches below this row only and includes inactive children, which matters because the
        // list hides its rows before it binds them.
        label = FindPart<Text>("Label");
    }
    void OnShow() override { ++shows; }
    void OnDespawn() override { ++despawns; }
};

class NameList : public ListUI<NameRow, std::string> {};

class ListUITest : public engine::testing::UITest {
protected:
    void SetUp() override {
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    // A list with `rows` rows laid out by a vertical layout group, built as a scene would be.
    NameList* MakeList(int rows) {
        // Holds back Awake until the function returns. Each row is added before its "Label" child,
        // and a row binds only once, so a row that woke at once would keep a null label for good.
        // By the time the caller gets the list, it has woken and run Init.
        BuildScope scope;
        GameObject* go = MakeRect("Names", canvas, {0, 0}, {600, 1200});
        auto* layout = go->AddComponent<VerticalLayoutGroup>();
        layout->childControlHeight = false;
        layout->childForceExpandHeight = false;
        for (int i = 0; i < rows; ++i) {
            Button* b = MakeButton("Row", go, {0, 0}, {600, 120});
            b->gameObject()->AddComponent<NameRow>();
            GameObject* text = MakeRect("Label", b->gameObject(), {0, 0}, {600, 120});
            // The text takes no pointer hits, so a tap in the middle of a row lands on the row
            // itself.
            text->AddComponent<Text>()->raycastTarget = false;
        }
        return go->AddComponent<NameList>();
    }
    // Reads the data back through the active rows, so pooled but hidden rows are left out.
    static std::vector<std::string> Shown(NameList* list) { return list->GetDataList(); }
    GameObject* canvas = nullptr;
};

// Init collects the rows before it makes the template copy, so the object has three children here
// while the pool holds two.
TEST_F(ListUITest, TheFirstRowBecomesAHiddenTemplateAndTheSceneRowsArePooled) {
    NameList* list = MakeList(2);
    EXPECT_TRUE(list->initialized);
    ASSERT_TRUE(list->itemTemplate);
    EXPECT_EQ(list->itemTemplate->name(), "item(template)");
    EXPECT_FALSE(list->itemTemplate->activeSelf());
    EXPECT_EQ(list->transform()->children().front(), list->itemTemplate->transform());
    EXPECT_EQ(list->list.size(), 2u);
    EXPECT_TRUE(list->GetList().empty()) << "rows stay hidden until bound";
}

// A row as its builder makes it: the label wired by the builder, no lookup by name.
class BuiltRow : public ListItemRenderer<std::string> {
public:
    // Set by BuildRow and left alone afterwards: this class doesn't override BindParts, and the
    // base version looks up only the rectangle and the button.
    Ref<Text> label;
    void UpdateUI() override {
        if (label) label->set_text(Data);
    }
};

class BuiltList : public ListUI<BuiltRow, std::string> {};

// Serves both as the maker of the first row and as the list's rowBuilder. The Image and the Button
// must sit on the row before it is bound, since BindParts looks for them then and doesn't look
// again.
BuiltRow* BuildRow(GameObject* list) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Row", list->transform());
    dynamic_cast<RectTransform*>(go->transform())->set_sizeDelta({600, 120});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    auto* row = go->AddComponent<BuiltRow>();
    // A name the row never looks for: the builder's reference is what counts.
    GameObject* text = GameObject::CreateWith<RectTransform>("Caption", go->transform());
    row->label = text->AddComponent<Text>();
    row->label->raycastTarget = false;
    return row;
}

// One row is laid out with the list and three strings are shown, so GetNextListItem calls the
// builder twice, for "b" and "c".
TEST_F(ListUITest, AListWithARowBuilderBuildsEachRowWithItsOwnParts) {
    BuiltList* list = nullptr;
    {
        BuildScope scope;
        GameObject* go = MakeRect("Built", canvas, {0, 0}, {600, 1200});
        auto* layout = go->AddComponent<VerticalLayoutGroup>();
        layout->childControlHeight = false;
        layout->childForceExpandHeight = false;
        BuildRow(go);
        list = go->AddComponent<BuiltList>();
        // Set before the list wakes at the end of the build.
        list->rowBuilder = BuildRow;
    }
    EXPECT_FALSE(list->itemTemplate) << "no template copy is made";
    // The first string takes the row that was already there. Each built row gets its own
    // BuildScope inside GetNextListItem, so its label is wired before it wakes.
    list->ShowList({"a", "b", "c"});
    ASSERT_EQ(list->list.size(), 3u);
    std::vector<std::string> labels;
    for (BuiltRow* row : list->GetList()) {
        ASSERT_TRUE(row->label);
        EXPECT_TRUE(row->label->transform()->IsChildOf(row->transform())) << "the row's label is its own";
        labels.push_back(row->label->text());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c"}));
    std::vector<std::string> clicked;
    // Setting this after ShowList works because the row's callback reads onClickItem from the list
    // at the moment of the click.
    list->onClickItem = [&](BuiltRow* row) { clicked.push_back(row->Data); };
    for (BuiltRow* row : list->GetList()) {
        ASSERT_TRUE(row->button);
        // Runs the whole chain: button listener, OnClickButton, the row's onClick, then the list's
        // onClickItem with that row.
        row->button->onClick.Invoke();
    }
    EXPECT_EQ(clicked, labels) << "each built row's button is wired to its own row";
}

TEST_F(ListUITest, ShowListGrowsThePoolAndRebindsInDataOrder) {
    NameList* list = MakeList(2);
    // The pool starts with two rows, so "c", "d" and "e" each find listIndex at the end of the
    // pool and get a new copy.
    list->ShowList({"a", "b", "c", "d", "e"});
    EXPECT_EQ(list->list.size(), 5u) << "three rows cloned from the template";
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    std::vector<std::string> labels;
    // Reading the text through each row's own label shows that no copy still writes into the row
    // it was copied from.
    for (NameRow* row : list->GetList()) labels.push_back(row->label->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "each row drew its own label";

    // Clear despawns all five rows and sets listIndex back to 0, so "z" reuses the first pooled
    // row and the other four stay hidden with their data reset.
    list->ShowList({"z"});
    EXPECT_EQ(list->list.size(), 5u) << "the pool only grows";
    EXPECT_EQ(Shown(list), std::vector<std::string>{"z"});
    EXPECT_EQ(list->list.front()->Data, "z");
    for (size_t i = 1; i < list->list.size(); ++i) {
        EXPECT_FALSE(list->list[i]->gameObject()->activeSelf());
        EXPECT_EQ(list->list[i]->Data, "");
    }
}

TEST_F(ListUITest, AnEmptyListDespawnsEverythingResetsThePositionAndShowsTheList) {
    NameList* list = MakeList(2);
    list->ShowList({"a", "b"});
    // Moves the list away from the origin so that the reset by the next ShowList can be seen.
    list->rect->set_anchoredPosition({0, 300});
    // The binding loop doesn't run for empty data, but the steps after it do: the position is
    // reset and the list object is activated.
    list->ShowList({});
    EXPECT_TRUE(list->GetList().empty());
    EXPECT_EQ(list->rect->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_TRUE(list->gameObject()->activeSelf());
    // With the flag off, ShowList must leave the offset of 300 alone.
    list->ResetAnchoredPosition = false;
    list->rect->set_anchoredPosition({0, 300});
    list->ShowList({"a"});
    EXPECT_EQ(list->rect->anchoredPosition(), glm::vec2(0, 300));
}

TEST_F(ListUITest, HidingClearsTheListAndFindItemSeesOnlyShownRows) {
    NameList* list = MakeList(1);
    list->ShowList({"a", "b"});
    EXPECT_EQ(list->FindItem([](NameRow* r) { return r->Data == "b"; })->Data, "b");
    // Show(false) also runs Clear, so the rows are despawned one by one, not just hidden along
    // with their parent.
    list->Show(false);
    EXPECT_EQ(list->listIndex, 0);
    for (const auto& row : list->list) EXPECT_FALSE(row->gameObject()->activeSelf());
    // The predicate accepts any row, so a null result means that GetList had no row to offer.
    EXPECT_EQ(list->FindItem([](NameRow*) { return true; }), nullptr);
}

TEST_F(ListUITest, ARowClickReachesTheListWithThatRowAndBlocksTouches) {
    std::vector<int> blocks;
    TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
    NameList* list = MakeList(1);
    std::vector<std::string> clicked, inited;
    list->onInitItem = [&](NameRow* r) { inited.push_back(r->Data); };
    list->ShowList({"first", "second", "third"});
    EXPECT_EQ(inited, (std::vector<std::string>{"first", "second", "third"}));
    engine::testing::UIDriver ui(engine());
    ui.Step();
    // Without a click listener on the list a row click only blocks touches.
    ASSERT_TRUE(ui.Tap("Names/Row"));
    EXPECT_EQ(blocks, std::vector<int>{10});
    list->onClickItem = [&](NameRow* r) { clicked.push_back(r->Data); };
    const std::vector<NameRow*> rows = list->GetList();
    ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(rows[2]->gameObject()));
    ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(rows[0]->gameObject()));
    EXPECT_EQ(clicked, (std::vector<std::string>{"third", "first"}));
}

TEST_F(ListUITest, UpdateListRefreshesTheShownRowsOnly) {
    NameList* list = MakeList(3);
    list->ShowList({"a"});
    // ShowList has already refreshed the first row once; clearing the counters leaves only what
    // UpdateList does.
    for (const auto& r : list->list) r->updates = 0;
    list->UpdateList();
    EXPECT_EQ(list->list[0]->updates, 1);
    // The second row is pooled but inactive, and UpdateList skips inactive rows.
    EXPECT_EQ(list->list[1]->updates, 0);
}

TEST_F(ListUITest, AListWithoutRowsLogsOnceAndBindsNothing) {
    // Capturing must begin before the list is added: with no BuildScope around it, the component
    // wakes inside AddComponent and logs its warning there.
    LogCapture logs;
    GameObject* go = MakeRect("Empty", canvas);
    auto* list = go->AddComponent<NameList>();
    EXPECT_TRUE(list->initialized);
    EXPECT_FALSE(list->itemTemplate);
    ASSERT_EQ(logs.Count(LogLevel::Warning), 1);
    EXPECT_EQ(logs.Entries()[0].message, "ListUI.Init() failed: no list items. Empty");
    // Init has already marked itself done, so it returns early without a second warning.
    // GetNextListItem then gives null for "a" and the loop breaks, which is why two strings cause
    // one error.
    list->ShowList({"a", "b"});
    EXPECT_TRUE(list->list.empty());
    EXPECT_EQ(go->transform()->children().size(), 0u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

class ScrollListTest : public ListUITest {
protected:
    // Builds view, viewport and content, with the list on the content object itself. The rows have
    // neither a button nor a label, which BindParts and UpdateUI both tolerate.
    NameList* MakeScrolledList(int rows, glm::vec2 rowSize) {
        BuildScope scope;
        GameObject* view = MakeRect("Scroll", canvas, {0, 0}, {1080, 600});
        GameObject* viewport = MakeRect("Viewport", view, {0, 0}, {1080, 600});
        GameObject* content = MakeRect("Content", viewport, {0, 0}, {2000, 1600});
        auto* layout = content->AddComponent<HorizontalLayoutGroup>();
        layout->padding.left = 20;
        layout->padding.right = 20;
        layout->spacing = 10;
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        for (int i = 0; i < rows; ++i) MakeRect("Row", content, {0, 0}, rowSize)->AddComponent<NameRow>();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = RT(content);
        scroll->viewport = RT(viewport);
        // The tests look at where the helpers put the content, not at the view's own elastic pull.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        auto* list = content->AddComponent<NameList>();
        // Can be set after the list was added, because Init doesn't use it; only the scroll
        // helpers do.
        list->scrollRect = scroll;
        return list;
    }
};

TEST_F(ScrollListTest, SnapToUsesHowManyRowsFitTheScreenAndStopsAtTheContentEnd) {
    NameList* list = MakeScrolledList(1, {300, 200});
    list->ShowList({"a", "b", "c", "d", "e", "f"});
    // Sized after the rows are shown, so that the content width in SnapTo's limit is exactly 1200.
    RT(list->gameObject())->set_sizeDelta({1200, 1600});
    Canvas::ForceUpdateCanvases();
    NameRow* last = list->GetList().back();
    list->SnapTo(last);
    // SnapTo only starts a 0.1 second tween; the steps let it finish before the position is read.
    Step(20);
    // 1080 / 300 = 3 rows fit: visible 10 * 2 + 300 * 3 + 40 = 960; the content is 1200 wide, so the
    // content stops at -(1200 - 960) however far the last row lies.
    EXPECT_NEAR(list->scrollRect->content->localPosition().x, -240.0f, 0.5f);
    EXPECT_EQ(list->padding.left, 20) << "the padding comes from the layout group";
}

TEST_F(ScrollListTest, SnapToFirstRowAndNarrowContent) {
    NameList* list = MakeScrolledList(1, {300, 200});
    list->ShowList({"a"});
    // A width of 500 is below the visible 960, so the limit is 0 rather than a negative number.
    RT(list->gameObject())->set_sizeDelta({500, 1600});
    Canvas::ForceUpdateCanvases();
    NameRow* row = list->GetList().front();
    const glm::vec3 p = row->transform()->localPosition();
    list->SnapTo(row);
    Step(20);
    // Repeats SnapTo's own sum: half the row width is 150 and the left padding is 20. A negative
    // result is raised to the limit of 0.
    const float target = -(p.x - 150.0f - 20.0f);
    EXPECT_NEAR(list->scrollRect->content->localPosition().x, std::max(target, 0.0f), 0.5f)
        << "content narrower than the visible width: the lowest x is 0";
}

TEST_F(ScrollListTest, ARowWithoutWidthIsNotSnappedTo) {
    NameList* list = MakeScrolledList(1, {0, 200});
    list->ShowList({"a"});
    const glm::vec3 before = list->scrollRect->content->localPosition();
    // Starts after ShowList, so the single warning counted below comes from SnapTo.
    LogCapture logs;
    list->SnapTo(list->GetList().front());
    Step(20);
    // An exact comparison is fine here, because SnapTo returns before it divides by the width or
    // starts a tween.
    EXPECT_EQ(list->scrollRect->content->localPosition(), before);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST_F(ScrollListTest, CenterToItemClampsToTheContentAndCallsBack) {
    NameList* list = MakeScrolledList(1, {300, 200});
    list->ShowList({"a"});
    RT(list->gameObject())->set_sizeDelta({2000, 400});              // H 400 < V 600
    // Without this padding the row's y would be -100, giving 100 - 300 = -200, and the first clamp
    // would make it 0. The padding lifts the value to 200, so the upper clamp is the one tested: H
    // - V = 400 - 600 = -200.
    list->GetComponent<HorizontalLayoutGroup>()->padding.top = 400;  // the row's y is -500
    bool done = false;
    NameRow* row = list->GetList().front();  // y = 500 - 300 = 200 >= 0, above H - V
    list->CenterToItem(row, [&] { done = true; });
    Step(20);
    EXPECT_NEAR(list->scrollRect->content->localPosition().y, 400.0f - 600.0f, 0.5f);
    EXPECT_TRUE(done);
}

TEST_F(ScrollListTest, WithoutAScrollViewTheHelpersWarnAndDoNothing) {
    // MakeList sets no scrollRect, so each of the three helpers logs one warning and returns.
    NameList* list = MakeList(1);
    list->ShowList({"a"});
    LogCapture logs;
    bool done = false;
    list->SnapTo(list->GetList().front());
    list->SnapToBottom();
    list->CenterToItem(list->GetList().front(), [&] { done = true; });
    Step(20);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 3);
    EXPECT_EQ(logs.Entries()[0].message, "scrollRect을 설정해주세요.");
    // CenterToItem returns before it creates the tween, so the completion callback is dropped, not
    // called early.
    EXPECT_FALSE(done);
}

TEST_F(ScrollListTest, SnapToBottomMovesToTheContentHeight) {
    NameList* list = MakeScrolledList(1, {300, 200});
    list->ShowList({"a"});
    // The target is the content's full height, the 1600 given in MakeScrolledList; the viewport
    // height isn't part of the sum.
    list->SnapToBottom();
    Step(20);
    EXPECT_NEAR(list->scrollRect->content->localPosition().y, 1600.0f, 0.5f);
}

}  // namespace
