#pragma once
// A tap target in the island world: facilities, cats, decorations, the meal bowl, dropped boxes and
// hair balls derive from it. Among everything a press hits, the target with the lowest `priority`
// wins (decorations, meal, drops and hair balls 0, cats 1, facilities 2, anything else -1). The target
// decides whether the press became a click (see OnPointerUp).
#include <functional>

#include "platform/core/component.h"

namespace engine {
class PointerEventData;
}

class InputBehaviour : public engine::Component {
public:
    std::function<void()> onClick;
    int priority = -1;
    bool onPointerDownIsInputOverUI = false;

    virtual void OnPointerClick(engine::PointerEventData* eventData = nullptr);
    virtual void OnPointerDown(engine::PointerEventData* eventData = nullptr);
    // A click: released within the click time, moved at most the move threshold, on this same target,
    // and off the UI both at the press and now.
    virtual void OnPointerUp(engine::PointerEventData* eventData = nullptr);
};
