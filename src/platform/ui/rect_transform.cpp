#include "platform/ui/rect_transform.h"

namespace engine {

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
    if (!parentCached_ || p != cachedParent_) {
        cachedParent_ = p;
        cachedParentRect_ = dynamic_cast<RectTransform*>(const_cast<Transform*>(p));
        parentCached_ = true;
    }
    return cachedParentRect_;
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->rect().size() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return glm::vec2(0.0f);
    const Rect pr = p->rect();
    return pr.min() + pr.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

Rect RectTransform::rect() const {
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
    if (current.x == xy.x && current.y == xy.y) return;
    syncing_ = true;
    set_localPosition({xy, current.z});
    syncing_ = false;
}

void RectTransform::Changed() {
    ApplyLocalPosition();
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Changed();
}

void RectTransform::OnTransformChanged() {
    if (syncing_ || cloning_) return;
    // Moved directly (local or world position): the anchored position follows.
    anchoredPosition_ = glm::vec2(localPosition()) - AnchorReference();
}

void RectTransform::OnParentChanged() {
    // The anchored position is kept under the new parent, unless the world position was kept
    // (then OnTransformChanged has already re-derived it).
    cloning_ = false;
    parentCached_ = false;
    Changed();
}

void RectTransform::set_anchorMin(glm::vec2 v) {
    anchorMin_ = v;
    Changed();
}
void RectTransform::set_anchorMax(glm::vec2 v) {
    anchorMax_ = v;
    Changed();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}
void RectTransform::set_pivot(glm::vec2 v) {
    pivot_ = v;
    Changed();
}
void RectTransform::set_sizeDelta(glm::vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Changed();
}
void RectTransform::set_anchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    ApplyLocalPosition();
}
void RectTransform::set_anchoredPosition3D(glm::vec3 v) {
    anchoredPosition_ = glm::vec2(v);
    syncing_ = true;
    set_localPosition({AnchorReference() + anchoredPosition_, v.z});
    syncing_ = false;
}

void RectTransform::set_offsetMin(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    const glm::vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
    Changed();
}

void RectTransform::set_offsetMax(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    const glm::vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    glm::vec2 sd = sizeDelta_;
    sd[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    set_sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    anchoredPosition_ = anchoredPosition();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Changed();
}

}  // namespace engine
