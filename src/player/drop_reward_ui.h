#pragma once
// DropRewardUI: small gold gains made in the world (cat meals, petting, hair balls) show as a gold
// label that starts over the place where the gold was earned and flies along a curve to the HUD's
// gold counter in 2 s, speeding up as it goes; then it disappears.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/core/object.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

class DropRewardUI : public Singleton<DropRewardUI> {
public:
    static constexpr float FlightSeconds = 2.0f;

    engine::Ref<engine::RectTransform> screenSpaceSafeArea;
    engine::Ref<engine::Canvas> canvas;
    // The gold label's template (a text among its children).
    std::string goldRewardPrefab = "UI/DropGoldReward";
    // [0] and [1]: two alternative bend points; [2]: the HUD's gold counter.
    std::array<engine::Ref<engine::Transform>, 3> movePath;
    engine::Ref<engine::Camera> uiCam;

    void Start() override;
    // The label for `amount` gold earned at the world position `pos`; answers it (none without a
    // world camera or a template).
    engine::GameObject* DisplayDropReward(glm::vec3 pos, double amount);

    static void RegisterTemplates();
};
