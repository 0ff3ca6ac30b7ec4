#pragma once
// FloatingEditPopup: the on-screen handle with which the player puts one decoration on the island
// or changes a placed one. The handle's frame stands round the decoration on screen, with two rows
// of buttons above it: the cross, the box and OK, then three drag buttons: the middle one moves it
// over the ground, the left one raises it, the right one turns it; OK confirms, the cross cancels and the box
// stores it back. The spot is checked after every move and turn step (the decoration's footprint must lie
// wholly on a placement area, deco_area.h); over a refused spot OK turns grey and the decoration's
// "NotOnCollider" markers show.
//
// While the handle is open `IsOn()` is true: world taps are ignored and no cat takes a seat.
// Opened only by the edit-mode window, through PopupManager::OpenFloatingEditPopup.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "decorations/deco_area.h"
#include "foundation/data_rows.h"
#include "foundation/popup.h"
#include "platform/core/object.h"
#include "records/deco_data.h"

namespace engine {
class BaseEventData;
class BoxCollider;
class Camera;
class RectTransform;
}  // namespace engine

class EditModePopup;

class FloatingEditPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/FloatingEditPopup";
    // Footprint rays start this high above the island.
    static constexpr float RayOriginY = 150.0f;
    // A height drag over the whole screen raises by this much (before the row's limits).
    static constexpr float HeightPerScreen = 1920.0f * 0.01f;
    // A turn drag across the whole screen turns by this many degrees.
    static constexpr float DegreesPerScreen = 1080.0f * 0.6f;
    // The handle's frame is never smaller than this (canvas units), so the marker of a small
    // decoration stays clear of the buttons, which stand this far above the frame.
    static constexpr glm::vec2 MinFrameSize{120.0f, 80.0f};
    static constexpr float RowGap = 12.0f;

    engine::Ref<EditModePopup> _editModePopup;
    std::optional<DecoItem> _decoItem;
    std::shared_ptr<InstalledDecoData> _installedDecoData;
    engine::Ref<engine::Button> uninstallButton, moveXZButton, moveYButton, rotateButton, okButton;
    engine::Ref<engine::Image> okImage;
    engine::Ref<engine::GameObject> centerObj;
    engine::Ref<engine::RectTransform> centerObjRectTrans;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::RectTransform> baseObjTrans;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::GameObject> decoObject;
    std::vector<engine::Ref<engine::GameObject>> notOnColliders;
    int collisionLayerMask = -1;
    bool isButtonDown = false;
    float _baseY = 0;
    float _addY = 0;
    float _rotY = 0;
    glm::quat _initialRot{1, 0, 0, 0};
    DecoAreaGroups areaGroups;
    std::vector<engine::Ref<engine::BoxCollider>> colliders;
    // Latches the first-run tutorial waits for; they live for the whole run.
    static bool& isMoveXZButtonDown();
    static bool& isOkButtonDown();

    static bool IsOn() { return preventTouch(); }
    // The handle is open (recorded until it closes).
    static bool IsOpen();
    // Nothing while one is open; otherwise the handle for a stored copy (no record) or a placed one.
    static FloatingEditPopup* Open(EditModePopup* editModePopup, const DecoItem& decoItem,
                                   std::shared_ptr<InstalledDecoData> installedDecoData);
    bool IsInstallMode() const { return !_installedDecoData; }
    float AddY() const { return _baseY + _addY; }
    // Whether the OK button is on (the last check allowed the spot).
    bool IsOkEnabled() const { return okEnabled_; }

    void SetEditModePopup(EditModePopup* editModePopup, const DecoItem& decoItem,
                          std::shared_ptr<InstalledDecoData> installedDecoData);
    void Show();
    // Cancel: a placed decoration goes back where its record says, a new copy goes away.
    void Close() override;

    // Sets t's rotation to rotY degrees about the world's up axis applied after initialRot.
    static void SetObjectRot(engine::Transform* t, glm::quat initialRot, float rotY);
    // Keeps the decoration's x and z, puts it at height y and turns it by rotY.
    void SetObjectTrans(float y, float rotY);
    // The frame over the decoration: its pivot (and the marker) at the decoration's foot, its size
    // the decoration's outline on screen.
    void MoveUIToObjectPos();
    // One horizontal move step by a pointer delta in pixels.
    void MoveUIOnScreenview(glm::vec3 diff);
    void SetOKButtonEnable(bool enable);

    // ---- geometry (deco_area.cpp) ----
    engine::Ray GetRayFromUI() const;
    // Where the ray meets the floor plane y = 0; nothing for a level ray.
    static std::optional<glm::vec3> GetRayFloorIntersectionPoint(const engine::Ray& ray);
    bool RaycastFromTop(glm::vec3 pos, engine::RaycastHit& hit) const;
    // The footprint check: whether the decoration may stand at pos; baseY gets the area's height.
    void CheckCollisionToFloor(glm::vec3 pos, bool& installAble, float& baseY, bool drawGizmo = false) const;
    void CheckCanInstallOnMove(glm::vec3 diff);
    void RecalcYByCameraToObejctRay();
    void MoveObjectToInitPos(glm::vec3 addPos, const DecoItem& decoItem);
    void MoveCameraToObjectPos();
    void DisableColliders();

    // ---- drag handlers ----
    void OnMoveXZDown();
    void OnMoveXZDrag(glm::vec2 delta);
    void OnMoveXZUp();
    void OnMoveYDrag(glm::vec2 delta);
    void OnRotateDrag(glm::vec2 delta);
    void OnDragButtonDown() { isButtonDown = true; }
    void OnDragButtonUp();

    // ---- buttons ----
    void OnClick_InstallMode_OK();
    void OnClick_ModifyMode_OK();
    void OnClick_Uninstall();

    // ---- the first-run tutorial ----
    engine::Transform* GetMoveButton() const;
    engine::Transform* GetOKButton() const;
    void SetTutorialModeStep1();
    void SetTutorialModeAllDisable();
    void SetTutorialModeStep2();
    void EndTutorialMode();

    void Update() override;
    void OnDestroy() override;

protected:
    void OnCreated() override;

private:
    static bool& preventTouch();
    void WireButtons();
    static void SetEventTriggers(engine::Button* button, std::function<void()> onDown,
                                 std::function<void(glm::vec2)> onDrag, std::function<void()> onUp);
    void CreateObject(glm::vec3 addPos);
    void SelectObject();
    void TakeParts();
    // Sizes the frame to the decoration's outline on screen (its box colliders' corners), with the
    // pivot at the foot's screen point; false when the outline cannot be taken.
    bool FitFrameToObject(glm::vec2 footScreen);
    // The marker moved by a pointer delta in pixels, on the frame's plane.
    void MoveMarker(glm::vec3 diff);
    // The footprint verdict where the decoration stands now (after a turn or a release).
    void RecheckAtObject();
    bool LayerMissing() const;
    bool PoseIsFinite() const;
    void CloseSteps(bool afterAction);
    void SetButtonsInteractable(bool close, bool store, bool moveXZ, bool moveY, bool rotate, bool ok);
    bool okEnabled_ = true;
    bool closed_ = false;
    // Cancelling: a placed copy back where its record says, a new one removed.
    void PutBackOrRemoveObject();
};

// Registers "Popup/FloatingEditPopup".
void RegisterFloatingEditPopupTemplate();
