#pragma once
// World taps: every frame the manager looks at the single touch (or the left mouse button), casts a
// ray from the main camera into the world when a press begins, picks the tap target with the lowest
// priority among everything hit on the tap layers, and tells it when the press begins and ends.
// Camera drags and pinches are the world camera's; it uses the UI tests here.
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/render/ray.h"

class InputBehaviour;

// The decoration edit mode as the island's input asks it: open, only "DecoFocus" objects can be
// pressed. The game installs the decoration editor's answer; the null object answers closed.
struct DecoEditMode {
    virtual ~DecoEditMode() = default;
    virtual bool IsOpen() = 0;
};
struct NullDecoEditMode final : DecoEditMode {
    bool IsOpen() override { return false; }
};
using DecoEditModePort = Port<DecoEditMode, NullDecoEditMode>;

class InputManager : public Singleton<InputManager> {
public:
    enum class InputStatus { None = -1, Down = 0, Drag = 1, Up = 2 };

    double timestamp = 0.0;  // scaled game time of the last press on a tap target
    static constexpr float clickThreshold = 0.2f;
    engine::Ref<InputBehaviour> selected;
    static constexpr float InputMoveThreshold = 7.0f;
    std::optional<bool> IsMoved;
    std::optional<glm::vec3> inputDownPosBuffer;
    bool isTouchMode = false;
    InputStatus status = InputStatus::None;
    engine::Ref<InputBehaviour> target;
    int focusLayerMask = 0;
    int interactableMask = 0;
    int decoFocusLayerMask = 0;
    int inputMask = 0;

    // (Whether the decoration edit mode is open, when only "DecoFocus" objects can be pressed, is
    // DecoEditModePort's answer; below.)
    // The island object the tutorial's finger points at (none when the finger is not on one): a
    // press that hits it goes to it even when a cat, a box or another facility is hit first, so a
    // cat walking past the pointed facility never takes the tap the finger asks for.
    static engine::Ref<engine::GameObject>& PointedTarget();

    static bool IsInputOverUI();
    static bool IsMouseOverUI();
    static bool IsFingerOverUI();
    static bool IsPointerOverUIObject();
    bool IsMobile() const;

    bool IsClick();
    bool IsClickTime() const;
    InputBehaviour* UpdateTarget(const engine::Ray& ray);
    void CheckInputPosMoved(glm::vec3 startPos, glm::vec3 endPos);
    void InputDown();
    void InputUp();

    void Start() override;
    void Update() override;

private:
    static bool IsPointed(const InputBehaviour* behaviour);
    void BuildMasks();
    void PressBegan(glm::vec2 position);
    void PressEnded(glm::vec2 position);
    bool masksBuilt_ = false;
};
