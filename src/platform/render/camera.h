#pragma once
// Camera: projection maths of the world and UI views.
//
// Conventions (shared with the UI event system): the world is left-handed, +X right, +Y up, +Z
// forward; a camera looks along its transform's +Z. Screen points are pixels with the origin at the
// bottom-left corner; viewport points run 0..1 over the camera's pixel rectangle. The z of a screen
// or viewport point is the distance in front of the camera along its forward axis.
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/ray.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace engine {

// What a camera fills its picture with before drawing: the sky gradient, a solid colour, only a
// fresh depth buffer (drawing over what is there), or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// What a camera is set to (kept apart so that a copied camera copies all of it).
struct CameraSettings {
    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float orthographicSize = 5.0f;  // half the vertical extent
    int cullingMask = -1;
    float depth = 0.0f;  // cameras draw from low to high depth
    Rect rect{0, 0, 1, 1};  // normalized viewport
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    std::shared_ptr<RenderTexture> targetTexture;
};

class Camera : public Component, public CameraSettings {
public:
    // Every camera joins its engine's list of cameras for its lifetime (main() and allCameras()
    // walk that list, not the scenes' objects).
    Camera();
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    // The first enabled camera, in creation order, on an active object tagged "MainCamera".
    static Camera* main();
    // The enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();

    // Pixel rectangle on the target (the screen, or targetTexture when set).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    glm::mat4 projectionMatrix() const;

    // Draws this camera now into its target texture (a window's backdrop capture, a thumbnail), in
    // the middle of a frame. Nothing happens while no renderer runs (logged once per engine).
    void Render();
    // Host side: the renderer that draws a camera on request; nothing to clear it.
    static void SetRenderHandler(std::function<void(Camera&)> handler);

    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    Ray ViewportPointToRay(glm::vec3 viewport) const;
    Ray ScreenPointToRay(glm::vec3 screen) const;

private:
    glm::vec2 TargetSize() const;
};

}  // namespace engine
