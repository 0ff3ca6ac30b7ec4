#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider.
#include "platform/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_minValue(float v);
    void set_maxValue(float v);
    void set_wholeNumbers(bool v);

    float value() const { return ClampValue(value_); }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float v);

    // A press moves the value to the pointer (unless it lies on the handle, which then keeps its
    // offset); a drag follows the pointer. Subclasses may call these (a release that re-applies
    // the press position, for example).
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

    void OnEnable() override;
    void UpdateVisuals();

protected:
    void UpdateDrag(PointerEventData& eventData, Camera* cam);
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reverseValue() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

private:
    float ClampValue(float v) const;
    void Set(float v, bool sendCallback);
    RectTransform* ClickRect() const;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    glm::vec2 offset_{0.0f};
};

}  // namespace engine
