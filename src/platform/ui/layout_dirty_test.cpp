// The layout's list of changes: what marks a layout, what does not, and that an update rebuilds
// exactly the marked layouts. Every case ends with a full rebuild that must find nothing left to
// change (the update saw every change).
#include <functional>

#include "platform/render/screen.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

// Changes one thing at a time in small layouts and checks both where the rectangles end up and how
// many layout roots were rebuilt. The helpers build columns of fixed-height rows and rows of
// labels on one canvas; Top() and Left() measure a child against its parent. A case first calls
// Update() to clear the marks left by building, then makes its change, calls Update() again and
// compares. ExpectSettled() closes a step by rebuilding everything, which must leave no rectangle
// marked; a mark there means the update had missed a change.
class LayoutDirtyTest : public engine::testing::UITest {
protected:
    LayoutDirtyTest() {
        Screen::SetResolution(1080, 1920);
        canvas_ = MakeCanvas("Canvas");
    }

    // A column of three rows 100 high, from the top of a 400 x 800 rectangle.
    RectTransform* Column(const std::string& name, glm::vec2 position = {0, 0}) {
        // The rows have known positions: with 100 high rows and a spacing of 10 their tops lie at
        // 0, 110 and 220, the numbers the tests count from.
        RectTransform* rt = RT(MakeRect(name, canvas_, position, {400, 800}));
        auto* v = rt->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->childControlHeight = true;
        // With expansion on, the rows would share the 480 left over (800 - 3 * 100 - 2 * 10) and
        // no longer be 100 high.
        v->childForceExpandHeight = false;
        v->spacing = 10;
        for (int i = 0; i < 3; ++i) Row(rt, name + std::to_string(i), 100);
        return rt;
    }
    RectTransform* Row(RectTransform* parent, const std::string& name, float height) {
        RectTransform* rt = RT(GameObject::CreateWith<RectTransform>(name, parent));
        // Only the preferred height is set; the other sizes stay at -1, no opinion, and the width
        // comes from the column.
        rt->gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(height);
        return rt;
    }
    // A label in a row of labels laid out by their widths.
    Text* Label(RectTransform* row, const std::string& text) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Label", row);
        auto* t = go->AddComponent<Text>();
        t->fontSize = 40;
        t->set_text(text);
        return t;
    }
    RectTransform* LabelRow() {
        RectTransform* rt = RT(MakeRect("Labels", canvas_, {0, 0}, {1000, 100}));
        auto* h = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
        // Without expansion a label is as wide as its text, so a longer text pushes the labels
        // after it to the right instead of using up spare space.
        h->childForceExpandWidth = false;
        h->spacing = 20;
        return rt;
    }
    // The distance from the parent's top edge to the child's top edge.
    static float Top(RectTransform* child) {
        // Both edges are taken in the parent's local space, where y grows upwards. With centred
        // pivots, a parent 800 high has its top at 400; a child 100 high at y 240 has its top at
        // 290, which gives 110. The child's own scale and rotation are not counted.
        return child->parentRect()->rect().yMax() - (child->localPosition().y + child->rect().yMax());
    }
    static float Left(RectTransform* child) {
        return child->localPosition().x + child->rect().xMin() - child->parentRect()->rect().xMin();
    }
    // Updates and tells how many layout roots were rebuilt.
    static uint64_t Update() {
        // The counter runs on from the engine's start, so only the difference across the update
        // tells anything.
        const uint64_t before = LayoutRebuilder::rebuildCount();
        Canvas::ForceUpdateCanvases();
        return LayoutRebuilder::rebuildCount() - before;
    }
    // A full rebuild after the update changes nothing: no change went unmarked.
    static void ExpectSettled(const std::string& what) {
        // Rebuilding writes sizes and positions again, and only values that really differ mark a
        // rectangle. After a complete update the rebuild therefore leaves no marks.
        LayoutRebuilder::RebuildAll();
        EXPECT_FALSE(LayoutRebuilder::HasMarkedLayouts())
            << what << ": a full rebuild still changed a rectangle";
        // Clears any marks the rebuild did leave, so a failed step does not spill into the next
        // one.
        Canvas::ForceUpdateCanvases();
    }

    GameObject* canvas_ = nullptr;
};

}  // namespace

TEST_F(LayoutDirtyTest, AnUpdateWithNothingChangedRebuildsNothing) {
    RectTransform* column = Column("Column");
    // Building the column marks it, so the first update has exactly one root to rebuild and the
    // second has none.
    EXPECT_TRUE(LayoutRebuilder::HasMarkedLayouts());
    EXPECT_EQ(Update(), 1u);
    EXPECT_FALSE(LayoutRebuilder::HasMarkedLayouts());
    EXPECT_EQ(Update(), 0u);
    // Frames with nothing changed, each with its two updates (event system and late update).
    MakeEventSystem();
    // One frame runs before the count is read, so work caused by adding the event system is not
    // counted against the five idle frames.
    Step(1);
    const uint64_t before = LayoutRebuilder::rebuildCount();
    Step(5);
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before);
    // The third row still lies below two rows and two gaps: 2 * (100 + 10) = 220.
    EXPECT_FLOAT_EQ(Top(RT(column->GetChild(2)->gameObject())), 220);
    ExpectSettled("still");
}

TEST_F(LayoutDirtyTest, SettersThatChangeNothingMarkNothing) {
    RectTransform* column = Column("Column");
    Text* label = Label(LabelRow(), "Gold");
    Update();
    // Stops here if building left marks, since every case below reads the same global list and
    // would fail for the wrong reason.
    ASSERT_FALSE(LayoutRebuilder::HasMarkedLayouts());
    auto* row = RT(column->GetChild(1)->gameObject());
    auto* group = column->gameObject()->GetComponent<VerticalLayoutGroup>();
    // The entries write back the value already there, or redo work with the same result, except
    // the last one: the scale really changes, but it is not an input of the layout.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"size", [&] { column->set_sizeDelta(column->sizeDelta()); }},
        {"anchors", [&] { column->SetAnchors(column->anchorMin(), column->anchorMax()); }},
        {"pivot", [&] { column->set_pivot(column->pivot()); }},
        {"anchored position", [&] { row->set_anchoredPosition(row->anchoredPosition()); }},
        {"offsets", [&] { row->set_offsetMax(row->offsetMax()); }},
        {"size with current anchors",
         [&] { column->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, column->rect().width); }},
        {"the group placing its rows again",
         [&] {
             // Keeps the order of a real rebuild: widths are measured and set before heights,
             // because a height may depend on the width.
             group->CalculateLayoutInputHorizontal();
             group->SetLayoutHorizontal();
             group->CalculateLayoutInputVertical();
             group->SetLayoutVertical();
         }},
        {"a full rebuild", [&] { LayoutRebuilder::RebuildAll(); }},
        {"the same text", [&] { label->set_text("Gold"); }},
        {"the same font size", [&] { label->fontSize = 40; }},
        {"the same spacing", [&] { group->spacing = 10; }},
        {"the same preferred height", [&] { row->GetComponent<LayoutElement>()->set_preferredHeight(100); }},
        {"an active object set active", [&] { row->gameObject()->SetActive(true); }},
        {"the same parent", [&] { row->SetParent(column, false); }},
        {"a scale", [&] { row->set_localScale(glm::vec3(1.2f)); }},
    };
    for (const auto& [what, change] : cases) {
        change();
        EXPECT_FALSE(LayoutRebuilder::HasMarkedLayouts()) << what;
        // The update is needed as well as the check above: fontSize and spacing are plain fields,
        // compared only during an update, so a wrong mark for them would show up here and not
        // before.
        EXPECT_EQ(Update(), 0u) << what;
    }
    ExpectSettled("no-op setters");
}

TEST_F(LayoutDirtyTest, ATextChangeRelaysItsGroup) {
    RectTransform* labels = LabelRow();
    Text* first = Label(labels, "ii");
    Text* second = Label(labels, "x");
    Update();
    const float secondLeft = Left(second->rectTransform());
    const float firstWidth = first->rectTransform()->rect().width;
    // The row has no padding, so the second label starts one label width plus the spacing of 20
    // from the left edge.
    EXPECT_FLOAT_EQ(secondLeft, firstWidth + 20);

    first->set_text("iiiiiiii WWW");
    EXPECT_TRUE(LayoutRebuilder::HasMarkedLayouts());
    // Both labels belong to the same row, so one changed text costs one rebuilt root.
    EXPECT_EQ(Update(), 1u);
    const float wider = first->rectTransform()->rect().width;
    EXPECT_GT(wider, firstWidth);
    EXPECT_FLOAT_EQ(Left(second->rectTransform()), wider + 20);
    ExpectSettled("text");

    // A field without a setter: the update compares it with the one it saw.
    first->fontSize = 80;
    EXPECT_EQ(Update(), 1u);
    // Doubling the font size from 40 to 80 should about double the width; 1.9 leaves room for
    // glyph widths that do not scale exactly.
    EXPECT_GT(first->rectTransform()->rect().width, wider * 1.9f);
    EXPECT_FLOAT_EQ(Left(second->rectTransform()), first->rectTransform()->rect().width + 20);
    ExpectSettled("font size");

    // The group's spacing is also a plain field, so only the comparison inside the update can
    // notice it.
    labels->GetComponent<HorizontalLayoutGroup>()->spacing = 50;
    EXPECT_EQ(Update(), 1u);
    EXPECT_FLOAT_EQ(Left(second->rectTransform()), first->rectTransform()->rect().width + 50);
    ExpectSettled("spacing");
}

TEST_F(LayoutDirtyTest, AReparentedChildRelaysBothParents) {
    RectTransform* left = Column("Left", {-300, 0});
    RectTransform* right = Column("Right", {300, 0});
    Update();
    auto* moved = RT(left->GetChild(0)->gameObject());
    auto* stays = RT(left->GetChild(1)->gameObject());
    // The second row starts below the first one and a gap: 100 + 10.
    EXPECT_FLOAT_EQ(Top(stays), 110);

    moved->SetParent(right, false);
    // Two roots, because the column that lost the row must close the gap and the one that gained
    // it must place it.
    EXPECT_EQ(Update(), 2u);
    // The row left behind moves up; the moved row joins the other column at its end.
    EXPECT_FLOAT_EQ(Top(stays), 0);
    // The row comes fourth, after three rows and three gaps: 3 * (100 + 10) = 330.
    EXPECT_FLOAT_EQ(Top(moved), 330);
    EXPECT_FLOAT_EQ(moved->rect().width, 400);
    ExpectSettled("reparented");

    // Moved to the front of its new column's order: only that column.
    moved->SetAsFirstSibling();
    EXPECT_EQ(Update(), 1u);
    EXPECT_FLOAT_EQ(Top(moved), 0);
    // The column's former first row is now second and has moved down by 110.
    EXPECT_FLOAT_EQ(Top(RT(right->GetChild(1)->gameObject())), 110);
    ExpectSettled("reordered");
}

TEST_F(LayoutDirtyTest, ChildrenSwitchedOffAddedOrDestroyedRelayTheirGroup) {
    RectTransform* column = Column("Column");
    Update();
    // The rows are fetched before the changes, since child indices shift once a row is added at
    // the front.
    auto* first = RT(column->GetChild(0)->gameObject());
    auto* last = RT(column->GetChild(2)->gameObject());
    // The changes build on each other and must stay in this order: the entries after "a row added
    // at the front" that use child 0 mean the added row.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"first row inactive", [&] { first->gameObject()->SetActive(false); }},
        {"first row active again", [&] { first->gameObject()->SetActive(true); }},
        {"its layout element disabled", [&] { first->GetComponent<LayoutElement>()->set_enabled(false); }},
        {"its layout element enabled", [&] { first->GetComponent<LayoutElement>()->set_enabled(true); }},
        {"a row added at the front", [&] { Row(column, "Added", 40)->SetAsFirstSibling(); }},
        {"the added row taller",
         [&] { column->GetChild(0)->GetComponent<LayoutElement>()->set_preferredHeight(60); }},
        {"the group disabled and enabled",
         [&] {
             column->GetComponent<VerticalLayoutGroup>()->set_enabled(false);
             column->GetComponent<VerticalLayoutGroup>()->set_enabled(true);
         }},
        {"the added row destroyed", [&] { Destroy(column->GetChild(0)->gameObject()); }},
    };
    // Expected top of the last row after each change, one entry per change. Inactive, the first
    // row takes its gap with it: 100 + 10 = 110. Without its layout element it is 0 high but keeps
    // its gap: 0 + 10 + 100 + 10 = 120. The added row gives 220 + 40 + 10 = 270, then 290 at
    // height 60. Destroying it brings back 220.
    const float tops[] = {110, 220, 120, 220, 270, 290, 290, 220};
    int i = 0;
    for (const auto& [what, change] : changes) {
        change();
        Step(1);  // a destroyed object goes at the end of the frame
        // The count is not checked, because the frame just stepped may already have done the
        // rebuild in the canvas's late update.
        Update();
        EXPECT_FLOAT_EQ(Top(last), tops[i++]) << what;
        ExpectSettled(what);
    }
}

TEST_F(LayoutDirtyTest, ADisabledLayoutElementGivesBackTheSizeItSet) {
    RectTransform* column = Column("Column");
    Update();
    auto* first = RT(column->GetChild(0)->gameObject());
    first->GetComponent<LayoutElement>()->set_enabled(false);
    Update();
    EXPECT_FLOAT_EQ(first->rect().height, 0);  // no element: no preferred height
    // A row of height 0 still takes part in the layout, so the next one starts after its gap of
    // 10.
    EXPECT_FLOAT_EQ(Top(RT(column->GetChild(1)->gameObject())), 10);
    ExpectSettled("disabled element");
}

TEST_F(LayoutDirtyTest, ANestedGroupFollowsTheSizeItsParentGroupGives) {
    // A row of the column holds a cell stretched over it, which lays out its own labels: the
    // cell's layout is a root of its own, rebuilt after the column has sized the row.
    RectTransform* column = Column("Column");
    auto* row = RT(column->GetChild(0)->gameObject());
    RectTransform* cell = RT(GameObject::CreateWith<RectTransform>("Cell", row));
    cell->SetAnchors({0, 0}, {1, 1});
    // With anchors at the row's corners and no size of its own to add, the cell is exactly as
    // large as the row and changes with it.
    cell->set_sizeDelta({0, 0});
    auto* h = cell->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Aligned to the right and not expanded, the label keeps its own width and its right edge
    // shows how wide the cell was when it was last laid out.
    h->childAlignment = TextAnchor::MiddleRight;
    h->childForceExpandWidth = false;
    Text* label = Label(cell, "x");
    Update();
    const float right = Left(label->rectTransform()) + label->rectTransform()->rect().width;
    EXPECT_FLOAT_EQ(right, 400);

    column->set_sizeDelta({600, 800});
    // A single update must do both steps: rebuilding the column widens the row, which marks the
    // cell, and a later round of the same update rebuilds the cell.
    Update();
    EXPECT_FLOAT_EQ(Left(label->rectTransform()) + label->rectTransform()->rect().width, 600);
    ExpectSettled("nested");
}

TEST_F(LayoutDirtyTest, AGroupChildMovedByHandIsPutBackAndAFreeOneStaysWhereItWasPut) {
    RectTransform* column = Column("Column");
    // Its parent, the canvas, has no layout group, so nothing but the test decides where this
    // rectangle lies.
    RectTransform* free = RT(MakeRect("Free", canvas_, {0, 0}, {50, 50}));
    Update();
    auto* row = RT(column->GetChild(1)->gameObject());
    const glm::vec2 placed = row->anchoredPosition();
    row->set_anchoredPosition(placed + glm::vec2(0, 300));
    EXPECT_EQ(Update(), 1u);
    EXPECT_EQ(row->anchoredPosition(), placed);
    // Translate moves the row without going through set_anchoredPosition and must mark the column
    // just the same.
    row->Translate({0, 40, 0});
    EXPECT_EQ(Update(), 1u);
    EXPECT_EQ(row->anchoredPosition(), placed);

    free->set_anchoredPosition({70, 80});
    free->Translate({5, 0, 0});
    // Checked before the update: a moved rectangle is marked only when a group places it.
    EXPECT_FALSE(LayoutRebuilder::HasMarkedLayouts());
    EXPECT_EQ(Update(), 0u);
    // Both moves remain: 70 + 5 = 75 across, 80 up.
    EXPECT_EQ(free->anchoredPosition(), glm::vec2(75, 80));
    ExpectSettled("moved by hand");
}

TEST_F(LayoutDirtyTest, AFitterFollowsItsTextAndItsFitMode) {
    RectTransform* box = RT(MakeRect("Box", canvas_, {0, 0}, {10, 10}));
    auto* h = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, so the padding adds 20 to the width and 10 to the
    // height.
    h->padding = {10, 10, 5, 5};
    auto* fitter = box->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Text* label = Label(box, "ab");
    Update();
    const float width = box->rect().width;
    // With one child there is no spacing, so the box is the label's preferred width plus the
    // padding of 20.
    EXPECT_FLOAT_EQ(width, label->preferredWidth() + 20);

    label->set_text("abcdef");
    Update();
    EXPECT_FLOAT_EQ(box->rect().width, label->preferredWidth() + 20);
    EXPECT_GT(box->rect().width, width);
    ExpectSettled("text in a fitter");

    // The fit mode is a plain field, found by comparison in the update; until now the fitter left
    // the height alone.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Update();
    EXPECT_FLOAT_EQ(box->rect().height, label->preferredHeight() + 10);
    h->padding.top = 25;
    Update();
    // The top padding is now 25 and the bottom still 5, together 30.
    EXPECT_FLOAT_EQ(box->rect().height, label->preferredHeight() + 30);
    ExpectSettled("fit mode and padding");
}

TEST_F(LayoutDirtyTest, ASpriteOfAnotherSizeRelaysItsGroupAndOneOfTheSameSizeDoesNot) {
    RectTransform* row = LabelRow();
    auto* icon = GameObject::CreateWith<RectTransform>("Icon", row)->AddComponent<Image>();
    icon->set_sprite(Sprite{"coin", {64, 64}});
    Text* label = Label(row, "12");
    Update();
    // The icon takes its sprite's width, so the label starts at 64 + 20 = 84.
    EXPECT_FLOAT_EQ(Left(label->rectTransform()), 84);
    icon->set_sprite(Sprite{"gem", {64, 64}});
    // The picture changed but its size did not, so no rectangle can move and no root is rebuilt.
    EXPECT_EQ(Update(), 0u);
    icon->set_sprite(Sprite{"chest", {100, 64}});
    EXPECT_EQ(Update(), 1u);
    // The wider sprite moves the label to 100 + 20 = 120.
    EXPECT_FLOAT_EQ(Left(label->rectTransform()), 120);
    ExpectSettled("sprite");
}

TEST_F(LayoutDirtyTest, TheScreenSizeScaleAndSafeAreaReachTheFittedArea) {
    RectTransform* safe = RT(GameObject::CreateWith<RectTransform>("SafeArea", RT(canvas_)));
    // The fitter and the column share one object: the fitter sets the rectangle, and the group
    // lays out the rows inside it.
    safe->gameObject()->AddComponent<SafeAreaFitter>();
    auto* v = safe->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    RectTransform* top = Row(safe, "Top", 100);
    Update();
    // The canvas's root covers the screen at scale 1, so the fitted height equals the 1920 set in
    // the constructor.
    EXPECT_FLOAT_EQ(safe->rect().height, 1920);

    // The notch alone: the screen keeps its size.
    Screen::SetSafeArea(Rect(0, 0, 1080, 1800));
    // The safe area is compared during the update, so the change needs no mark from the test.
    EXPECT_EQ(Update(), 1u);
    EXPECT_FLOAT_EQ(safe->rect().height, 1800);
    EXPECT_FLOAT_EQ(Top(top), 0);
    ExpectSettled("safe area");

    Screen::SetResolution(1000, 700);
    // The safe area is set for the new screen too, so that it covers all of it and the fitted
    // height is the full 700.
    Screen::SetSafeArea(Rect(0, 0, 1000, 700));
    Update();
    EXPECT_FLOAT_EQ(safe->rect().height, 700);
    EXPECT_FLOAT_EQ(top->rect().width, 1000);
    ExpectSettled("screen size");

    canvas_->GetComponent<Canvas>()->set_scaleFactor(2);
    Update();
    // At scale factor 2 one canvas unit covers two pixels, so 1000 pixels are 500 units. The row
    // below must follow through the root, the fitted area and its column.
    EXPECT_FLOAT_EQ(RT(canvas_)->rect().width, 500);
    EXPECT_FLOAT_EQ(top->rect().width, 500);
    ExpectSettled("scale");
}
