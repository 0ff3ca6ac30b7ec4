/*
 * Sets a label's opacity each frame from its distance along the camera's view. AddTo attaches the
 * component and its CanvasGroup; LateUpdate measures the depth and AlphaAt turns it into an alpha.
 */
#include "world/world_label_fade.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace engine;

float WorldLabelFade::AlphaAt(float depth, float hidden, float shown) {
    if (depth <= hidden) return 0.0f;
    // An empty or reversed band becomes a hard switch, which also keeps the division below from a
    // zero width.
    if (shown <= hidden || depth >= shown) return 1.0f;
    const float t = (depth - hidden) / (shown - hidden);
    // Smoothstep: for a band of 7 to 12, depth 8 gives t = 0.2 and alpha 0.104.
    return t * t * (3.0f - 2.0f * t);
}

WorldLabelFade* WorldLabelFade::AddTo(GameObject* labelRoot) {
    if (!labelRoot) return nullptr;
    // An existing group keeps its own input settings.
    auto* group = labelRoot->GetComponent<CanvasGroup>();
    if (!group) {
        group = labelRoot->AddComponent<CanvasGroup>();
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    auto* fade = labelRoot->AddComponent<WorldLabelFade>();
    fade->group_ = Ref<CanvasGroup>(group);
    return fade;
}

void WorldLabelFade::LateUpdate() {
    // Covers a fade added without AddTo.
    if (!group_) group_ = Ref<CanvasGroup>(GetComponent<CanvasGroup>());
    Camera* cam = Camera::main();
    if (!group_ || !cam) return;
    Transform* eye = cam->transform();
    const float depth = glm::dot(transform()->position() - eye->position(), eye->forward());
    group_->set_alpha(AlphaAt(depth, hiddenWithin, shownFrom));
}
