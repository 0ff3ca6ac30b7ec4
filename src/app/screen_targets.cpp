#include "screen_targets.h"

#include "object_path.h"

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace velmora_host {

namespace {

bool OnScreen(glm::vec2 p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

std::optional<glm::vec2> PointOf(const engine::GameObject& go) {
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(go.transform())) {
        const engine::Rect r = engine::RectTransformUtility::ScreenRect(rect);
        const glm::vec2 middle = r.center();
        if (OnScreen(middle)) return middle;
        return std::nullopt;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    // A world object is tapped on its collider's middle (a hair ball's root lies at its foot, where
    // a ray from far above only grazes it); without a collider on its root.
    const engine::Collider* collider = go.GetComponent<engine::Collider>();
    const glm::vec3 at =
        collider && collider->enabled() ? collider->bounds().center : go.transform()->position();
    const glm::vec3 p = camera->WorldToScreenPoint(at);
    if (p.z <= 0.0f || !OnScreen(glm::vec2(p))) return std::nullopt;
    return glm::vec2(p);
}

}  // namespace

std::optional<glm::vec2> ScreenPointOfObject(const std::string& name) {
    // Of several in view (two cats' heads, say) the player taps the one in front of them: the one
    // nearest the middle of the screen, where the camera brings what it looks at.
    const glm::vec2 middle(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.5f);
    std::optional<glm::vec2> nearest;
    for (engine::GameObject* go : engine::detail::AllGameObjects()) {
        if (!go->activeInHierarchy() || !MatchesObjectPath(*go, name)) continue;
        const std::optional<glm::vec2> point = PointOf(*go);
        if (point && (!nearest || glm::distance(*point, middle) < glm::distance(*nearest, middle)))
            nearest = point;
    }
    return nearest;
}

}  // namespace velmora_host
