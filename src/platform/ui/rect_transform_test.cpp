/*
 * Pins down how a RectTransform turns anchors, pivot, size delta and anchored position into a
 * rectangle, and how writes to one value show up in the others. The fixture makes a fresh parent
 * for each test; the tests hang children under it, set layout values and compare sizes, corners
 * and positions with numbers worked out by hand. Later tests resize the parent, move it, swap it
 * for another, copy a child and build one inside a build scope, checking that the layout values
 * survive or are recomputed.
 */
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {

class RectTransformTest : public engine::testing::UITest {
protected:
    RectTransform* parent_ = nullptr;
    void SetUp() override {
        parent_ = RT(GameObject::CreateWith<RectTransform>("Parent"));
        // The expected numbers below count from this parent's centre: its edges lie at x -200 and
        // 200 and at y -150 and 150.
        parent_->set_sizeDelta({400, 300});
    }
};

// Compares with a small tolerance because the corners pass through float arithmetic. The label is
// printed on failure, which is what tells the rows of a table-driven test apart.
void ExpectVec(glm::vec2 a, glm::vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

}  // namespace

TEST_F(RectTransformTest, ChildRectFromAnchorsPivotAndOffsets) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        glm::vec2 size, bottomLeft;  // expected, bottom-left corner in the parent's space
    };
    // Worked example, "bottom-right": the anchor is the parent's corner (200, -150), the offset
    // (-5, 5) puts the pivot at (195, -145), and as the pivot is the child's own bottom-right
    // corner, its left edge is 195 - 80 = 115. With stretched anchors the size delta is added to
    // the parent's size: "stretched inset" is 400 - 40 by 300 - 60.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {100, 50}, {-40, -5}},
        {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {50, 60}, {10, -20}, {50, 60}, {-190, 70}},
        {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {-5, 5}, {80, 40}, {115, -145}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 300}, {-200, -150}},
        {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {360, 240}, {-190, -130}},
        {"stretched width, top", {0, 1}, {1, 1}, {0.5f, 1}, {-20, 100}, {0, 0}, {380, 100}, {-190, 50}},
    };
    for (const Case& c : cases) {
        RectTransform* child = RT(GameObject::CreateWith<RectTransform>(c.name, parent_));
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->set_pivot(c.pivot);
        child->set_sizeDelta(c.sizeDelta);
        child->set_anchoredPosition(c.anchoredPosition);
        ExpectVec(child->rect().size(), c.size, c.name);
        ExpectVec(glm::vec2(child->GetWorldCorners()[0]), c.bottomLeft, c.name);
        // Corner 0 is the bottom-left and corner 2 the top-right, so the two checks together fix
        // both place and extent.
        ExpectVec(glm::vec2(child->GetWorldCorners()[2]), c.bottomLeft + c.size, c.name);
    }
}

TEST_F(RectTransformTest, OffsetsAndSizeWithStretchedAnchors) {
    RectTransform* child = RT(GameObject::CreateWith<RectTransform>("C", parent_));
    child->SetAnchors({0, 0}, {1, 1});
    child->set_offsetMin({10, 20});
    child->set_offsetMax({-30, -40});
    // The size delta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60.
    ExpectVec(child->sizeDelta(), {-40, -60}, "sizeDelta");
    ExpectVec(child->rect().size(), {360, 240}, "size");
    ExpectVec(glm::vec2(child->GetWorldCorners()[0]), {-190, -130}, "corner");
    ExpectVec(child->offsetMin(), {10, 20}, "offsetMin");
    ExpectVec(child->offsetMax(), {-30, -40}, "offsetMax");
    // The size asked for, whatever the parent's share.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(child->rect().width, 300);
    // The anchors span the parent's full 400, so a width of 300 needs a delta of -100.
    EXPECT_FLOAT_EQ(child->sizeDelta().x, -100);
    // Resizing the parent: the stretched child follows, a corner-anchored one keeps its offset.
    RectTransform* corner = RT(GameObject::CreateWith<RectTransform>("Corner", parent_));
    corner->SetAnchors({1, 1}, {1, 1});
    corner->set_pivot({1, 1});
    corner->set_sizeDelta({20, 20});
    corner->set_anchoredPosition({-5, -5});
    parent_->set_sizeDelta({600, 500});
    EXPECT_FLOAT_EQ(child->rect().height, 500 - 60);
    // The parent's top-right corner moves from (200, 150) to (300, 250); the offset of (-5, -5)
    // from it is unchanged.
    ExpectVec(glm::vec2(corner->GetWorldCorners()[2]), {295, 245}, "corner after resize");
    EXPECT_FLOAT_EQ(corner->localPosition().x, 295);
}

TEST_F(RectTransformTest, LocalAndWorldPositionMoveTheAnchoredPosition) {
    RectTransform* child = RT(GameObject::CreateWith<RectTransform>("C", parent_));
    child->SetAnchors({0, 0}, {0, 0});
    child->set_anchoredPosition({30, 40});
    // Local position is measured from the parent's centre, anchored position from the anchor at
    // (-200, -150): -200 + 30 = -170 and -150 + 40 = -110.
    EXPECT_EQ(child->localPosition(), glm::vec3(-170, -110, 0));
    child->set_localPosition({0, 0, 5});
    ExpectVec(child->anchoredPosition(), {200, 150}, "from local");
    EXPECT_EQ(child->anchoredPosition3D(), glm::vec3(200, 150, 5));
    parent_->set_position({1000, 0, 0});
    child->set_position({1010, 10, 5});
    // The world position less the parent's is (10, 10) locally, which lies (210, 160) from the
    // bottom-left anchor.
    ExpectVec(child->anchoredPosition(), {210, 160}, "from world");
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPositionUnlessTheWorldPositionStays) {
    RectTransform* other = RT(GameObject::CreateWith<RectTransform>("Other"));
    other->set_sizeDelta({100, 100});
    other->set_position({500, 500, 0});
    RectTransform* child = RT(GameObject::CreateWith<RectTransform>("C", parent_));
    child->SetAnchors({0, 0}, {1, 1});
    child->set_sizeDelta({0, 0});
    child->set_anchoredPosition({7, 0});
    child->SetParent(other, false);
    ExpectVec(child->anchoredPosition(), {7, 0}, "kept");
    EXPECT_FLOAT_EQ(child->rect().width, 100);  // stretched over the new parent
    // Taken while still under the other parent: its centre (500, 500) plus the offset (7, 0) gives
    // (507, 500).
    const glm::vec3 world = child->position();
    child->SetParent(parent_, true);
    EXPECT_NEAR(glm::length(child->position() - world), 0.0f, 1e-3f);
    // The first parent sits at the origin and the stretched child's reference point is its centre,
    // so the anchored position equals the world position.
    ExpectVec(child->anchoredPosition(), {507, 500}, "world kept");
}

// Disabled until the core keeps a replaced transform alive while a build scope has it queued
// (GameObject::SetTransform frees it; Engine::EndBuild then reads it). Both pass without the sanitizer.
TEST_F(RectTransformTest, InstantiatedCopyKeepsTheLayoutValues) {
    RectTransform* child = RT(GameObject::CreateWith<RectTransform>("C", parent_));
    child->SetAnchors({0, 1}, {1, 1});
    child->set_pivot({0.5f, 1});
    child->set_sizeDelta({-20, 80});
    child->set_anchoredPosition({0, -10});
    GameObject* copy = Instantiate(child->gameObject(), parent_);
    auto* rt = RT(copy);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(copy->name(), "C(Clone)");
    EXPECT_EQ(rt->anchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(-20, 80));
    // Left edge: -200 plus half of the 20 taken off the width. Top edge: 150 - 10, as the pivot is
    // on the top.
    ExpectVec(glm::vec2(rt->GetWorldCorners()[1]), {-190, 140}, "top-left");
}

// UI objects made inside a build scope (as template builders and scene loads are): the plain
// transform that CreateWith replaces must not be touched when the scope ends.
TEST_F(RectTransformTest, UIObjectsBuiltInsideABuildScope) {
    RectTransform* child = nullptr;
    {
        // The scope must close before the height is read, so that the check sees the object after
        // the scope's end has been processed.
        BuildScope scope;
        child = RT(GameObject::CreateWith<RectTransform>("Built", parent_));
        child->set_sizeDelta({10, 20});
    }
    EXPECT_FLOAT_EQ(child->rect().height, 20);
}
