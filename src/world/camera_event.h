#pragma once
// The scripted camera sequences: a cat's invitation, boat visits, crafting in the atelier, a
// facility's major upgrade, a cat running away, the arrival on the second and third island and the
// opening move under the logo. Each is a routine that a starter hands to CameraController::EnterEvent;
// it moves the event camera, fades the screen through a full-screen colour overlay, hides and
// restores the HUD, and returns the world camera to normal or focus with ExitEvent. The visit and
// crafting sequences offer a skip on the HUD.
#include <functional>

#include <glm/glm.hpp>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"
#include "world/camera_controller.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

// The world picture's post effect: a colour laid over the whole picture (under the HUD) and the
// vignette switch the graphics quality drives.
struct ScreenEffectSettings {
    bool colorOverlay = false;
    engine::Color overlayColor{0, 0, 0, 0};
    bool vignette = false;
};

class CameraEvent : public engine::Component {
public:
    ScreenEffectSettings setting;
    engine::Ref<CameraController> cam;
    engine::Ref<engine::VirtualCamera> normalCam, focusCam, eventCam;
    glm::vec3 catHouseCamPosition{5, 5, -10}, catHouseCamRotation{5, 32, 0};
    glm::vec3 catVisitCamPosition{30, 0, -40}, catVisitCamRotation{0, -70, 0};
    std::function<void()> onInviteEnd;
    engine::Ref<engine::Animator> animator;
    glm::vec3 atelierCamPosition{1.17f, 4.73f, 22.19f}, atelierCamRotation{-1.3f, 50, 0};

    static constexpr engine::Color black{0, 0, 0, 1};
    static constexpr engine::Color clear{0, 0, 0, 0};

    void Init();

    engine::Routine InviteEventStart();
    engine::Routine InviteEventEnd();
    engine::Routine FirstVisitEvent(engine::Ref<engine::GameObject> targetCat);
    engine::Routine VisitEvent(engine::Ref<engine::GameObject> targetCat);
    engine::Routine DecoCraftEvent(float waitTime, std::function<void()> onEnd);
    engine::Routine FacilityMajorUpgrade(engine::Ref<engine::GameObject> target, float time);
    engine::Routine CatRunaway(engine::Ref<engine::GameObject> target, float time);
    engine::Routine EnterIsland02Event();
    engine::Routine EnterIsland03Event();
    engine::Routine LogoStart();

    engine::Routine Fade(engine::Color start, engine::Color end, float duration);
    engine::Routine FadeIn(float duration);
    engine::Routine FadeOut(float duration);
    void ResetFade();
    void SetEventCamBeforeLogoStart();
    void SkipCameraEvent(CameraController::CameraMode mode, engine::Transform* moveTo, bool showTopUIOnly,
                         std::function<void()> onEnd);

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Routine EnterIslandEvent(std::string state);
    // The event camera takes the focus camera's pose and framing and looks at `lookAt`; the
    // controller's own work waits (IsTweening) until HandBack.
    engine::VirtualCamera* TakeOverFromFocus(engine::Transform* lookAt);
    void HandBack(CameraController::CameraMode to);
    void PlaceEventCam(glm::vec3 position, glm::vec3 eulerDegrees);
    void FollowWithEventCam(engine::Transform* target);
    void SetSkip(std::function<void()> action);
    void ClearSkip();
    engine::Ref<engine::Image> overlay_;
};
