/*
 * Works out a rectangle's size and local position from its anchors, pivot, size and anchored
 * position, and tells the layout when these change. Setters store their values first and then call
 * Resized or Moved, because the recalculation reads the fields. Resized passes down to the
 * children through ParentResized, going deeper only where a child's own size depends on its
 * parent. In the other direction, OnTransformChanged turns a direct move back into an anchored
 * position, and syncing_ keeps the two directions from answering each other.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/layout.h"

namespace engine {

// The parent cache and the layout's record of the parent are left at their defaults, so the copy
// looks up its own parent. The position is read through the accessor, which gives the local
// position when the source has no rectangle parent.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.anchoredPosition()),
      cloning_(true) {}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = parent();
    // The flag tells "not looked up yet" from "no parent", as both have a null pointer. A failed
    // cast is remembered too.
    if (!parentCached_ || p != cachedParent_) {
        cachedParent_ = p;
        cachedParentRect_ = dynamic_cast<RectTransform*>(const_cast<Transform*>(p));
        parentCached_ = true;
    }
    return cachedParentRect_;
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    // Without a rectangle parent the anchors add nothing, and the size is sizeDelta alone.
    return p ? p->rect().size() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    const Rect pr = p->rect();
    // The result is in the parent's local space. With a parent 200 wide and centred, anchors 0 and
    // 1 and a pivot of 0.25, x is -100 + 200 * 0.25 = -50.
    return pr.min() + pr.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

Rect RectTransform::rect() const {
    // Nothing is stored: each call climbs through the rectangle parents to the topmost. A parent
    // 300 wide, anchors 0 and 1 and a sizeDelta of -20 give 280.
    const glm::vec2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
            glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const glm::mat4 m = localToWorldMatrix();
    for (auto& p : c) p = glm::vec3(m * glm::vec4(p, 1.0f));
    return c;
}

void RectTransform::ApplyLocalPosition() {
    if (cloning_ && !parentRect()) return;  // a copy waiting for its parent keeps its pose
    const glm::vec2 xy = AnchorReference() + anchoredPosition_;
    const glm::vec3 current = localPosition();
    // An unchanged position is not written again. The depth isn't governed by anchors, so z is
    // carried over below.
    if (current.x == xy.x && current.y == xy.y) return;
    syncing_ = true;
    set_localPosition({xy, current.z});
    syncing_ = false;
}

// Unlike Resized, this marks no layout. The walk descends through rectangle children only.
void RectTransform::Changed() {
    ApplyLocalPosition();
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Changed();
}

void RectTransform::Resized() {
    ApplyLocalPosition();
    LayoutRebuilder::MarkLayoutForRebuild(this);
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->ParentResized();
}

void RectTransform::ParentResized() {
    // A child's local position hangs on this rectangle's size and pivot; its own size only when its
    // anchors are apart.
    if (anchorMin_ != anchorMax_)
        Resized();
    else
        ApplyLocalPosition();
}

// A group that places its children has to run again, since it decides where this rectangle goes.
// Under any other parent a move needs no layout.
void RectTransform::Moved() {
    RectTransform* p = parentRect();
    if (p && LayoutRebuilder::PlacesChildren(p)) LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::OnTransformChanged() {
    if (syncing_ || cloning_) return;
    // Moved directly (local or world position): the anchored position follows. A change of scale or
    // rotation leaves it as it is.
    const glm::vec2 reference = AnchorReference();
    // Compares with the very sum that ApplyLocalPosition writes, so a callback for scale or
    // rotation finds no difference and stops here.
    if (glm::vec2(localPosition()) == reference + anchoredPosition_) return;
    anchoredPosition_ = glm::vec2(localPosition()) - reference;
    Moved();
}

void RectTransform::OnParentChanged() {
    // Also told when this rectangle's children change order (the parent it has is the one it had).
    Transform* now = parent();
    if (layoutParentKnown_ && now == layoutParent_.get()) {
        LayoutRebuilder::MarkLayoutForRebuild(this);
        return;
    }
    // The parent left behind must close the gap, so it is marked before layoutParent_ is
    // overwritten. On the first call there is none and the cast gives null.
    if (auto* left = dynamic_cast<RectTransform*>(layoutParent_.get()))
        LayoutRebuilder::MarkLayoutForRebuild(left);
    layoutParent_ = Ref<Transform>(now);
    layoutParentKnown_ = true;
    // The anchored position is kept under the new parent, unless the world position was kept
    // (then OnTransformChanged has already re-derived it).
    cloning_ = false;
    // Both resets come before Resized: the position must be worked out against the new parent, and
    // a copy still flagged as cloning would skip it when it has no rectangle parent.
    parentCached_ = false;
    Resized();
}

void RectTransform::OnEnable() {
    // Records the parent if OnParentChanged hasn't done so, so that a later call with the same
    // parent counts as a reordering.
    if (!layoutParentKnown_) {
        layoutParent_ = Ref<Transform>(parent());
        layoutParentKnown_ = true;
    }
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable() {
    // The parent is marked because its remaining children have to move up into the space.
    if (RectTransform* p = parentRect()) LayoutRebuilder::MarkLayoutForRebuild(p);
}

void RectTransform::set_anchorMin(glm::vec2 v) {
    // Setting an equal value returns before Resized, so it marks no layout.
    if (v == anchorMin_) return;
    anchorMin_ = v;
    Resized();
}
void RectTransform::set_anchorMax(glm::vec2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    Resized();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Resized();
}
void RectTransform::set_pivot(glm::vec2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    Resized();
}
void RectTransform::set_sizeDelta(glm::vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Resized();
}
void RectTransform::set_anchoredPosition(glm::vec2 v) {
    const bool moved = v != anchoredPosition_;
    anchoredPosition_ = v;
    // Runs even for an equal value, which brings a local position that has drifted back into line;
    // the layout hears only of a real change.
    ApplyLocalPosition();
    if (moved) Moved();
}
void RectTransform::set_anchoredPosition3D(glm::vec3 v) {
    const bool moved = glm::vec2(v) != anchoredPosition_;
    anchoredPosition_ = glm::vec2(v);
    syncing_ = true;
    // Written without the equality test of ApplyLocalPosition, because z may be the only part that
    // differs.
    set_localPosition({AnchorReference() + anchoredPosition_, v.z});
    syncing_ = false;
    if (moved) Moved();
}

void RectTransform::SetSizeAndPosition(glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
    // Both comparisons need the old values, so they come before the assignments.
    const bool resized = sizeDelta != sizeDelta_;
    const bool moved = anchoredPosition != anchoredPosition_;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    if (resized) {
        Resized();
    } else {
        ApplyLocalPosition();
        if (moved) Moved();
    }
}

void RectTransform::set_offsetMin(glm::vec2 v) {
    const glm::vec2 position = anchoredPosition();
    const glm::vec2 offset = v - offsetMin();
    // The upper-right corner stays put. With size 100, pivot 0.5 and position 0, moving the lower
    // corner from -50 to -30 gives size 80 and position 10, so the upper one is still at 10 + 40 =
    // 50.
    SetSizeAndPosition(sizeDelta_ - offset, position + offset * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::set_offsetMax(glm::vec2 v) {
    const glm::vec2 position = anchoredPosition();
    const glm::vec2 offset = v - offsetMax();
    // The mirror case: the lower-left corner stays, so the pivot moves by its own share of the
    // growth.
    SetSizeAndPosition(sizeDelta_ + offset, position + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    glm::vec2 sd = sizeDelta_;
    // Takes off what the anchors already supply: for 200 in a parent of 300 with anchors 0.25 and
    // 0.75, sizeDelta becomes 200 - 150 = 50.
    sd[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    set_sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    glm::vec2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_, position = anchoredPosition();
    min[axis] = anchor;
    max[axis] = anchor;
    delta[axis] = size;
    // The inset counts inwards from either edge. From the top, inset 10, size 50 and pivot 0.5
    // give -10 - 25 = -35, which puts the upper edge 10 below the parent's.
    position[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    // New anchors change the reference point as well, so all fields are set before a single
    // Resized. The other axis keeps its values.
    if (min != anchorMin_ || max != anchorMax_) {
        anchorMin_ = min;
        anchorMax_ = max;
        sizeDelta_ = delta;
        anchoredPosition_ = position;
        Resized();
        return;
    }
    SetSizeAndPosition(delta, position);
}

}  // namespace engine
