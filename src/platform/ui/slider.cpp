/*
 * Turns presses and drags into a number between two limits and shows it by moving the anchors of
 * the fill and handle rectangles. Pointer positions go through UpdateDrag, which makes a 0 to 1
 * fraction along the axis, then through set_normalizedValue to Set, the one place that stores
 * value_. OnPointerDown leaves offset_ behind for the drags that follow it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace engine {

float Slider::ClampValue(float v) const {
    // Sorted because std::clamp needs its lower bound first, and the limits may be given in
    // reverse.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float c = std::clamp(v, lo, hi);
    if (wholeNumbers_) c = std::round(c);
    return c;
}

void Slider::set_minValue(float v) {
    minValue_ = v;
    // Brings the value into the new range, with a callback if that changes it. Set returns early
    // on an unchanged value, yet the fraction still moves (5 is 0.5 of 0..10 but 0.25 of 0..20),
    // hence the separate redraw.
    Set(value_, true);
    UpdateVisuals();
}
void Slider::set_maxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::set_wholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (std::abs(maxValue_ - minValue_) < 1e-9f) return 0.0f;
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) { set_value(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::Set(float input, bool sendCallback) {
    const float v = ClampValue(input);
    // Compared after clamping, so dragging on past an end sends no repeated callbacks.
    if (value_ == v) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 mn(0.0f), mx(1.0f);
        // The fill grows from the far end when reversed: 0.3 gives anchors 0.7 to 1.
        if (reverseValue()) mn[a] = 1.0f - n;
        else mx[a] = n;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 mn(0.0f), mx(1.0f);
        mn[a] = mx[a] = reverseValue() ? 1.0f - n : n;
        handle->SetAnchors(mn, mx);
    }
}

RectTransform* Slider::ClickRect() const {
    if (RectTransform* h = handleRect.get(); h && h->parentRect()) return h->parentRect();
    if (RectTransform* f = fillRect.get(); f && f->parentRect()) return f->parentRect();
    return dynamic_cast<RectTransform*>(transform());
}

void Slider::UpdateDrag(PointerEventData& eventData, Camera* cam) {
    RectTransform* clickRect = ClickRect();
    if (!clickRect) return;
    const Rect r = clickRect->rect();
    const int a = axis();
    if (r.size()[a] <= 0) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData.position, cam, local)) return;
    local -= r.position();
    // With the pointer 60 along a 200 long rectangle and an offset of 10, the fraction is 0.25.
    const float v = std::clamp((local - offset_)[a] / r.size()[a], 0.0f, 1.0f);
    set_normalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    offset_ = glm::vec2(0.0f);
    Camera* cam = eventData.pressEventCamera();
    RectTransform* handle = handleRect.get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, eventData.position, cam)) {
        glm::vec2 local;
        // A press on the handle leaves the value alone and keeps the distance from its centre, so
        // the next drag does not make it jump.
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position, cam, local))
            offset_ = local - handle->rect().center();
    } else {
        UpdateDrag(eventData, cam);
    }
}

void Slider::OnPointerUp(PointerEventData& eventData) { Selectable::OnPointerUp(eventData); }

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

}  // namespace engine
