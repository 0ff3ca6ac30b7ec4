#pragma once
// The costume fitting tool's camera: the scene's orthographic main camera, orbited about the cat with
// the left mouse button, panned with the right one and zoomed with the wheel; the thumbnail camera
// keeps the same zoom. Ten camera poses are kept as presets (position and rotation, not the zoom),
// stored in the authoring folder.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/data_rows.h"
#include "foundation/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Camera;
}
class ThumbnailCamera;

// The tool's ten camera presets (a pose is the admin console's CamTransformInfo) (indices 0 to 9, each empty until first saved).
class CostumeCamPresetData : public ScriptableSingleton<CostumeCamPresetData> {
public:
    static constexpr int Count = 10;
    std::array<std::optional<CamTransformInfo>, Count> camPresets;

    std::string ToJson() const;
    // Unreadable entries are logged and left empty.
    static std::shared_ptr<CostumeCamPresetData> FromJson(const std::string& text);
    // The presets the tool saved last (the authoring folder's file), else ten empty ones.
    static std::shared_ptr<CostumeCamPresetData> LoadStored();
};

namespace OVUtility {
// The main camera takes preset `camPresetIndex`; an empty one logs "no cam transform saved!!!".
void LoadCostumeCameraTransform(int camPresetIndex);
// Stores the main camera's world pose as preset `camPresetIndex`.
void SaveCostumeCameraTransform(int camPresetIndex);
// True when every component of a and b differs by at most `allowed`.
bool Equals(glm::vec3 a, glm::vec3 b, float allowed);
}  // namespace OVUtility

class CostumeCameraController : public engine::Component {
public:
    float rotateSpeed = 50.0f;  // degrees per screen width dragged
    float zoomSpeed = 0.5f;     // orthographic size per unit of the wheel axis
    engine::Ref<engine::Camera> cam;
    engine::Ref<ThumbnailCamera> thumbnailCam;
    bool isRotating = false, isPanning = false, isZooming = false;
    glm::vec3 targetPosition{0.0f};
    float zoomSizeMin = 0.1f, zoomSizeMax = 5.0f;
    float rotationXMin = -15.0f, rotationXMax = 70.0f;
    glm::vec3 RotateDirection{0.0f};
    glm::vec3 touchOrigin{0.0f};
    glm::vec3 touchStart{0.0f};
    glm::vec3 cameraPositonOrigin{0.0f};
    glm::quat cameraRotationOrigin{1, 0, 0, 0};

    void Awake() override;
    void Update() override;
    void TryRotate();
    void TryPan();
    void TryZoom();
    void InitTouchOrigin(glm::vec3 position);
    void RotateCamera(glm::vec3 newPosition);
    void PanCamera(glm::vec3 newPos);
    void ZoomCamera(float zoomDelta, float speed);
    // The pitch of a rotation in degrees, -180 to 180 (looking down is positive).
    static float PitchOf(glm::quat rotation);

private:
    glm::vec3 WorldPointUnder(glm::vec3 screenPoint) const;
};
#endif
