#pragma once
// A label that stands on the island (a world-space canvas) fades out as the camera comes close to
// it and is hidden while it is behind the camera, so a camera flying past a sign never fills the
// screen with it.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class CanvasGroup;
}

class WorldLabelFade : public engine::Component {
public:
    // Nearer than this, along the camera's view, the label is hidden; from `shownFrom` on it is whole.
    float hiddenWithin = 7.0f;
    float shownFrom = 12.0f;

    void LateUpdate() override;

    // The label's opacity at `depth` units in front of the camera (negative: behind it).
    static float AlphaAt(float depth, float hiddenWithin, float shownFrom);
    // Puts the fade on a label's root, with the group it drives.
    static WorldLabelFade* AddTo(engine::GameObject* labelRoot);

private:
    engine::Ref<engine::CanvasGroup> group_;
};
