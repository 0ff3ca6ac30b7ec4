#pragma once
// A filming aid of development builds: retargets one virtual camera from the keyboard. F1 follows
// the last boat, F2 the cat at `catIndex`, F3 a fixed centre while the component's own object glides
// to `outfocusPosition`. Nothing in the game refers to it; it acts only when placed in a scene.
#if VELMORA_DEVELOPMENT_BUILD

#include <glm/glm.hpp>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"

class cinemaController : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> vcamera;
    glm::vec3 outfocusPosition{0.0f};
    engine::Ref<engine::Transform> centerTarget;
    int catIndex = 0;

    void Update() override;

private:
    void Aim(engine::Transform* target);
};

#endif
