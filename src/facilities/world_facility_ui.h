#pragma once
// WorldFacilityUI: the one world-space label over the facility whose normal window is open: a
// progress bar and a seconds counter of the current earning interval, and short rising labels for
// each payout and for the bonus of a major level. It lives on the HUD's world canvas; the facility
// windows show and close it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class Facility;

class WorldFacilityUI : public engine::Component {
public:
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> timeText;
    // The template of a rising label (a canvas group with a text), hidden.
    engine::Ref<engine::GameObject> risingUI;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<Facility> facility;
    float originY = 0;

    // The label of the scene, or nothing.
    static WorldFacilityUI* Current();
    // Builds the label (hidden) under a parent (a world-space canvas is made when none is given).
    static WorldFacilityUI* Build(engine::Transform* parent = nullptr);

    void Start() override;
    void LateUpdate() override;
    void Show(Facility* shown);
    void Close();
    bool IsShown() const;
    void DisplayGoldEarnUI(double gold);
    // `percent` is the multiplier of the major level (1.5 shows "+50%").
    void DisplayGoldBonusUI(float percent, glm::vec3 position);
    engine::Routine RisingUI(engine::Ref<engine::GameObject> go, float upOffset);

    // The counter's text: the seconds of the current interval, one decimal.
    static std::string ElapsedText(float elapsed);
    static std::string BonusText(float percent);

private:
    // A copy of the template rising from `position` (the template's place when none).
    engine::GameObject* Rise(const glm::vec3* position);

    uint64_t earningSubscription_ = 0;
    engine::Ref<engine::Camera> camera_;
    // The rising labels under way; hiding the label stops their routines, so Close removes them.
    std::vector<engine::Ref<engine::GameObject>> rising_;
};
