#pragma once
// Tweens of UI widgets, on the core's getter/setter tweens with the widget as the target (so a
// tween ends silently when its widget is destroyed and DOKill(widget) stops it).
#include <glm/glm.hpp>

#include "platform/core/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine {

// Colour (with alpha) of an image, a text or any graphic.
Tween DOColor(Graphic* graphic, Color to, float duration);
// Alpha of a graphic's colour.
Tween DOFade(Graphic* graphic, float to, float duration);
// Alpha of a canvas group.
Tween DOFade(CanvasGroup* group, float to, float duration);
// Anchored position of a UI rectangle.
Tween DOAnchorPos(RectTransform* rect, glm::vec2 to, float duration, bool snapping = false);
Tween DOAnchorPosX(RectTransform* rect, float to, float duration, bool snapping = false);
Tween DOAnchorPosY(RectTransform* rect, float to, float duration, bool snapping = false);
Tween DOSizeDelta(RectTransform* rect, glm::vec2 to, float duration, bool snapping = false);

}  // namespace engine
