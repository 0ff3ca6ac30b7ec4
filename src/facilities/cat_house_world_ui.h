#pragma once
// The cat house's sign in the world: how many cats live on the island, and the bounce it gives when
// a new resident moves in. The main scene sets it up once at start; the invite ceremony drives it.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class CatHouseWorldUI : public engine::Component {
public:
    engine::Ref<engine::Text> catNum;
    // The sign's rest scale, taken at set-up: every bounce comes back to it.
    glm::vec3 originalScale{1.0f};
    // The sign object that bounces (the parent of the label).
    engine::Ref<engine::Transform> parent;

    void Init();
    // "x{0}" with the residents, one less while the cat being invited is already counted.
    void UpdateCatNum(bool minusOne);
    // The count, then a bounce: x1.3, x0.8, back to rest (0.15 s, 0.15 s, 0.1 s, sine in-out).
    void InviteSignEvent();

    // The sign of the cat house under `building` at the label point `at` (the building's
    // "uiTransform" when it has one), as a small world-space canvas.
    static CatHouseWorldUI* Build(engine::Transform* building);
    // Sets up the sign of the scene's cat house (the main scene's start-up calls this once).
    static void InitInScene();
};
