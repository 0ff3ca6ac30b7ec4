/*
 * Computes the sizes and positions of UI rectangles from the layout parts on their objects.
 * Changes put rectangles on a mark list in the shared registry; RebuildDirty turns the marks into
 * layout roots and rebuilds those, outer ones first. A rebuild measures from the leaves up and
 * then places from the root down, first for widths and then for heights, because wrapping layouts
 * need the final width to know their height. Groups and fitters read their sizes through
 * LayoutUtility, which asks the layout elements of an object by priority. The horizontal measuring
 * pass must run first: it collects the child list that the later passes of a group reuse.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_registry.h"

namespace engine {
namespace {

// Tests the component's own switch, not whether its object is active; the tree walks check
// activeInHierarchy themselves.
bool Enabled(const Component* c) {
    return c && !c->IsDestroyed() && c->enabled();
}

// The layout parts of each object of a rebuild, found once per rebuild instead of once per question
// (type tests across interfaces are the expensive part of a rebuild).
struct LayoutNode {
    // Raw pointers to components, good for the length of one rebuild; nothing here keeps the
    // components alive.
    std::vector<ILayoutElement*> elements;
    std::vector<ILayoutController*> controllers;  // self controllers first
    // Lets the measuring walk go on through an object that has a group, and lets LayoutRoot climb
    // past it.
    bool hasGroup = false;
    bool ignores = false;
};
// Null outside a rebuild. During one it points at a map on the stack of the outermost Rebuild, so
// it must be reset before that call returns.
thread_local std::unordered_map<const GameObject*, LayoutNode>* t_nodes = nullptr;

// Records what is enabled at this moment. Within a rebuild the result is cached, so a component
// switched on or off halfway through is noticed only by the next outermost rebuild.
LayoutNode Scan(const GameObject* go) {
    LayoutNode n;
    std::vector<ILayoutController*> groups;
    for (const auto& c : go->components()) {
        if (!Enabled(c.get())) continue;
        Component* comp = c.get();
        if (auto* e = dynamic_cast<ILayoutElement*>(comp)) n.elements.push_back(e);
        if (auto* ctl = dynamic_cast<ILayoutController*>(comp)) {
            // Self controllers go straight into the list while the others wait in a second one, so
            // a single pass gives both kinds in component order with the self controllers in
            // front.
            if (dynamic_cast<ILayoutSelfController*>(comp))
                n.controllers.push_back(ctl);
            else
                groups.push_back(ctl);
            if (dynamic_cast<ILayoutGroup*>(comp)) n.hasGroup = true;
        }
        if (auto* i = dynamic_cast<ILayoutIgnorer*>(comp); i && i->ignoreLayout()) n.ignores = true;
    }
    n.controllers.insert(n.controllers.end(), groups.begin(), groups.end());
    return n;
}

// During a rebuild the reference stays good until the cache goes away. Outside one it points at a
// per-thread scratch node that the next call overwrites, so don't hold it across another lookup.
const LayoutNode& NodeOf(const GameObject* go) {
    static thread_local LayoutNode scratch;
    if (t_nodes) {
        auto it = t_nodes->find(go);
        if (it == t_nodes->end()) it = t_nodes->emplace(go, Scan(go)).first;
        return it->second;
    }
    scratch = Scan(go);
    return scratch;
}

// The highest priority with a value of zero or more wins, and equal priorities give the larger
// value. A negative value means no opinion and doesn't raise the priority: with -1 at priority 1
// and 40 at priority 0 the result is 40. With 20 and 35 both at priority 0 it is 35. A null
// rectangle gives 0, not the default.
float GetLayoutProperty(RectTransform* rect, float (ILayoutElement::*getter)() const, float defaultValue) {
    if (!rect) return 0.0f;
    float value = defaultValue;
    int maxPriority = INT_MIN;
    const auto& elements = NodeOf(rect->gameObject()).elements;  // map entries stay put
    for (ILayoutElement* e : elements) {
        const int priority = e->layoutPriority();
        // Lower priorities are dropped before the getter runs, which saves the call.
        if (priority < maxPriority) continue;
        const float prop = (e->*getter)();
        if (prop < 0) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

bool IgnoresLayout(RectTransform* rt) {
    return NodeOf(rt->gameObject()).ignores;
}

// Reads the components directly instead of through the rebuild cache, so it reflects the state at
// the time of the call.
template <class I>
std::vector<I*> EnabledOf(RectTransform* rt) {
    std::vector<I*> out;
    for (const auto& c : rt->gameObject()->components())
        if (Enabled(c.get()))
            if (auto* i = dynamic_cast<I*>(c.get())) out.push_back(i);
    return out;
}

bool HasLayoutGroup(RectTransform* rt) {
    return NodeOf(rt->gameObject()).hasGroup;
}

// Measures children before their parent, since a group adds up the sizes its children report.
void PerformLayoutCalculation(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    // This reference is held across the recursion below. That works because Rebuild has switched
    // the cache on and an unordered_map doesn't move its entries when it grows.
    const LayoutNode& node = NodeOf(rect->gameObject());
    // An object with neither elements nor a group ends the walk, so layouts further down are
    // measured as part of their own roots.
    if (node.elements.empty() && !node.hasGroup) return;
    const auto& elements = node.elements;
    for (Transform* child : rect->children())
        PerformLayoutCalculation(dynamic_cast<RectTransform*>(child), horizontal);
    for (ILayoutElement* e : elements) {
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Places a parent before its children, because a nested group divides up the rectangle its parent
// has just given it.
void PerformLayoutControl(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    // Self controllers first: a fitted rectangle is then laid out by its own group.
    const auto& controllers = NodeOf(rect->gameObject()).controllers;
    // The walk ends at an object without controllers; a layout below such a gap has a root of its
    // own.
    if (controllers.empty()) return;
    for (ILayoutController* c : controllers) {
        if (horizontal)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    }
    for (Transform* child : rect->children())
        PerformLayoutControl(dynamic_cast<RectTransform*>(child), horizontal);
}

// Both horizontal passes finish before the vertical ones start. A flow or flexible grid counts its
// rows from its width, so measuring heights earlier would use the old width.
void Rebuild(RectTransform* root) {
    std::unordered_map<const GameObject*, LayoutNode> nodes;
    auto* outer = t_nodes;
    if (!outer) t_nodes = &nodes;  // nested rebuilds (from a layout callback) share the outer cache
    // Puts the previous pointer back on every way out, exceptions included. It is declared after
    // the map and so destroyed before it, which keeps t_nodes from pointing at a dead map.
    struct Restore {
        std::unordered_map<const GameObject*, LayoutNode>* outer;
        ~Restore() { t_nodes = outer; }
    } restore{outer};
    PerformLayoutCalculation(root, true);
    PerformLayoutControl(root, true);
    PerformLayoutCalculation(root, false);
    PerformLayoutControl(root, false);
}

// The topmost rectangle of a chain of layout groups controlling one another.
RectTransform* LayoutRoot(RectTransform* rt) {
    // Climbs only while the direct parent has an enabled group. A group above a plain rectangle
    // therefore counts as a separate root.
    RectTransform* root = rt;
    for (RectTransform* p = rt->parentRect(); p && HasLayoutGroup(p); p = p->parentRect()) root = p;
    return root;
}

// Searches downwards and stops on a branch at the first object with a controller, since that
// object's rebuild carries on below it. Inactive branches are left out.
void CollectTopmostControllers(RectTransform* rt, std::vector<RectTransform*>& out) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return;
    if (!EnabledOf<ILayoutController>(rt).empty()) {
        out.push_back(rt);
        return;
    }
    for (Transform* child : rt->children())
        CollectTopmostControllers(dynamic_cast<RectTransform*>(child), out);
}

// Uncached like EnabledOf, but stops at the first match and builds no list.
template <class I>
bool HasEnabled(const GameObject* go) {
    for (const auto& c : go->components())
        if (Enabled(c.get()) && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The layout root a change of `rt` reaches (the topmost of the chain of groups above it), or none
// when no layout sees it: the rectangle is inactive, or no layout part stands at the root.
RectTransform* RootOfChange(RectTransform* rt) {
    if (!rt || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) return nullptr;
    RectTransform* root = rt;
    for (RectTransform* p = rt->parentRect(); p && HasEnabled<ILayoutGroup>(p->gameObject());
         p = p->parentRect())
        root = p;
    // The root needs a controller of some kind, not necessarily a group: a lone size fitter under
    // a plain parent is its own root, while a plain rectangle under a plain parent gives none.
    return HasEnabled<ILayoutController>(root->gameObject()) ? root : nullptr;
}

// Counts the transform itself, so the top of a hierarchy has depth 1, its child 2, and null 0.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// Outer roots first: a root inside another's subtree is resized by the outer one's rebuild.
void SortOuterFirst(std::vector<RectTransform*>& roots) {
    // Depths are worked out once up front, because the comparison would otherwise climb the
    // hierarchy again and again. The stable sort keeps roots of equal depth in the order they were
    // found.
    std::vector<std::pair<int, RectTransform*>> byDepth;
    byDepth.reserve(roots.size());
    for (RectTransform* r : roots) byDepth.emplace_back(Depth(r), r);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < roots.size(); ++i) roots[i] = byDepth[i].second;
}

// Climbs from the leaf and puts names in front, giving for example /Canvas/Panel/Button.
std::string PathOf(const Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = "/" + t->gameObject()->name() + path;
    return path;
}

// Set VELMORA_LAYOUT_CHECK=1 to follow every layout update with a full rebuild and log each
// rectangle that rebuild still changed (a change that marked nothing): a developer's check.
bool CheckEveryUpdate() {
    // The variable is read once, on the first call; changing it later in the same process has no
    // effect.
    static const bool on = [] {
        const char* v = std::getenv("VELMORA_LAYOUT_CHECK");
        // Unset, empty and exactly "0" mean off. Other text turns the check on, even "false".
        return v && *v && std::string_view(v) != "0";
    }();
    return on;
}

// Upper bound on the rounds of one RebuildDirty call, so layouts that keep marking one another
// can't hang the frame. Marks left after the last round stay in the registry for the next call.
constexpr int kRebuildRounds = 8;

// Every layout root under an enabled controller, outer roots first.
std::vector<RectTransform*> AllRoots() {
    std::vector<RectTransform*> roots;
    for (Component* c : detail::Registry().layoutControllers.Live()) {
        // A registered controller can still sit on an inactive object, which a rebuild would skip
        // anyway.
        if (!c->isActiveAndEnabled()) continue;
        auto* rt = dynamic_cast<RectTransform*>(c->transform());
        if (!rt) continue;
        RectTransform* root = LayoutRoot(rt);
        // Several controllers of one group chain lead to the same root, which must be rebuilt once
        // and not once per controller.
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    SortOuterFirst(roots);
    return roots;
}

// The values a layout can write to a rectangle. They are compared exactly, without a tolerance, so
// even a tiny drift counts as a change.
struct Placement {
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    bool operator==(const Placement&) const = default;
};

// Walks the whole subtree, including inactive rectangles and those without layout parts. Where one
// root lies inside another, the second visit just writes the same values again.
void Remember(RectTransform* rt, std::unordered_map<RectTransform*, Placement>& out) {
    out[rt] = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(), rt->anchoredPosition()};
    for (Transform* child : rt->children())
        if (auto* c = dynamic_cast<RectTransform*>(child)) Remember(c, out);
}

// The developer's check: a full rebuild after the update must leave every rectangle as it was.
void CheckAgainstFullRebuild() {
    std::unordered_map<RectTransform*, Placement> before;
    // The snapshot has to be complete before RebuildAll starts, since the rebuild of an outer root
    // can move rectangles that belong to inner ones.
    for (RectTransform* root : AllRoots()) Remember(root, before);
    LayoutRebuilder::RebuildAll();
    for (const auto& [rt, was] : before) {
        const Placement now{rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                            rt->anchoredPosition()};
        if (!(now == was))
            Log::Error("Layout: '" + PathOf(rt) +
                       "' changed in a full rebuild after the update: a change marked nothing");
    }
}

}  // namespace

// A rectangle on which no element states a minimum gets 0.
float LayoutUtility::GetMinWidth(RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::minWidth, 0);
}
float LayoutUtility::GetMinHeight(RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::minHeight, 0);
}
// Preferred sizes are lifted to the minimum: with a minimum of 50 and no stated preference the
// result is max(50, 0) = 50. The layout groups count on preferred being at least the minimum.
float LayoutUtility::GetPreferredWidth(RectTransform* r) {
    return std::max(GetMinWidth(r), GetLayoutProperty(r, &ILayoutElement::preferredWidth, 0));
}
float LayoutUtility::GetPreferredHeight(RectTransform* r) {
    return std::max(GetMinHeight(r), GetLayoutProperty(r, &ILayoutElement::preferredHeight, 0));
}
float LayoutUtility::GetFlexibleWidth(RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::flexibleWidth, 0);
}
float LayoutUtility::GetFlexibleHeight(RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::flexibleHeight, 0);
}

// ---------------------------------------------------------------- LayoutGroup

void LayoutGroup::OnEnable() {
    // Registering lets AllRoots find the group, and watching records its present settings as the
    // baseline. The mark is what gets the first layout done.
    detail::Registry().layoutControllers.Add(this);
    StartWatching(this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}
void LayoutGroup::OnDisable() {
    detail::Registry().layoutControllers.Remove(this);
    StopWatching();
    // The mark is resolved later, in RebuildDirty, against the controllers enabled by then, so a
    // group above can close up around this one.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Compares with the last seen settings and stores the new ones, so one edit is reported once and a
// second call without a further edit returns false. This is how plain public fields get noticed
// without setters.
bool LayoutGroup::LayoutSettingsChanged() {
    const Seen now{padding, childAlignment};
    if (now == seen_) return false;
    seen_ = now;
    return true;
}

bool HorizontalOrVerticalLayoutGroup::LayoutSettingsChanged() {
    // Called first and unconditionally so the base snapshot is refreshed even when the settings
    // below changed too. Skipping it in that case would report the same padding edit again on the
    // next check.
    const bool base = LayoutGroup::LayoutSettingsChanged();
    const Seen now{spacing,           childForceExpandWidth, childForceExpandHeight,
                   childControlWidth, childControlHeight,    reverseArrangement};
    if (now == seen_) return base;
    seen_ = now;
    return true;
}

bool GridLayoutGroup::LayoutSettingsChanged() {
    // As in the horizontal and vertical groups, the base comparison must run on every path to keep
    // its snapshot current.
    const bool base = LayoutGroup::LayoutSettingsChanged();
    const Seen now{startCorner, startAxis, cellSize, spacing, constraint, constraintCount};
    if (now == seen_) return base;
    seen_ = now;
    return true;
}

bool FlowLayoutGroup::LayoutSettingsChanged() {
    const bool base = LayoutGroup::LayoutSettingsChanged();
    if (spacing == seenSpacing_) return base;
    seenSpacing_ = spacing;
    return true;
}

// ---------------------------------------------------------------- layout element

void LayoutElement::OnEnable() {
    // An element appearing or leaving changes the sizes its rectangle reports, which the groups
    // above have to take in.
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}
void LayoutElement::OnDisable() {
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}
void LayoutElement::MarkChanged() {
    // A disabled or inactive element needs no mark here, because OnEnable makes one when it comes
    // back.
    if (isActiveAndEnabled())
        LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

// Collects the children this group arranges, leaving out inactive ones, those that ask to be
// ignored and those without a RectTransform. Derived groups must call it before measuring; the
// vertical pass and both placing passes then reuse the list.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (Transform* child : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (!rt || !rt->gameObject()->activeInHierarchy() || IgnoresLayout(rt)) continue;
        rectChildren_.push_back(rt);
    }
}

// Axis 0 is horizontal and 1 vertical. The groups here pass totals that already include their
// padding.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Reads the alignment as a 3 by 3 table, row by row, and returns 0, 0.5 or 1. Value 5 gives 5 % 3
// = 2, so 1.0 horizontally, and 5 / 3 = 1, so 0.5 vertically. The division must stay an integer
// one; new alignment values have to keep this order.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Takes the content size without padding, adds the padding itself and returns the offset of the
// content's leading edge. For a width of 200, padding of 10 on both sides and content of 100, the
// surplus is 80; centred, the start is 10 + 40 = 50. Content that is too large gives a negative
// surplus, so centred content then spills over on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Moves the child and hands its present sizeDelta back as the size; used where the group doesn't
// control sizes.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                         pos, child->sizeDelta()[axis]);
}

// The position counts from the left edge, or from the top edge for axis 1, so a larger vertical
// position lies lower.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                         pos, size);
}

// ---------------------------------------------------------------- horizontal and vertical

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& pref,
                                                    float& flex) const {
    // An uncontrolled child reports its current size as both minimum and preferred, so the
    // shrinking between the two leaves its share unchanged.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        pref = min;
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand raises the weight to at least 1 and keeps larger ones: 0 becomes 1, 3 stays 3.
    // An uncontrolled child gets a wider cell this way, not a wider rectangle.
    if (forceExpand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // False when the axis is the one the children are lined up on, true across it. A horizontal
    // group on axis 0 and a vertical group on axis 1 both give false.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& kids = rectChildren();
    for (RectTransform* child : kids) {
        float min, pref, flex;
        GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
        if (alongOtherAxis) {
            // Across the line the largest child decides; along it, in the other branch, the sizes
            // and gaps add up.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(pref + combinedPadding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += pref + spacing;
            totalFlexible += flex;
        }
    }
    // The loop added a gap after each child, so the last one is taken off. Minimums of 40 and 60
    // with spacing 10 and padding 20 give 20 + 50 + 70 - 10 = 130. With no children there is no
    // gap to remove.
    if (!alongOtherAxis && !kids.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // SetChildrenAlongAxis divides by preferred minus minimum, so preferred must not be the
    // smaller one.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& kids = rectChildren();
    const int count = static_cast<int>(kids.size());
    // Reversing changes only the order in which children are visited; positions still grow from
    // the left or top edge.
    const int startIndex = reverseArrangement ? count - 1 : 0;
    const int endIndex = reverseArrangement ? -1 : count;
    const int step = reverseArrangement ? -1 : 1;
    if (alongOtherAxis) {
        const float innerSize =
            size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (int i = startIndex; i != endIndex; i += step) {
            RectTransform* child = kids[static_cast<size_t>(i)];
            float min, pref, flex;
            GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
            // The child fills the inner size if it is flexible, otherwise it stops at its
            // preferred size, and it doesn't go below its minimum. With a size of 200, an inner
            // size of 180, minimum 50 and preferred 100, the result is 100 without flex and 180
            // with it. The inner max keeps the upper bound from falling under the lower one, which
            // std::clamp requires.
            const float required = std::clamp(innerSize, min, std::max(min, flex > 0 ? size : pref));
            const float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required);
            } else {
                // The child keeps its size and is aligned inside its cell: a child of 100 in a
                // cell of 180, centred, moves in by 40.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    // Room beyond the preferred total, padding included. It either shifts the whole line by the
    // alignment or, when some child is flexible, is shared out by weight: 300 available, 200
    // preferred and a total weight of 4 give 25 per unit.
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // Without flexible children the line moves as one block. GetStartOffset adds the padding
        // itself, so it is taken off the total here.
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(
                axis, GetTotalPreferredSize(axis) -
                          static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Says how far children grow from minimum to preferred: a size of 150 between totals of 100
    // and 200 gives 0.5, so a child of 40 to 80 gets 60. Below the total minimum it stays 0 and
    // the children overflow.
    float minMaxLerp = 0;
    // Equal totals would divide by zero. No child has room between its minimum and preferred size
    // then, so a factor of 0 gives the right size.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp =
            std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                       0.0f, 1.0f);
    for (int i = startIndex; i != endIndex; i += step) {
        RectTransform* child = kids[static_cast<size_t>(i)];
        float min, pref, flex;
        GetChildSizes(child, axis, controlSize, forceExpand, min, pref, flex);
        float childSize = min + (pref - min) * minMaxLerp;
        childSize += flex * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so uncontrolled children keep their
        // slots.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first, as CalcAlongAxis reads the child list this call fills.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    // The true flag makes width the cross axis here, so the widest child sets the total instead of
    // the sum.
    CalcAlongAxis(0, true);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up to whole columns: 7 children in 3 rows need 3. The small subtraction keeps a
        // quotient that lands just above a whole number from adding an empty column.
        minColumns = preferredColumns = static_cast<int>(
            std::ceil(static_cast<float>(n) / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    } else {
        // With no fixed count the grid can shrink to a single column and prefers a roughly square
        // shape: 10 children give ceil(3.16) = 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float h = static_cast<float>(padding.horizontal());
    // One gap less than columns: 3 columns of 100 with spacing 10 give 330 - 10 = 320 plus
    // padding. The -1 lies in the range GetLayoutProperty skips, so it states no flexible size.
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          h + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1,
                          0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(
            std::ceil(static_cast<float>(n) / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // Depends on the width set by the horizontal pass. Adding one spacing makes up for the
        // last column having no gap after it: a width of 320, cells of 100 and spacing 10 give 330
        // / 110 = 3 columns, and 7 children then need 3 rows. The 0.001 keeps such an exact fit
        // from rounding down to 2.
        const float width = rectTransform()->rect().width;
        const int cellCountX = std::max(
            1, static_cast<int>(
                   std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                              (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(cellCountX)));
    }
    const float minSpace = static_cast<float>(padding.vertical()) +
                           (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

// The horizontal call only sets sizes and anchors. Positions on both axes wait for the vertical
// call, when width and height are both final.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& kids = rectChildren();
    const int n = static_cast<int>(kids.size());
    if (axis == 0) {
        // Widths first: every cell gets the cell size, anchored at the upper left.
        for (RectTransform* child : kids) {
            child->SetAnchors({0, 1}, {0, 1});
            child->set_sizeDelta(cellSize);
        }
        return;
    }
    const Rect r = rectTransform()->rect();
    const float width = r.width, height = r.height;
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        // Integer round-up: 7 children in 3 columns give 2 full rows and one started row, so 3.
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less can't be divided by, so the line is treated as endless; the
        // clamps below bring the count back to the number of children.
        cellCountX =
            cellSize.x + spacing.x <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                  (cellSize.x + spacing.x))));
        cellCountY =
            cellSize.y + spacing.y <= 0
                ? INT_MAX
                : std::max(1, static_cast<int>(std::floor(
                                  (height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f) /
                                  (cellSize.y + spacing.y))));
    }
    // The corner value holds two choices: the remainder mirrors the columns and the quotient
    // mirrors the rows, so 3 mirrors both.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the cells in use rather than those that would fit, so the alignment works on the
        // visible block: 2 children where 5 columns fit make a block 2 columns wide.
        actualX = std::clamp(cellCountX, 1, std::max(1, n));
        actualY = std::clamp(cellCountY, 1,
                             std::max(1, static_cast<int>(std::ceil(static_cast<float>(n) /
                                                                    static_cast<float>(cellsPerMainAxis)))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, n));
        actualX = std::clamp(cellCountX, 1,
                             std::max(1, static_cast<int>(std::ceil(static_cast<float>(n) /
                                                                    static_cast<float>(cellsPerMainAxis)))));
    }
    // Size of the used block without padding, which GetStartOffset adds.
    const glm::vec2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const glm::vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (startAxis == Axis::Horizontal) {
            // With 3 cells per row, child 5 lands in column 5 % 3 = 2 of row 5 / 3 = 1. The other
            // start axis swaps the two formulas and fills column by column.
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors within the used columns: of 3, column 0 becomes 2.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        SetChildAlongAxis(kids[static_cast<size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(posX), cellSize.x);
        SetChildAlongAxis(kids[static_cast<size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(posY), cellSize.y);
    }
}

// ---------------------------------------------------------------- flow

void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    // The minimum is the widest child, since the rest can wrap; the preferred width puts them in
    // one row. Widths of 50, 80 and 30 with spacing 10 give 80 and 160 + 20 = 180, plus padding.
    float widest = 0, total = 0;
    for (RectTransform* child : rectChildren()) {
        const float w = LayoutUtility::GetPreferredWidth(child);
        widest = std::max(widest, w);
        total += w;
    }
    const auto n = rectChildren().size();
    if (n > 1) total += spacing.x * static_cast<float>(n - 1);
    const float h = static_cast<float>(padding.horizontal());
    SetLayoutInputForAxis(widest + h, total + h, -1, 0);
}

// Fills rows greedily in child order; a row is a first index, a count and its measured size. With
// an inner width of 200, spacing 10 and widths 90, 100 and 60, the first two fit exactly (200) and
// the third starts a new row.
std::vector<FlowLayoutGroup::Row> FlowLayoutGroup::Rows(float innerWidth) const {
    std::vector<Row> rows;
    const auto& kids = rectChildren();
    for (size_t i = 0; i < kids.size(); ++i) {
        // Uses the widths stored by SetLayoutHorizontal so the vertical passes break rows where
        // the horizontal one did, and asks the child when none is stored yet. A child wider than
        // the row is cut to it.
        const float w =
            std::min(innerWidth, i < widths_.size() ? widths_[i] : LayoutUtility::GetPreferredWidth(kids[i]));
        // The 0.01 absorbs float rounding, so a row that fits exactly doesn't wrap.
        if (rows.empty() || (rows.back().count > 0 && rows.back().width + spacing.x + w > innerWidth + 0.01f))
            rows.push_back(Row{i, 0, 0, 0});
        Row& row = rows.back();
        // The gap is counted between children only, not before the first one.
        row.width += (row.count > 0 ? spacing.x : 0.0f) + w;
        row.height = std::max(row.height, LayoutUtility::GetPreferredHeight(kids[i]));
        ++row.count;
    }
    return rows;
}

void FlowLayoutGroup::SetLayoutHorizontal() {
    const float inner =
        std::max(0.0f, rectTransform()->rect().width - static_cast<float>(padding.horizontal()));
    const auto& kids = rectChildren();
    // Must be refilled before Rows is called, which would otherwise break the rows by the widths
    // of the previous layout.
    widths_.clear();
    for (RectTransform* child : kids) widths_.push_back(LayoutUtility::GetPreferredWidth(child));
    for (const Row& row : Rows(inner)) {
        // Each row is aligned by itself: a row of 160 in an inner width of 200, centred, starts 20
        // past the left padding.
        float x = static_cast<float>(padding.left) + (inner - row.width) * GetAlignmentOnAxis(0);
        for (size_t k = row.first; k < row.first + row.count; ++k) {
            const float w = std::min(inner, widths_[k]);
            SetChildAlongAxis(kids[k], 0, x, w);
            x += w + spacing.x;
        }
    }
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
    const float inner =
        std::max(0.0f, rectTransform()->rect().width - static_cast<float>(padding.horizontal()));
    float total = static_cast<float>(padding.vertical());
    // Rows are worked out from the width already set by the horizontal pass, so the height follows
    // the real wrapping.
    const auto rows = Rows(inner);
    for (const Row& row : rows) total += row.height;
    if (rows.size() > 1) total += spacing.y * static_cast<float>(rows.size() - 1);
    SetLayoutInputForAxis(total, total, -1, 1);
}

void FlowLayoutGroup::SetLayoutVertical() {
    const float inner =
        std::max(0.0f, rectTransform()->rect().width - static_cast<float>(padding.horizontal()));
    const auto& kids = rectChildren();
    const auto rows = Rows(inner);
    float required = 0;
    for (const Row& row : rows) required += row.height;
    if (rows.size() > 1) required += spacing.y * static_cast<float>(rows.size() - 1);
    // The rows are aligned vertically as one block; the top padding is part of the returned
    // offset.
    float y = GetStartOffset(1, required);
    for (const Row& row : rows) {
        for (size_t k = row.first; k < row.first + row.count; ++k) {
            const float h = LayoutUtility::GetPreferredHeight(kids[k]);
            // A child keeps its preferred height and is aligned within its row: 20 high in a row
            // of 40, centred, it sits 10 down.
            SetChildAlongAxis(kids[k], 1, y + (row.height - h) * GetAlignmentOnAxis(1), h);
        }
        y += row.height + spacing.y;
    }
}

// ---------------------------------------------------------------- content size fitter

void ContentSizeFitter::OnEnable() {
    detail::Registry().layoutControllers.Add(this);
    StartWatching(this);
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}
void ContentSizeFitter::OnDisable() {
    detail::Registry().layoutControllers.Remove(this);
    StopWatching();
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

// Like the groups' version, reports a change of fit mode once and then stores it.
bool ContentSizeFitter::LayoutSettingsChanged() {
    if (horizontalFit == seenHorizontal_ && verticalFit == seenVertical_) return false;
    seenHorizontal_ = horizontalFit;
    seenVertical_ = verticalFit;
    return true;
}

// Sizes the rectangle from the elements on its own object, a group among them, so the measuring
// pass for the same axis has to be done first.
void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    // The cast relies on the Axis enumerators having the values 0 for horizontal and 1 for
    // vertical.
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// ---------------------------------------------------------------- safe area

void SafeAreaFitter::OnEnable() {
    // Registered but not watched: this fitter depends on the screen, and MarkChangedSettings finds
    // it through the controller list.
    detail::Registry().layoutControllers.Add(this);
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}
void SafeAreaFitter::OnDisable() {
    detail::Registry().layoutControllers.Remove(this);
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

// Turns the safe area into anchors as fractions of the screen, so the parent has to cover the
// screen for the result to match. On a height of 2000 with a safe range of 100 to 1900 the anchors
// become 0.05 and 0.95. The other axis is left as it is.
void SafeAreaFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    const float screen = static_cast<float>(axis == 0 ? Screen::width() : Screen::height());
    // A screen size of zero would divide by zero, so the rectangle stays as it was.
    if (!rt || screen <= 0) return;
    const Rect safe = Screen::safeArea();
    const float low = std::clamp((axis == 0 ? safe.xMin() : safe.yMin()) / screen, 0.0f, 1.0f);
    // The lower bound is the low anchor, so the two can't cross.
    const float high = std::clamp((axis == 0 ? safe.xMax() : safe.yMax()) / screen, low, 1.0f);
    glm::vec2 min = rt->anchorMin(), max = rt->anchorMax();
    min[axis] = low;
    max[axis] = high;
    // Setters are called only for real differences, so a pass over an unchanged screen writes
    // nothing.
    if (min != rt->anchorMin() || max != rt->anchorMax()) rt->SetAnchors(min, max);
    glm::vec2 delta = rt->sizeDelta(), position = rt->anchoredPosition();
    // Clears the size and offset on this axis so that nothing is added to what the anchors give.
    delta[axis] = 0;
    position[axis] = 0;
    if (delta != rt->sizeDelta()) rt->set_sizeDelta(delta);
    if (position != rt->anchoredPosition()) rt->set_anchoredPosition(position);
}

// ---------------------------------------------------------------- rebuilder

void LayoutSettingsWatch::StartWatching(Component* self) {
    auto& watches = detail::Registry().layoutWatches;
    // A second start without a stop in between must not add a second entry. The entry itself is
    // compared too, because a slot number alone doesn't prove it still belongs to this watch.
    if (slot_ >= 0 && slot_ < static_cast<int>(watches.size()) &&
        watches[static_cast<size_t>(slot_)].watch == this)
        return;
    slot_ = static_cast<int>(watches.size());
    watches.push_back({this, self});
    LayoutSettingsChanged();  // takes the settings in
}

void LayoutSettingsWatch::StopWatching() {
    auto& watches = detail::Registry().layoutWatches;
    const auto slot = static_cast<size_t>(slot_);
    // The sign is tested first, as a slot of -1 turns into a huge index when cast. Stopping a
    // watch that isn't running is harmless and leaves -1.
    if (slot_ < 0 || slot >= watches.size() || watches[slot].watch != this) {
        slot_ = -1;
        return;
    }
    // Removes without shifting: the last entry takes the free place and learns its new slot. With
    // A, B and C, stopping A moves C from 2 to 0. Entry order is therefore not kept.
    watches[slot] = watches.back();
    watches[slot].watch->slot_ = slot_;
    watches.pop_back();
    // Has to come after the move: if this was the last entry, the line that updates the moved
    // entry has just written this watch's own slot.
    slot_ = -1;
}

// The flag on the rectangle makes repeated marks cheap and keeps the list free of duplicates.
// TakeMarks clears it, after which the rectangle can be marked again.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->layoutMarked_ || rect->IsDestroyed()) return;
    rect->layoutMarked_ = true;
    detail::Registry().layoutMarks.emplace_back(rect);
}

bool LayoutRebuilder::PlacesChildren(const RectTransform* rect) {
    return rect && rect->gameObject() && HasEnabled<ILayoutGroup>(rect->gameObject());
}

bool LayoutRebuilder::HasMarkedLayouts() {
    return !detail::Registry().layoutMarks.empty();
}

// Counts rebuilt roots, not update calls, and includes forced and full rebuilds.
uint64_t LayoutRebuilder::rebuildCount() {
    return detail::Registry().layoutRebuilds;
}

// Empties the list and resets the flags before the caller rebuilds, so changes made during the
// rebuild land in a fresh list. Marks whose rectangle is gone are dropped. The returned pointers
// are raw and meant for immediate use.
std::vector<RectTransform*> LayoutRebuilder::TakeMarks() {
    auto& reg = detail::Registry();
    std::vector<Ref<RectTransform>> marks = std::move(reg.layoutMarks);
    // A moved-from vector is valid but its content isn't specified; this makes it certainly empty.
    reg.layoutMarks.clear();
    std::vector<RectTransform*> out;
    out.reserve(marks.size());
    for (const auto& m : marks) {
        if (RectTransform* r = m.get()) {
            r->layoutMarked_ = false;
            out.push_back(r);
        }
    }
    return out;
}

void LayoutRebuilder::MarkChangedSettings() {
    auto& reg = detail::Registry();
    // The check must not start or stop a watch, since that would change the list being walked.
    for (const auto& w : reg.layoutWatches)
        if (w.watch->LayoutSettingsChanged())
            MarkLayoutForRebuild(dynamic_cast<RectTransform*>(w.owner->transform()));
    // The safe area fitters follow the screen, which marks nothing when it changes.
    const Rect safe = Screen::safeArea();
    const std::array<float, 6> screen{static_cast<float>(Screen::width()),
                                      static_cast<float>(Screen::height()),
                                      safe.x,
                                      safe.y,
                                      safe.width,
                                      safe.height};
    // The screen is compared as a whole and stored, so the walk over the controllers happens only
    // when a value differs.
    if (screen == reg.seenScreen) return;
    reg.seenScreen = screen;
    for (Component* c : reg.layoutControllers.Live())
        if (dynamic_cast<SafeAreaFitter*>(c))
            MarkLayoutForRebuild(dynamic_cast<RectTransform*>(c->transform()));
}

// The regular update: finds changed settings, then works through the marks in rounds until none
// are left or the limit is reached. Without marks it rebuilds nothing.
void LayoutRebuilder::RebuildDirty() {
    MarkChangedSettings();
    auto& reg = detail::Registry();
    for (int round = 0; round < kRebuildRounds && HasMarkedLayouts(); ++round) {
        std::vector<RectTransform*> roots;
        // Marks are reduced to distinct roots, so ten changes inside one group chain cost one
        // rebuild. Marks that reach no layout are dropped here.
        for (RectTransform* r : TakeMarks())
            if (RectTransform* root = RootOfChange(r);
                root && std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(root);
        SortOuterFirst(roots);
        for (RectTransform* r : roots) {
            Rebuild(r);
            ++reg.layoutRebuilds;
        }
        // What these rebuilds changed within the roots they rebuilt is in place (one rebuild settles
        // its root); roots nested further down that they resized are rebuilt in the next round.
        for (RectTransform* r : TakeMarks())
            if (RectTransform* root = RootOfChange(r);
                root && std::find(roots.begin(), roots.end(), root) == roots.end())
                MarkLayoutForRebuild(r);
    }
    // Runs only once the layouts have settled; with marks still waiting, the full rebuild would
    // report changes that were properly marked.
    if (CheckEveryUpdate() && !HasMarkedLayouts()) {
        CheckAgainstFullRebuild();
        TakeMarks();  // what the full rebuild marked is in place
    }
}

// Lays out the given rectangle and what lies below it at once. Groups above it aren't consulted,
// and waiting marks stay in the list for the next RebuildDirty.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    std::vector<RectTransform*> roots;
    CollectTopmostControllers(rect, roots);
    for (RectTransform* r : roots) {
        Rebuild(r);
        ++detail::Registry().layoutRebuilds;
    }
}

// Rebuilds from the registered controllers without looking at the marks, and leaves the mark list
// for others to empty.
void LayoutRebuilder::RebuildAll() {
    for (RectTransform* r : AllRoots()) {
        Rebuild(r);
        ++detail::Registry().layoutRebuilds;
    }
}

}  // namespace engine
