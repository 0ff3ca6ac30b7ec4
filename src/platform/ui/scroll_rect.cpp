/*
 * Moves the content by changing its anchored position, and measures both content and view in the
 * view's local space to decide how far it may go. Drag and wheel events compute a wanted position,
 * CalculateOffset tells how far that leaves a gap at an edge, and SetContentAnchoredPosition
 * applies the result. LateUpdate then handles glide, spring-back, speed tracking and change
 * events. The cached bounds must be refreshed with UpdateBounds before an offset or a normalized
 * position is computed from them.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

// Critically damped spring towards the target (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step has passed the target, from either side. Landing exactly on it and ending
    // with zero speed prevents oscillation.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = dt > 0 ? (output - originalTarget) / dt : 0.0f;
    }
    return output;
}

}  // namespace

// Can be null when no viewport is set and this object's transform is not a RectTransform;
// UpdateBounds then leaves the cached bounds as they were.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view) return;
    const Rect vr = view->rect();
    viewBounds_ = {vr.min(), vr.max()};
    if (!c) {
        contentBounds_ = {};
        return;
    }
    // The content's corners in the viewport's space.
    const glm::mat4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : c->GetLocalCorners()) {
        const glm::vec2 q(toView * glm::vec4(p, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    glm::vec2 size = hi - lo, center = (hi + lo) * 0.5f;
    // Content smaller than the view is treated as filling it, around its pivot.
    const glm::vec2 excess = viewBounds_.size() - size;
    const glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // Shifts the centre so that the padding grows away from the pivot. Example: a view
            // from -50 to 50 and content 40 high with pivot 1 at the top edge: the centre is 30
            // and the excess 60, so the centre becomes 30 - 60 * 0.5 = 0 and the padded bounds
            // match the view exactly. Short content therefore rests where its pivot puts it.
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that closes the gap left if the content moved by `delta`; zero means the
// move is within range. Example: view 0..100, content 0..300, delta 20: the content would start at
// 20, so the offset is -20. UpdateBounds pads content to at least the view's size, so a gap can
// open on only one side of an axis. The 0.001 margin ignores rounding noise.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    glm::vec2 mn = contentBounds_.min, mx = contentBounds_.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = viewBounds_.max.x - mx.x, minOffset = viewBounds_.min.x - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = viewBounds_.max.y - mx.y, minOffset = viewBounds_.min.y - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0.0f;
    // Grows ever more slowly and approaches the view size without reaching it. Pulling 50 past the
    // edge of a 100 view shows (1 - 1 / 1.275) * 100, about 21.6.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    // An axis that may not scroll keeps its present value, whatever the caller computed.
    if (!horizontal) position.x = c->anchoredPosition().x;
    if (!vertical) position.y = c->anchoredPosition().y;
    if (position != c->anchoredPosition()) {
        c->set_anchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    // Nothing is hidden here, so the ratio below would divide by zero or turn negative; the answer
    // snaps to one end.
    if (cs <= vs || std::abs(cs - vs) < 1e-4f) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || std::abs(cs - vs) < 1e-4f) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // Example: view minimum 0, content 300 in a view of 100, value 0.25: 200 is hidden, so the
    // content must start at -50. The value is not clamped, so one outside 0..1 places the content
    // past an edge.
    const float contentMin = viewBounds_.min[axis] - value * hidden;
    glm::vec3 local = c->localPosition();
    const float newLocal = local[axis] + contentMin - contentBounds_.min[axis];
    if (std::abs(local[axis] - newLocal) > 0.01f) {
        local[axis] = newLocal;
        c->set_localPosition(local);
        // Otherwise leftover speed would carry the content away from the position just set.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    UpdateBounds();
    // Stays zero if the screen point cannot be converted.
    pointerStartLocalCursor_ = glm::vec2(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    if (RectTransform* c = content.get()) contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // The speed is kept, so LateUpdate can carry on with the glide.
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    // OnDisable clears dragging_, so a drag cut short that way stays dead until the next
    // OnBeginDrag.
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(),
                                                                  localCursor))
        return;
    UpdateBounds();
    // Measured from the start of the drag rather than from the last event, so edge corrections do
    // not add up.
    glm::vec2 position = contentStartPosition_ + (localCursor - pointerStartLocalCursor_);
    const glm::vec2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Adding the offset brought the content back to the edge; this lets it out again by the
        // damped amount.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    glm::vec2 delta = eventData.scrollDelta;
    delta.y *= -1;  // wheel down scrolls the content up
    if (vertical && !horizontal) {
        // With a single scroll axis, the stronger wheel component drives it, so a sideways wheel
        // also moves a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    glm::vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f)) && dt > 0) {
        glm::vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // The target is the current position plus the correction, that is, the content's
                // edge lying on the view's edge.
                position[axis] = SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis], speed,
                                            elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second however it is divided into frames.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const glm::vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends in a share of the frame's speed: 20% at 0.02 s, all of it from 0.1 s. Holding the
        // pointer still before release thus bleeds the speed off. It must run before prevPosition_
        // is updated below.
        velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    if (!havePrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition() != prevPosition_) {
        // The first pass only records a baseline, so listeners hear about changes and not the
        // initial state.
        if (havePrev_) onValueChanged.Invoke(normalizedPosition());
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = c->anchoredPosition();
        havePrev_ = true;
    }
}

}  // namespace engine
