/*
 * Moves the rendering camera to follow whichever virtual camera is live. A hook in the camera-rig
 * phase runs ManualUpdate, which picks the live camera, starts a blend if the choice changed,
 * mixes the two poses and applies the result. The blend state and the last applied pose are kept
 * between frames, so a blend can be interrupted without a jump.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace engine {

float CameraBlendWeight(CameraBlendStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case CameraBlendStyle::Cut:
            return 1.0f;
        case CameraBlendStyle::Linear:
            return t;
        case CameraBlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case CameraBlendStyle::HardIn:
            return t * t * t;
        // Leaves the old view at once and settles slowly into the new one.
        case CameraBlendStyle::HardOut:
            return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    }
    return t;
}

void CameraBrain::OnEnable() {
    // A second enable must not register a second hook, which would advance blends twice a frame.
    if (hook_ >= 0) return;
    // The hook holds a Ref and tests it on each call instead of trusting a raw pointer.
    Ref<CameraBrain> self(this);
    hook_ = Engine::Current()->AddHook(FramePhase::CameraRig, [self] {
        if (CameraBrain* b = self.get(); b && b->isActiveAndEnabled()) {
            b->ManualUpdate(b->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
        }
    });
}

void CameraBrain::OnDisable() {
    if (hook_ >= 0 && Engine::Current()) Engine::Current()->RemoveHook(hook_);
    hook_ = -1;
}

VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::AllEnabled()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationSequence() > best->activationSequence())) {
            best = v;
        }
    }
    return best;
}

void CameraBrain::ManualUpdate(float dt) {
    Camera* cam = GetComponent<Camera>();
    const float aspect = cam ? cam->aspect() : 1.0f;
    VirtualCamera* live = PickLive();
    // With nothing live the camera keeps its last pose, and a running blend waits without
    // advancing.
    if (!live) return;

    if (live != active_.get()) {
        const CameraBlendDefinition blend = defaultBlend;
        // The first pose has nothing to blend from, so it cuts. Requiring a positive time also
        // protects the division by blend_.time below.
        if (hasPose_ && active_ && blend.style != CameraBlendStyle::Cut && blend.time > 0.0f) {
            // A blend that starts during another one starts from what is on screen now.
            from_ = blending_ ? Ref<VirtualCamera>() : active_;
            fromSnapshot_ = current_;
            blend_ = blend;
            blendElapsed_ = 0.0f;
            blending_ = true;
        } else {
            blending_ = false;
        }
        // Must come before the UpdatePose call below, which gives the first pose of the new
        // camera.
        live->SnapNextFrame();
        active_ = Ref<VirtualCamera>(live);
    }

    CameraPose pose = live->UpdatePose(dt, aspect);
    if (blending_) {
        blendElapsed_ += dt;
        // The old camera is updated each frame, so a moving one keeps moving while it fades. The
        // frozen snapshot serves when there is none to follow.
        CameraPose from = fromSnapshot_;
        if (VirtualCamera* old = from_.get()) from = old->UpdatePose(dt, aspect);
        // Time is added first, so the switching frame already shows some of the new view: 0.5 s
        // into a 2 s ease in and out gives a weight of about 0.16.
        const float w = CameraBlendWeight(blend_.style, blendElapsed_ / blend_.time);
        pose.position = glm::mix(from.position, pose.position, w);
        pose.rotation = glm::slerp(from.rotation, pose.rotation, w);
        pose.fieldOfView = from.fieldOfView + (pose.fieldOfView - from.fieldOfView) * w;
        // Cleared only after mixing; the weight is clamped to 1 by then, so the last blended frame
        // is already the new pose.
        if (blendElapsed_ >= blend_.time) blending_ = false;
    }
    Apply(pose);
}

void CameraBrain::Apply(const CameraPose& pose) {
    current_ = pose;
    hasPose_ = true;
    transform()->set_position(pose.position);
    transform()->set_rotation(pose.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = pose.fieldOfView;
}

}  // namespace engine
