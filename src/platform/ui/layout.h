#pragma once
// Automatic layout: layout elements report minimum, preferred and flexible sizes; layout
// controllers (groups, size fitters) size and place rectangles from them.
//
// A rebuild runs four passes over a layout root: sizes across (children first), widths set
// (parents first), sizes down, heights set. Canvas::ForceUpdateCanvases rebuilds every layout root
// under the enabled layout controllers; it runs before the event system's hit tests and in the
// canvases' LateUpdate, and LayoutRebuilder::ForceRebuildLayoutImmediate rebuilds one root at once.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Anchor of text and of layout groups' children (nine positions).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Sizes of a layout element; a negative value means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    // Among the elements of one object the highest priority with an opinion wins.
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls its children.
class ILayoutGroup : public ILayoutController {};
// Controls its own rectangle.
class ILayoutSelfController : public ILayoutController {};
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rect, int axis) {
        return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
    }
    static float GetPreferredSize(RectTransform* rect, int axis) {
        return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
    }
    static float GetFlexibleSize(RectTransform* rect, int axis) {
        return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
    }
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
};

// Overrides the sizes of its object for the layout (priority 1), or takes it out of the layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void set_ignoreLayout(bool v) { ignoreLayout_ = v; }
    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    void set_minWidth(float v) { minWidth_ = v; }
    void set_minHeight(float v) { minHeight_ = v; }
    void set_preferredWidth(float v) { preferredWidth_ = v; }
    void set_preferredHeight(float v) { preferredHeight_ = v; }
    void set_flexibleWidth(float v) { flexibleWidth_ = v; }
    void set_flexibleHeight(float v) { flexibleHeight_ = v; }
    int layoutPriority() const override { return priority_; }
    void set_layoutPriority(int v) { priority_ = v; }

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1, flexibleWidth_ = -1,
          flexibleHeight_ = -1;
    int priority_ = 1;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    void CalculateLayoutInputHorizontal() override;

    void OnEnable() override;
    void OnDisable() override;

protected:
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    // Active children that take part in the layout, in sibling order.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float GetAlignmentOnAxis(int axis) const;
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);

private:
    std::vector<RectTransform*> rectChildren_;
    glm::vec2 totalMin_{0.0f}, totalPreferred_{0.0f}, totalFlexible_{0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& pref, float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
};

// Wrapping rows: children keep their preferred sizes and are placed left to right, starting a new row
// when the next child would pass the right edge; a child wider than the row gets the row's width. Each
// row is aligned by childAlignment across, and each child within its row's height. Its preferred
// height is that of the rows at its current width, so a content size fitter grows it as rows wrap.
class FlowLayoutGroup : public LayoutGroup {
public:
    glm::vec2 spacing{0.0f};

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    struct Row {
        size_t first = 0, count = 0;
        float width = 0, height = 0;
    };
    std::vector<Row> Rows(float innerWidth) const;
    std::vector<float> widths_;
};

// Sizes its own rectangle to the minimum or preferred size of its layout elements.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
};

// Fits its own rectangle to the screen's safe area (clear of notches, rounded corners and the home
// bar), so what lies inside it stays visible and reachable; its parent is a canvas's root, which
// covers the screen. It follows every change of the screen's size or safe area.
class SafeAreaFitter : public Component, public ILayoutSelfController {
public:
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
};

class LayoutRebuilder {
public:
    // Rebuilds the layout rooted at `rect` now. When `rect` controls no layout itself, every topmost
    // layout controller under it is rebuilt instead.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Layout roots are rebuilt by Canvas::ForceUpdateCanvases; this is kept for callers that mark.
    static void MarkLayoutForRebuild(RectTransform* /*rect*/) {}
    // Rebuilds every layout root under an enabled controller (Canvas::ForceUpdateCanvases calls it).
    static void RebuildAll();
};

}  // namespace engine
