#pragma once
// Highlighter: the two pointers with which the tutorial, the mini tutorials and the guides show the
// player where to tap: a pulsing circle and a finger. Either is put on a fixed screen point, on an
// object of the overlay interface, on an object of the camera-drawn window layer, or on an object of
// the island, whose screen point it then follows as the camera moves. A new placement replaces the
// earlier one of the same pointer; stopping hides one or both.
//
// The pointers stand on a canvas of their own that sorts above the HUD's overlay (20) and both
// window layers (90 and 100), and they are never ray-cast targets: the canvas has no ray caster and
// the pictures take no touches, so a tap through the finger presses what it points at.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class Highlighter : public Singleton<Highlighter> {
public:
    // The pointers' canvas draws above every window layer.
    static constexpr int SortingOrder = 110;
    inline static const std::string FingerTemplatePath = "UI/TutorialFinger";
    inline static const std::string CircleTemplatePath = "UI/TutorialCircle";
    // The circle at the start of a pulse: solid yellow; at its end: clear.
    static constexpr glm::vec4 PulseStartColor{1.0f, 0.92f, 0.016f, 1.0f};
    static constexpr glm::vec4 PulseEndColor{1.0f, 1.0f, 0.0f, 0.0f};

    // The overlay canvas the pointers are made under, and the camera-drawn window layer whose
    // objects are converted through helpers made under it.
    engine::Ref<engine::GameObject> canvasOverlay;
    engine::Ref<engine::GameObject> canvasCamera;
    std::string fingerPrefab = FingerTemplatePath;
    std::string circlePrefab = CircleTemplatePath;
    engine::Ref<engine::GameObject> finger;
    engine::Ref<engine::GameObject> circle;
    float startScale = 2;
    float endScale = 4;
    engine::Sequence circleHighlightSeq;
    std::function<void()> onFingerUpdate;
    engine::Ref<engine::Camera> mainCam;

    // The pointers made on demand (again after a destruction) under the overlay, hidden at first.
    engine::GameObject* Finger();
    engine::GameObject* Circle();
    bool IsOn() const;
    bool IsOutOfScreenOverlay() const { return false; }
    bool IsOutOfCameraSpace() const { return false; }

    // ---- the circle: each placement starts a new pulse of `loops` loops (-1: for ever) ----
    void CircleWorldTransform(engine::Transform* target, int loops);
    void CircleScreenPointPosition(glm::vec3 screenPos, int loops);
    void CircleScreenPointTransform(engine::Transform* target, int loops);
    void CircleCameraCanvasTransform(engine::RectTransform* target, int loops);
    void CircleWorldPosition(glm::vec3 worldPos, int loops);

    // ---- the finger: `loops` is taken for symmetry with the circle and not used ----
    void FingerWorldTransform(engine::Transform* target, int loops);
    void FingerScreenPointPosition(glm::vec3 screenPos, int loops);
    void FingerScreenPointTransform(engine::Transform* target, int loops);
    void FingerCameraCanvasTransform(engine::RectTransform* target, int loops);

    // Makes the circle as large as `target` (a control on an overlay layer) so that its ring starts
    // around the control instead of across its label. A new placement takes the usual size again.
    void FitCircleAround(engine::RectTransform* target);

    // The window the player has on top: the last open window or panel, the tutorial's own messages
    // aside. None when the island and the HUD are on top.
    static engine::GameObject* TopWindow();
    // The open window a control belongs to; none for the HUD and the island.
    static engine::GameObject* WindowOf(engine::Transform* target);

    // Circle (and finger) on the first active part of the cat named `transformName`.
    void HighlightCat(engine::GameObject* cat, const std::string& transformName, bool showFinger);
    void StopAll();
    void StopCircle();
    void StopFinger();
    void ChangeCircleParent(engine::Transform* parent);
    void RevertCircleParent();

    void Start() override;
    void Update() override;

    // The pointers' canvas under `parent` with the highlighter on it; `cameraLayer` is the
    // camera-drawn window layer (none: the camera-canvas placements convert nothing).
    static Highlighter* Build(engine::Transform* parent, engine::GameObject* cameraLayer);
    static void RegisterTemplates();

protected:
    void OnCreated() override;

private:
    engine::Camera* Cam();
    glm::vec3 ScreenPointOf(glm::vec3 world);
    // A new pulse: `place` gives the circle's screen point; `follow` re-reads it on every update.
    void StartPulse(std::function<glm::vec3()> place, bool follow, bool drawLast, int loops,
                    std::function<void()> onEnd = {});
    void ShowFinger(std::function<void()> follow, glm::vec3 initial, bool hasInitial);
    engine::GameObject* MakePointer(engine::Ref<engine::GameObject>& slot, const std::string& path);
    // A pointer on an interface object shows as much as the object does: a HUD faded out (a camera
    // sequence hides it) takes the pointers on its buttons with it.
    static void FadeWithTarget(engine::GameObject* pointer, engine::Transform* target, bool onTop);
    // Where a pointer belongs: the window its target is on (or that was on top when it was put on
    // the island or a screen point), or the island and HUD. A pointer shows only while that is on
    // top, so a window opened over it, or its own window gone, takes it away.
    struct Host {
        engine::Ref<engine::GameObject> window;
        bool inWindow = false;
    };
    static Host HostOf(engine::Transform* uiTarget);
    static bool OnTop(const Host& host);
    engine::Ref<engine::Transform> circleFollowsUI_;
    engine::Ref<engine::Transform> fingerFollowsUI_;
    Host circleHost_;
    Host fingerHost_;
    // The pointer follows an interface object: once that is gone, so is the pointer.
    bool circleOnUI_ = false;
    bool fingerOnUI_ = false;
};
