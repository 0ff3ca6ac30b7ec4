#pragma once
// The brain on the rendering camera: once per frame after LateUpdate it takes the live virtual camera
// (the enabled one of highest priority; among equals the one enabled last), blends to it when it
// changed, and puts the rendering camera's transform and field of view on the result.
#include <string>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"

namespace engine {

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear };

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;
};

// The weight of the new camera after the fraction t (0..1) of a blend.
float CameraBlendWeight(CameraBlendStyle style, float t);

class CameraBrain : public Component {
public:
    CameraBlendDefinition defaultBlend;
    bool ignoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    bool IsBlending() const { return blending_; }
    // The pose given to the camera by the last resolution.
    CameraPose CurrentPose() const { return current_; }

    // Resolves now (the frame's camera-rig step calls it; tests may too).
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    VirtualCamera* PickLive() const;
    void Apply(const CameraPose& pose);

    int hook_ = -1;
    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> from_;
    CameraPose fromSnapshot_;
    CameraPose current_;
    bool hasPose_ = false;
    bool blending_ = false;
    CameraBlendDefinition blend_;
    float blendElapsed_ = 0.0f;
};

}  // namespace engine
