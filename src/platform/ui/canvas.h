#pragma once
// Canvases (the roots of UI trees), their scaler, canvas groups, masks and screen-space helpers.
//
// A root canvas in overlay mode is fitted to the screen so that its world space is screen pixels
// (bottom-left origin): its rectangle is the screen size divided by the scale factor, scaled back
// up by it. In camera mode it stands planeDistance in front of its camera, facing it, covering the
// camera's view; without a camera it behaves as an overlay. World-space canvases are placed by
// their owner. Overlay canvases draw over camera and world canvases; among overlays the higher
// sortingOrder draws on top (then the later created root).
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/ray.h"
#include "platform/render/rect.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    Canvas() = default;
    Canvas(const Canvas& other) = default;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    // A nested canvas with overrideSorting sorts by its own order; otherwise it draws with its root.
    bool overrideSorting = false;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    float referencePixelsPerUnit = 100.0f;

    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float v);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The sorting order this canvas draws with (its own when root or overriding, else its parent's).
    int effectiveSortingOrder() const;
    // The camera that turns screen points into this canvas's space: none for overlays.
    Camera* eventCamera() const;
    // The part of the screen the canvas covers, in pixels.
    Rect pixelRect() const;
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

    // Fits root canvases to the screen (with their scalers) and rebuilds the layouts marked since the
    // last update (LayoutRebuilder::RebuildDirty). Called by the event system before hit tests, by
    // canvases in LateUpdate and by tests after building UI.
    static void ForceUpdateCanvases();
    static std::vector<Canvas*> AllRootCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class CanvasScaler;
    void FitRoot();
    float scaleFactor_ = 1.0f;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // for ConstantPixelSize
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 matches the width, 1 the height, between: log-lerp
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    float referencePixelsPerUnit = 100.0f;

    // The scale factor for a screen of this size (and the screen's dpi).
    float ComputeScaleFactor(glm::vec2 screenSize) const;
    // Applies the scale to the canvas on this object.
    void Handle();
    void OnEnable() override;
    void OnDisable() override;
};

// Alpha, interactivity and ray cast blocking of a subtree.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void set_alpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the enabled groups above and on the object (up to a group that
    // ignores its parents).
    static float GroupAlpha(const Transform* t);
    static bool GroupsAllowInteraction(const Transform* t);
    static bool GroupsBlockRaycasts(const Transform* t);

private:
    float alpha_ = 1.0f;
};

// Clips its children to its rectangle: points outside it hit nothing below it.
class RectMask2D : public Component {};
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

class RectTransformUtility {
public:
    // Ray of a screen point into a canvas's space: straight into the screen for overlays (cam none).
    static Ray ScreenPointToRay(const Camera* cam, glm::vec2 screenPoint);
    static glm::vec2 WorldToScreenPoint(const Camera* cam, glm::vec3 world);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                   glm::vec3& world);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                   glm::vec2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam);
    // The screen-space bounds of a rectangle, through the camera of its canvas.
    static Rect ScreenRect(const RectTransform* rect);
    static Camera* EventCameraOf(const Transform* t);
};

}  // namespace engine
