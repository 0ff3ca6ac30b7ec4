/*
 * Declares the scroll view's settings, its pointer handlers and the state that links them. A drag
 * stores its starting point in OnBeginDrag, OnDrag positions the content relative to it, and
 * LateUpdate derives the speed that goes on after release. Position setters act at once, while
 * listeners are told from LateUpdate.
 */
#pragma once
// A scroll view: content moved inside a viewport by dragging, with inertia and optional elasticity.
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // Unrestricted applies no limits. Elastic lets content pass an edge against growing resistance
    // and springs it back. Clamped stops it at the edge.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    // Without content, dragging, scrolling and the position setters have no effect.
    Ref<RectTransform> content;
    // The visible area; this object's rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Smoothing time of the spring-back in seconds; larger values return more slowly. Used only by
    // Elastic.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;
    // Change in anchored position per unit of wheel movement.
    float scrollSensitivity = 1.0f;
    UIEvent<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return velocity_; }
    void set_velocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }

    // 0..1 per axis: 0 shows the content's left or bottom end, 1 its right or top end.
    glm::vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void set_normalizedPosition(glm::vec2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
        glm::vec2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Bounds&) const = default;
    };
    RectTransform* viewRect() const;
    void UpdateBounds() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPosition(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    // The pointer in the view's local space and the content's anchored position, both taken when
    // the drag begins.
    glm::vec2 pointerStartLocalCursor_{0.0f};
    glm::vec2 contentStartPosition_{0.0f};
    // Mutable because the const position getters recompute them before reading.
    mutable Bounds contentBounds_, viewBounds_;
    // The state at the last notification, compared in LateUpdate to detect changes from any cause,
    // including a resized view.
    Bounds prevContentBounds_, prevViewBounds_;
    glm::vec2 prevPosition_{0.0f};
    bool havePrev_ = false;
};

}  // namespace engine
