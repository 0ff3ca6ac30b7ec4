#pragma once
// FacilityCollider: the building's tap target, on the facility's "TouchCollider" child (layer
// "Focus", priority 2, so decorations, meals, drops, hair balls and cats win over facilities). A
// tap focuses the camera on the facility and opens its window.
#include "platform/core/object.h"
#include "world/input_behaviour.h"

namespace engine {
class BoxCollider;
}

class Facility;

class FacilityCollider : public InputBehaviour {
public:
    static constexpr int Priority = 2;

    engine::Ref<Facility> facility;
    engine::Ref<engine::BoxCollider> boxCollider;

    void Awake() override;
    // The box collider is on exactly while the facility is built.
    void UpdateCollider();
    // The click action: ignored over the UI; the marina first waits for the clock.
    void OnClickWithTimeCheck();
    void OnClick();
};
