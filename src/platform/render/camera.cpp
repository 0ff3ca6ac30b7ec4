/*
 * Finds the cameras of the running engine and converts points between world, viewport and screen.
 * A world point passes through the view and projection matrices to viewport coordinates and then
 * over the pixel rectangle to pixels; the way back undoes these steps and also yields rays.
 * Matrices and rectangles are worked out anew on each call from the transform, the settings and
 * the target's size, so there is no cached value to refresh. Drawing is handed to a function that
 * the host sets.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/render/screen.h"

namespace engine {

namespace {

// Every camera of this engine, whatever its state; the searches below filter them. Cameras are
// few, so a list walked per call beats a search of every object in the scenes.
struct CameraRegistry {
    // These pointers own nothing: both constructors add the camera and the destructor erases it,
    // so no entry outlives its camera.
    std::vector<Camera*> cameras;
};
EngineStatic<CameraRegistry> cameraRegistry;

// The order a search of the scenes meets cameras in: by their object's creation, then their own.
bool CreatedBefore(const Camera* a, const Camera* b) {
    // Object ids decide first, camera ids only within one object: camera 9 on object 2 comes
    // before camera 5 on object 4. A camera without an object counts as object 0.
    const int ga = a->gameObject() ? a->gameObject()->GetInstanceID() : 0;
    const int gb = b->gameObject() ? b->gameObject()->GetInstanceID() : 0;
    return ga != gb ? ga < gb : a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace

Camera::Camera() {
    cameraRegistry->cameras.push_back(this);
}

Camera::Camera(const Camera& other) : Component(other), CameraSettings(other) {
    // The default constructor does not run for a copy, so a cloned camera has to join the list
    // here.
    cameraRegistry->cameras.push_back(this);
}

Camera::~Camera() {
    std::erase(cameraRegistry->cameras, this);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    // The list is in the order cameras were constructed, which differs from the wanted order when
    // an older object gets its camera late. Hence the comparison instead of stopping at the first
    // match.
    for (Camera* c : cameraRegistry->cameras)
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera") && (!first || CreatedBefore(c, first)))
            first = c;
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : cameraRegistry->cameras)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), CreatedBefore);
    return out;
}

namespace {
// One handler serves the whole program, whereas the warning flag below belongs to an engine.
std::function<void(Camera&)>& RenderHandler() {
    static std::function<void(Camera&)> handler;
    return handler;
}
struct RenderWarning {
    bool said = false;
};
EngineStatic<RenderWarning> renderWarning;
}  // namespace

void Camera::SetRenderHandler(std::function<void(Camera&)> handler) { RenderHandler() = std::move(handler); }

void Camera::Render() {
    if (auto& h = RenderHandler()) {
        h(*this);
        return;
    }
    if (!renderWarning->said) {
        renderWarning->said = true;
        Log::Warning("Camera.Render: no renderer is running; " + name() + " draws nothing");
    }
}

glm::vec2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height)};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Camera::pixelRect() const {
    // On an 800 x 600 target, a rect of {0.5, 0, 0.5, 1} gives the right half: {400, 0, 400, 600}.
    const glm::vec2 t = TargetSize();
    return Rect(rect.x * t.x, rect.y * t.y, rect.width * t.x, rect.height * t.y);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty rectangle gives 1, which keeps the projection free of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    // Scale is left out on purpose of the maths: view-space z then stays a true distance even
    // under a scaled parent.
    return glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                               nearClipPlane, farClipPlane);
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective w equals the distance in front of the camera, so it is 0 in the camera's own
    // plane; the tiny value avoids dividing by that. Behind the camera w is negative and x and y
    // come out mirrored, which callers can tell by the negative z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    const Rect r = pixelRect();
    // A side of length 0 maps to 0 instead of dividing by it.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 v) const {
    // From 0..1 to -1..1, with 0 at the centre of the view.
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    glm::vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    } else {
        // Half the view's height at distance 1. With a field of view of 60 degrees it is about
        // 0.577, so the top edge at distance 10 lies 5.77 up. At distance 0 every viewport point
        // falls on the camera's position.
        const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {nx * v.z * halfH * aspect(), ny * v.z * halfH, v.z};
    }
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(glm::vec3 v) const {
    // The z passed in is ignored, as the ray starts on the near plane. In perspective that plane
    // must lie in front of the camera, or the direction below has no length.
    const glm::vec3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform()->forward());
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(glm::vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
