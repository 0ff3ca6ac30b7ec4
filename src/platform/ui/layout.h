#pragma once
// Automatic layout: layout elements report minimum, preferred and flexible sizes; layout
// controllers (groups, size fitters) size and place rectangles from them.
//
// A rebuild runs four passes over a layout root: sizes across (children first), widths set
// (parents first), sizes down, heights set. Only layouts whose inputs changed are rebuilt: every
// change a layout sees marks the rectangle it happened on (a size, anchor or pivot that really
// changes, a child placed elsewhere by hand, a text, a sprite's size, a layout element's value, an
// object or a layout part switched on or off, a child added, taken away or moved in the order, the
// settings of a group, fitter, text or raw image), and Canvas::ForceUpdateCanvases rebuilds the
// layout roots of the marked rectangles (the topmost of the chain of groups above each). It runs
// before the event system's hit tests and in the canvases' LateUpdate; with nothing marked it does
// no layout work. LayoutRebuilder::ForceRebuildLayoutImmediate rebuilds one root at once.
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

// A layout part whose settings are plain fields (set without a setter, so nothing marks their
// change): each layout update compares them with those it saw last and marks the part's layout when
// they differ. A part is watched while it is enabled.
class LayoutSettingsWatch {
public:
    LayoutSettingsWatch() = default;
    LayoutSettingsWatch(const LayoutSettingsWatch&) {}  // a copy starts unwatched
    LayoutSettingsWatch& operator=(const LayoutSettingsWatch&) { return *this; }
    virtual ~LayoutSettingsWatch() = default;
    // Whether the settings differ from those of the last call (which are then replaced).
    virtual bool LayoutSettingsChanged() = 0;

protected:
    void StartWatching(Component* self);
    void StopWatching();

private:
    friend class LayoutRebuilder;
    int slot_ = -1;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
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
    void set_ignoreLayout(bool v) { Set(ignoreLayout_, v); }
    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    void set_minWidth(float v) { Set(minWidth_, v); }
    void set_minHeight(float v) { Set(minHeight_, v); }
    void set_preferredWidth(float v) { Set(preferredWidth_, v); }
    void set_preferredHeight(float v) { Set(preferredHeight_, v); }
    void set_flexibleWidth(float v) { Set(flexibleWidth_, v); }
    void set_flexibleHeight(float v) { Set(flexibleHeight_, v); }
    int layoutPriority() const override { return priority_; }
    void set_layoutPriority(int v) { Set(priority_, v); }

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    void Set(T& field, T v) {
        if (field == v) return;
        field = v;
        MarkChanged();
    }
    void MarkChanged();
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1, flexibleWidth_ = -1,
          flexibleHeight_ = -1;
    int priority_ = 1;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup, public LayoutSettingsWatch {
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
    bool LayoutSettingsChanged() override;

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
    struct Seen {
        RectOffset padding;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
        bool operator==(const Seen&) const = default;
    } seen_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;
    bool LayoutSettingsChanged() override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& pref, float& flex) const;
    struct Seen {
        float spacing = 0;
        bool expandWidth = true, expandHeight = true, controlWidth = true, controlHeight = true,
             reverse = false;
        bool operator==(const Seen&) const = default;
    } seen_;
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
    bool LayoutSettingsChanged() override;

private:
    void SetCellsAlongAxis(int axis);
    struct Seen {
        Corner startCorner = Corner::UpperLeft;
        Axis startAxis = Axis::Horizontal;
        glm::vec2 cellSize{100.0f}, spacing{0.0f};
        Constraint constraint = Constraint::Flexible;
        int constraintCount = 2;
        bool operator==(const Seen&) const = default;
    } seen_;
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
    bool LayoutSettingsChanged() override;

private:
    glm::vec2 seenSpacing_{0.0f};
    struct Row {
        size_t first = 0, count = 0;
        float width = 0, height = 0;
    };
    std::vector<Row> Rows(float innerWidth) const;
    std::vector<float> widths_;
};

// Sizes its own rectangle to the minimum or preferred size of its layout elements.
class ContentSizeFitter : public Component, public ILayoutSelfController, public LayoutSettingsWatch {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool LayoutSettingsChanged() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
    FitMode seenHorizontal_ = FitMode::Unconstrained, seenVertical_ = FitMode::Unconstrained;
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
    // Marks the layout `rect` takes part in for the next update: its own layout parts and the chain
    // of layout groups above it. Cheap; the work waits for the update.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Whether an enabled layout group on `rect` places its children.
    static bool PlacesChildren(const RectTransform* rect);
    // The layout update (Canvas::ForceUpdateCanvases calls it): compares the watched settings and
    // the screen's safe area with those last seen, then rebuilds the layout root of each marked
    // rectangle once, outer roots first, and then the roots those rebuilds marked (nested ones),
    // for a few rounds; what is still marked after them waits for the next update.
    static void RebuildDirty();
    // Rebuilds every layout root under an enabled controller, marked or not.
    static void RebuildAll();
    // Layout roots rebuilt since the engine started (tests and benchmarks read it).
    static uint64_t rebuildCount();
    // Whether a rectangle is marked and waits for the next update.
    static bool HasMarkedLayouts();

private:
    // The marked rectangles still there, unmarked.
    static std::vector<RectTransform*> TakeMarks();
    static void MarkChangedSettings();
};

}  // namespace engine
