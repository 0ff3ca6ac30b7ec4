#include "devtools/costume_tool/costume_camera_controller.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "devtools/costume_tool/costume_tool_files.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using namespace engine;

// ---- presets ---------------------------------------------------------------------------------

std::string CostumeCamPresetData::ToJson() const {
    nlohmann::ordered_json presets = nlohmann::ordered_json::array();
    for (const auto& entry : camPresets) {
        if (!entry) {
            presets.push_back(nullptr);
            continue;
        }
        presets.push_back({{"pos", {entry->pos.x, entry->pos.y, entry->pos.z}},
                           {"rot", {entry->rot.x, entry->rot.y, entry->rot.z, entry->rot.w}}});
    }
    nlohmann::ordered_json doc;
    doc["camPresets"] = presets;
    return doc.dump(1) + "\n";
}

std::shared_ptr<CostumeCamPresetData> CostumeCamPresetData::FromJson(const std::string& text) {
    auto data = std::make_shared<CostumeCamPresetData>();
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("camPresets") || !doc["camPresets"].is_array()) {
        Log::Error("CostumeCamPresetData: the stored presets do not read; starting with none");
        return data;
    }
    const auto& list = doc["camPresets"];
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(Count); ++i) {
        const auto& e = list[i];
        if (e.is_null()) continue;
        auto numbers = [](const nlohmann::json& v, size_t n) {
            if (!v.is_array() || v.size() != n) return false;
            for (const auto& x : v)
                if (!x.is_number() || !std::isfinite(x.get<double>())) return false;
            return true;
        };
        if (!e.is_object() || !e.contains("pos") || !e.contains("rot") || !numbers(e["pos"], 3) ||
            !numbers(e["rot"], 4)) {
            Log::Error("CostumeCamPresetData: preset " + std::to_string(i) + " does not read; it is left empty");
            continue;
        }
        CamTransformInfo info;
        info.pos = {e["pos"][0].get<float>(), e["pos"][1].get<float>(), e["pos"][2].get<float>()};
        info.rot = glm::quat(e["rot"][3].get<float>(), e["rot"][0].get<float>(), e["rot"][1].get<float>(),
                             e["rot"][2].get<float>());
        data->camPresets[i] = info;
    }
    return data;
}

std::shared_ptr<CostumeCamPresetData> CostumeCamPresetData::LoadStored() {
    if (auto text = costume_tool_files::Read(costume_tool_files::kCameraPresetsFile)) return FromJson(*text);
    return std::make_shared<CostumeCamPresetData>();
}

namespace OVUtility {

void LoadCostumeCameraTransform(int camPresetIndex) {
    if (camPresetIndex < 0 || camPresetIndex >= CostumeCamPresetData::Count) return;
    const auto& entry = CostumeCamPresetData::Instance()->camPresets[static_cast<size_t>(camPresetIndex)];
    if (!entry) {
        Log::Warning("no cam transform saved!!!");
        return;
    }
    Camera* main = Camera::main();
    if (!main) return;
    main->transform()->set_position(entry->pos);
    main->transform()->set_rotation(entry->rot);
}

void SaveCostumeCameraTransform(int camPresetIndex) {
    if (camPresetIndex < 0 || camPresetIndex >= CostumeCamPresetData::Count) return;
    Camera* main = Camera::main();
    if (!main) return;
    auto& entry = CostumeCamPresetData::Instance()->camPresets[static_cast<size_t>(camPresetIndex)];
    if (!entry) entry = CamTransformInfo{};
    entry->pos = main->transform()->position();
    entry->rot = main->transform()->rotation();
}

bool Equals(glm::vec3 a, glm::vec3 b, float allowed) {
    return std::fabs(a.x - b.x) <= allowed && std::fabs(a.y - b.y) <= allowed && std::fabs(a.z - b.z) <= allowed;
}

}  // namespace OVUtility

// ---- the controller --------------------------------------------------------------------------

namespace {

// Turns a node's pose about `point` by `degrees` around `axis` (world).
void RotateAround(Transform* node, glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    node->set_position(point + q * (node->position() - point));
    node->set_rotation(glm::normalize(q * node->rotation()));
}

}  // namespace

void CostumeCameraController::Awake() {
    if (!cam) cam = Ref<Camera>(GetComponent<Camera>());
    if (!cam) cam = Ref<Camera>(Camera::main());
}

void CostumeCameraController::Update() {
    TryRotate();
    TryPan();
    TryZoom();
}

void CostumeCameraController::TryRotate() {
    if (Input::GetMouseButtonDown(0))
        InitTouchOrigin(Input::mousePosition());
    else if (Input::GetMouseButton(0))
        RotateCamera(Input::mousePosition());
    else if (Input::GetMouseButtonUp(0))
        isRotating = false;
}

void CostumeCameraController::TryPan() {
    if (Input::GetMouseButtonDown(1))
        InitTouchOrigin(Input::mousePosition());
    else if (Input::GetMouseButton(1))
        PanCamera(Input::mousePosition());
    else if (Input::GetMouseButtonUp(1))
        isPanning = false;
}

void CostumeCameraController::TryZoom() { ZoomCamera(Input::GetAxis("Mouse ScrollWheel"), zoomSpeed); }

glm::vec3 CostumeCameraController::WorldPointUnder(glm::vec3 screenPoint) const {
    if (!cam) return glm::vec3(0.0f);
    // At the target's depth: for the orthographic camera every depth moves alike.
    const float depth =
        std::max(cam->nearClipPlane, glm::dot(targetPosition - cam->transform()->position(), cam->transform()->forward()));
    return cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, depth});
}

void CostumeCameraController::InitTouchOrigin(glm::vec3 position) {
    touchOrigin = position;
    touchStart = WorldPointUnder(position);
    cameraRotationOrigin = transform()->rotation();
    cameraPositonOrigin = transform()->position();
}

float CostumeCameraController::PitchOf(glm::quat rotation) {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
}

void CostumeCameraController::RotateCamera(glm::vec3 newPosition) {
    if (isPanning) return;
    isRotating = true;
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    const glm::vec3 moved = newPosition - touchOrigin;
    RotateDirection = {moved.x / w, moved.y / h, 0.0f};
    if (glm::length(RotateDirection) == 0.0f) return;
    // Always from the drag's start, never added up frame by frame.
    transform()->set_position(cameraPositonOrigin);
    transform()->set_rotation(cameraRotationOrigin);
    RotateAround(transform(), targetPosition, {0, 1, 0}, RotateDirection.x * rotateSpeed);
    const float startPitch = PitchOf(cameraRotationOrigin);
    const float aspect = cam ? cam->aspect() : w / h;
    float change = -(rotateSpeed * RotateDirection.y) / aspect;
    if (startPitch + change < rotationXMin) change = rotationXMin - startPitch;
    if (startPitch + change > rotationXMax) change = rotationXMax - startPitch;
    RotateAround(transform(), targetPosition, transform()->right(), change);
}

void CostumeCameraController::PanCamera(glm::vec3 newPos) {
    if (isRotating) return;
    isPanning = true;
    if (!cam) return;
    const glm::vec3 now = WorldPointUnder(newPos);
    cam->transform()->set_position(cam->transform()->position() + (touchStart - now));
}

void CostumeCameraController::ZoomCamera(float zoomDelta, float speed) {
    if (zoomDelta == 0.0f) {
        isZooming = false;
        return;
    }
    isZooming = true;
    if (!cam) return;
    const float size = std::clamp(cam->orthographicSize - zoomDelta * speed, zoomSizeMin, zoomSizeMax);
    cam->orthographicSize = size;
    if (thumbnailCam && thumbnailCam->cam) thumbnailCam->cam->orthographicSize = size;
}
#endif
