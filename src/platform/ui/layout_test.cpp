/*
 * Builds small trees of rectangles, runs a layout rebuild on them and compares the sizes and
 * positions that come out with worked numbers. Trees come from Group and Child, or from the canvas
 * helpers where the rebuild goes through the canvases. Components are set up first, then the
 * rebuild runs, and only then are results read, since the children start with placeholder sizes
 * that the layout replaces. Placement turns world corners into left, top, width and height, so
 * expected values count downwards from the parent's top edge although y itself grows upwards.
 */
#include "platform/render/screen.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

class LayoutTest : public engine::testing::UITest {
protected:
    // The anchors keep their default, both at the centre, so sizeDelta is the whole size of the
    // rectangle.
    RectTransform* Group(glm::vec2 size) {
        RectTransform* rt = RT(GameObject::CreateWith<RectTransform>("Group"));
        rt->set_sizeDelta(size);
        return rt;
    }
    // A negative preference means none is given. With both negative no LayoutElement is added, and
    // the child can report a size only through its other components.
    RectTransform* Child(RectTransform* parent, const std::string& name, glm::vec2 sizeDelta,
                         float prefW = -1, float prefH = -1) {
        RectTransform* rt = RT(GameObject::CreateWith<RectTransform>(name, parent));
        rt->set_sizeDelta(sizeDelta);
        if (prefW >= 0 || prefH >= 0) {
            auto* le = rt->gameObject()->AddComponent<LayoutElement>();
            // Both values are written even when just one was asked for; the other stays at -1 and
            // so remains unset.
            le->set_preferredWidth(prefW);
            le->set_preferredHeight(prefH);
        }
        return rt;
    }
    // Left and top of a child measured from the parent's left and top edges; its size.
    static glm::vec4 Placement(RectTransform* child) {
        // The parent's rectangle is local with its pivot at the origin, so adding its world
        // position gives its world edges. That holds only while the parent is neither scaled nor
        // rotated.
        const Rect pr = child->parentRect()->rect();
        const auto c = child->GetWorldCorners();
        const glm::vec3 parentPos = child->parentRect()->position();
        // Corner 0 is the bottom left, 1 the top left and 2 the top right. Top is the parent's
        // upper edge minus the child's, which makes it positive going down.
        return {c[0].x - (parentPos.x + pr.xMin()), (parentPos.y + pr.yMax()) - c[1].y, c[2].x - c[0].x,
                c[1].y - c[0].y};
    }
};

void ExpectPlacement(glm::vec4 got, glm::vec4 want, const std::string& what) {
    // Components 0 to 3 are left, top, width and height; the index in the message tells which one
    // is off.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " component " << i;
}

}  // namespace

TEST_F(LayoutTest, VerticalGroupWithPaddingSpacingAndUpperCentreAlignment) {
    RectTransform* g = Group({300, 400});
    auto* v = g->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the inner width is 300 - 10 - 20 = 270, and the stack
    // starts 30 below the top edge.
    v->padding = {10, 20, 30, 40};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    v->childControlWidth = false;
    v->childControlHeight = true;
    v->childForceExpandWidth = false;
    v->childForceExpandHeight = false;
    // The group controls height but not width, so the 999 must give way to the preferred 50 while
    // the width of 100 stays. Centred, the left edge is 10 + (270 - 100) / 2 = 95.
    RectTransform* a = Child(g, "A", {100, 999}, -1, 50);
    // An inactive child must take neither height nor spacing; its preferred 500 would push B far
    // down if it were counted.
    RectTransform* hidden = Child(g, "Hidden", {10, 10}, -1, 500);
    hidden->gameObject()->SetActive(false);
    RectTransform* ignored = Child(g, "Ignored", {10, 10}, -1, 500);
    ignored->gameObject()->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* b = Child(g, "B", {200, 999}, -1, 70);
    LayoutRebuilder::ForceRebuildLayoutImmediate(g);
    // Centred across the width inside the padding; stacked from the top padding.
    ExpectPlacement(Placement(a), {95, 30, 100, 50}, "A");
    // Left is 10 + (270 - 200) / 2 = 45; top is 30 + 50 + 5 = 85, with a single gap because the
    // two children in between don't count.
    ExpectPlacement(Placement(b), {45, 85, 200, 70}, "B");
    // The first 70 is the vertical padding, 30 + 40; the last is B's preferred height.
    EXPECT_FLOAT_EQ(v->preferredHeight(), 70 + 50 + 5 + 70);
    EXPECT_FLOAT_EQ(ignored->sizeDelta().y, 10);  // untouched
}

TEST_F(LayoutTest, HorizontalGroupExpandsFlexiblyOrAlignsRight) {
    struct Case {
        const char* name;
        bool forceExpand;
        TextAnchor alignment;
        float lefts[3], widths[3];
    };
    // The preferred widths total 300 and the two gaps 20, leaving 180 of 500. Expanded, each child
    // gains 60, so 100 becomes 160 and the second starts at 160 + 10 = 170. Without expansion the
    // 320 wide block ends at the right edge and starts at 180.
    const Case cases[] = {
        {"expanded", true, TextAnchor::UpperLeft, {0, 170, 290}, {160, 110, 210}},
        {"middle right", false, TextAnchor::MiddleRight, {180, 290, 350}, {100, 50, 150}},
    };
    for (const Case& c : cases) {
        // A fresh group per case keeps the sizes written by one rebuild out of the next.
        RectTransform* g = Group({500, 100});
        auto* h = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 10;
        h->childForceExpandWidth = c.forceExpand;
        h->childAlignment = c.alignment;
        RectTransform* kids[3] = {Child(g, "0", {1, 1}, 100, -1), Child(g, "1", {1, 1}, 50, -1),
                                  Child(g, "2", {1, 1}, 150, -1)};
        LayoutRebuilder::ForceRebuildLayoutImmediate(g);
        for (int i = 0; i < 3; ++i)
            ExpectPlacement(Placement(kids[i]), {c.lefts[i], 0, c.widths[i], 100},
                            std::string(c.name) + " " + std::to_string(i));
    }
}

TEST_F(LayoutTest, GridWithFixedColumnsAndAFitterSizingItsHeight) {
    // Three cells of 100, two gaps of 10 and 20 of side padding fill the 340 exactly. The height
    // of 400 is there to be replaced by the fitter.
    RectTransform* g = Group({340, 400});
    auto* grid = g->gameObject()->AddComponent<GridLayoutGroup>();
    grid->padding = {10, 10, 20, 0};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    auto* fitter = g->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Child(g, "c" + std::to_string(i), {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(g);
    // Five cells in three columns make two rows. Each row counts 50 + 5, and the last gap is taken
    // off again: 20 + 110 - 5 = 125.
    EXPECT_FLOAT_EQ(g->rect().height, 20 + 55 * 2 - 5);
    ExpectPlacement(Placement(cells[0]), {10, 20, 100, 50}, "first");
    ExpectPlacement(Placement(cells[2]), {230, 20, 100, 50}, "third");
    // Index 4 is column 1 of row 1: left 10 + 110 = 120, top 20 + 55 = 75.
    ExpectPlacement(Placement(cells[4]), {120, 75, 100, 50}, "fifth");
}

TEST_F(LayoutTest, ForceUpdateCanvasesRebuildsAFittedListAfterRowsChange) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* content = RT(MakeRect("Content", canvas, {0, 0}, {600, 0}));
    content->set_pivot({0.5f, 1});
    auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    v->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) Child(content, "row", {1, 1}, -1, 80);
    Canvas::ForceUpdateCanvases();
    // Ten rows have nine gaps between them: 800 + 36 = 836.
    EXPECT_FLOAT_EQ(content->rect().height, 10 * 80 + 9 * 4);
    EXPECT_FLOAT_EQ(RT(content->GetChild(9)->gameObject())->rect().width, 600);  // stretched across
    // Nothing is marked by hand here: disabling the row has to mark the list through
    // RectTransform::OnDisable, or the next update would leave the height at 836.
    content->GetChild(0)->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(content->rect().height, 9 * 80 + 8 * 4);
}

TEST_F(LayoutTest, TextAndImageReportTheirPreferredSizes) {
    RectTransform* g = Group({1000, 100});
    auto* h = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Without expansion the children keep their preferred widths; otherwise they would share the
    // spare part of the 1000 and the checks below would fail.
    h->childForceExpandWidth = false;
    // No preference is passed, so the width has to come from the Text component, and for the icon
    // from its Image.
    RectTransform* label = Child(g, "Label", {1, 1});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->fontSize = 40;
    text->set_text("Hello");
    RectTransform* icon = Child(g, "Icon", {1, 1});
    auto* image = icon->gameObject()->AddComponent<Image>();
    Sprite gold;
    gold.name = "Icons/gold";
    gold.size = {64, 48};
    image->set_sprite(gold);
    LayoutRebuilder::ForceRebuildLayoutImmediate(g);
    EXPECT_NEAR(label->rect().width, text->preferredWidth(), 1e-3f);
    // Guards the comparison above, which would also pass if both widths were zero.
    EXPECT_GT(label->rect().width, 40.0f);
    EXPECT_FLOAT_EQ(icon->rect().width, 64);
}

TEST_F(LayoutTest, AFlowWrapsItsChildrenIntoRowsAndGrowsWithThem) {
    // The side padding of 4 leaves an inner width of 292, and the height of 10 must grow to fit
    // the rows.
    RectTransform* group = Group({300, 10});
    auto* flow = group->gameObject()->AddComponent<FlowLayoutGroup>();
    flow->spacing = {10, 5};
    flow->padding = {4, 4, 2, 2};
    auto* fitter = group->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* a = Child(group, "A", {0, 0}, 120, 40);
    RectTransform* b = Child(group, "B", {0, 0}, 140, 30);
    RectTransform* c = Child(group, "C", {0, 0}, 100, 40);  // 4 + 120 + 10 + 140 + 10 + 100 > 296: wraps
    RectTransform* wide = Child(group, "Wide", {0, 0}, 500, 20);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    // Row one: A and B, each centred in the row's height of 40 by the upper-left alignment's top.
    ExpectPlacement(Placement(a), {4, 2, 120, 40}, "A");
    // B follows A after one gap: 4 + 120 + 10 = 134. It keeps its own height of 30 in the 40 high
    // row.
    ExpectPlacement(Placement(b), {134, 2, 140, 30}, "B");
    // The second row starts below the tallest child of the first: 2 + 40 + 5 = 47.
    ExpectPlacement(Placement(c), {4, 47, 100, 40}, "C on the second row");
    // A child wider than the row gets the row's inner width, on a row of its own.
    ExpectPlacement(Placement(wide), {4, 92, 292, 20}, "the wide child");
    EXPECT_NEAR(group->rect().height, 2 + 40 + 5 + 40 + 5 + 20 + 2, 1e-3f);
    // Wider, everything but the wide child fits on one row.
    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    // Only the width changes. A, B and C need 380 of the inner 592, but the wide child would bring
    // that to 890 and still wraps.
    group->set_sizeDelta({600, group->rect().height});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    ExpectPlacement(Placement(c), {284, 2, 100, 40}, "C on the first row");
    EXPECT_NEAR(group->rect().height, 2 + 40 + 5 + 20 + 2, 1e-3f);
}

TEST_F(LayoutTest, ASafeAreaFitterKeepsItsRectangleClearOfTheNotchAndFollowsTheScreen) {
    // The resolution equals the size of the root rectangle, so safe areas and placements compare
    // without scaling.
    Screen::SetResolution(1000, 2000);
    RectTransform* screen = Group({1000, 2000});
    RectTransform* safe = Child(screen, "SafeArea", {0, 0});
    safe->SetAnchors({0, 0}, {1, 1});
    safe->gameObject()->AddComponent<SafeAreaFitter>();
    RectTransform* button = Child(safe, "TopButton", {200, 100});
    // Anchors and pivot all sit at the top right with no offset, so the button's corner coincides
    // with that of the safe rectangle.
    button->SetAnchors({1, 1}, {1, 1});
    button->set_pivot({1, 1});
    button->set_anchoredPosition({0, 0});
    struct Case {
        Rect area;
        glm::vec4 placement;  // left, top, width, height from the screen's top-left corner
    };
    // Areas are given from the bottom left, placements from the top left: in the second case the
    // top is 2000 - (60 + 1820) = 120.
    const Case cases[] = {
        // The whole screen safe: the rectangle is the screen.
        {Rect(0, 0, 1000, 2000), {0, 0, 1000, 2000}},
        // A notch of 120 at the top and a home bar of 60 at the bottom.
        {Rect(0, 60, 1000, 1820), {0, 120, 1000, 1820}},
        // Turned sideways: a notch of 80 on the left, rounded corners of 30 on the right.
        {Rect(80, 0, 890, 2000), {80, 0, 890, 2000}},
    };
    // The same tree serves all cases, so each later one also checks that the fitter follows a
    // changed area instead of keeping its first result.
    for (const Case& c : cases) {
        Screen::SetSafeArea(c.area);
        LayoutRebuilder::ForceRebuildLayoutImmediate(screen);
        ExpectPlacement(Placement(safe), c.placement, "the safe area");
        // What is pinned to the safe area's corner stays clear of the notch.
        const glm::vec3 corner = button->GetWorldCorners()[2] - screen->GetWorldCorners()[0];
        EXPECT_NEAR(corner.x, c.area.xMax(), 1e-3f);
        EXPECT_NEAR(corner.y, c.area.yMax(), 1e-3f);
    }
}
