#pragma once
// The transform of UI objects: a rectangle placed in its parent's rectangle by anchors and offsets.
//
// The anchors (fractions of the parent's rectangle) give a reference area; sizeDelta is the size
// added to it (so with stretched anchors it is the size beyond the parent's share, negative for an
// inset); anchoredPosition is the position of the pivot from the anchor reference point (the anchors
// interpolated by the pivot). The local position follows from these whenever the parent's rectangle
// changes; setting the local or world position directly moves anchoredPosition to match.
#include <array>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/rect.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    // For a rectangle without a rectangle parent this is its local position.
    glm::vec2 anchoredPosition() const { return parentRect() ? anchoredPosition_ : glm::vec2(localPosition()); }
    glm::vec3 anchoredPosition3D() const { return {anchoredPosition(), localPosition().z}; }
    void set_anchorMin(glm::vec2 v);
    void set_anchorMax(glm::vec2 v);
    void set_pivot(glm::vec2 v);
    void set_sizeDelta(glm::vec2 v);
    void set_anchoredPosition(glm::vec2 v);
    void set_anchoredPosition3D(glm::vec3 v);
    // Sets both anchors at once (one update instead of two).
    void SetAnchors(glm::vec2 min, glm::vec2 max);

    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
    void set_offsetMin(glm::vec2 v);
    void set_offsetMax(glm::vec2 v);

    // The rectangle in this object's own local space (pivot at the origin).
    Rect rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    std::array<glm::vec3, 4> GetLocalCorners() const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent as a RectTransform, or none.
    RectTransform* parentRect() const;

    // Brings the local position back in line with the anchored position (and the children too).
    void ForceUpdateRectTransforms() { Changed(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    friend class LayoutRebuilder;
    glm::vec2 ParentSize() const;
    glm::vec2 AnchorReference() const;
    // Re-derives the local position from the anchored one, then every descendant's.
    void Changed();
    // The size or the pivot changed: the own position, then the children's (those whose size follows
    // this one's, all the way down). The layout this rectangle takes part in is marked.
    void Resized();
    void ParentResized();
    // Only the anchored position changed: a layout group above places this rectangle again.
    void Moved();
    // Sets both (anchors kept), doing only the work that what changed needs.
    void SetSizeAndPosition(glm::vec2 sizeDelta, glm::vec2 anchoredPosition);
    void ApplyLocalPosition();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 anchoredPosition_{0.0f};
    bool syncing_ = false;
    // A copy being set up by Instantiate: its local pose is written before it has its parent, and
    // must not overwrite the anchored position it copied.
    bool cloning_ = false;
    // The parent as a rectangle, remembered for the raw parent it was computed from (hit tests and
    // layout ask for it very often). Reset whenever the parent changes.
    mutable const Transform* cachedParent_ = nullptr;
    mutable RectTransform* cachedParentRect_ = nullptr;
    mutable bool parentCached_ = false;
    // The parent the layout last saw, so that a rectangle taken away marks the one it left; and
    // whether this rectangle waits in the layout's list of changes.
    Ref<Transform> layoutParent_;
    bool layoutParentKnown_ = false;
    bool layoutMarked_ = false;
};

}  // namespace engine
