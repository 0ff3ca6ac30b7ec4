#pragma once
// Something on the island that may stand between the camera and what it looks at (a tree, a
// building's roof): while
// the camera orbits a cat or a facility and the line from the camera to it passes through this
// object, the object is not drawn, so the cat's window shows the cat rather than a crown of leaves.
// It is drawn again as soon as the line is clear or the camera leaves the orbit.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/bounds.h"

namespace engine {
class Animator;
class Renderer;
}

class FocusOccluder : public engine::Component {
public:
    void LateUpdate() override;

    // True while the object stands hidden.
    bool IsHidden() const { return hidden_; }

    // Whether the line from `eye` to `target` passes through `box` (shrunk by `inset` on every side,
    // so a line that only grazes a corner keeps the object). The last `clearNearTarget` units before
    // the target do not count: what the target itself stands in is not in the way.
    static bool Blocks(glm::vec3 eye, glm::vec3 target, const engine::Bounds& box, float inset = 0.1f,
                       float clearNearTarget = 0.3f);

private:
    void Show(bool shown);
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    std::vector<engine::Ref<engine::Animator>> animators_;
    bool found_ = false;
    bool hidden_ = false;
};
