/*
 * Runs one decoration edit from opening to confirm, store or cancel. SetEditModePopup must come
 * before Show, because a null or filled record decides whether Show instantiates a new copy or
 * takes up a placed one, and which button handlers get wired. Drags change _baseY, _addY and
 * _rotY, from which SetObjectTrans poses the object; while no button is held, Update makes the
 * frame follow it. Confirming hands those numbers to the edit-mode window, and each way out ends
 * in CloseSteps or OnDestroy, which clear the static flags that Show raised.
 */
#include "decorations/floating_edit_popup.h"

#include <algorithm>
#include <cmath>

#include "decorations/deco_ports.h"
#include "decorations/edit_mode_popup.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/action_deco_item.h"
#include "world/environment_manager.h"

using namespace engine;

namespace {

// Used after a confirm or a store, but not after a cancel.
constexpr int kTouchBlockFrames = 10;
// Each further copy in a run of installs starts with this offset; the first one gets a zero
// offset.
const glm::vec3 kRepeatOffset{0, 0, -5};

// One NaN or infinite component is enough to fail the whole vector.
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// One flag for the class, not one per window. It is returned by reference so the same function
// serves to read and to write it.
bool& FloatingEditPopup::preventTouch() {
    static EngineStatic<bool> value;
    return *value;
}
// Set when a press on the ground-move button ends, not when it begins.
bool& FloatingEditPopup::isMoveXZButtonDown() {
    static EngineStatic<bool> value;
    return *value;
}
// Set by OK for a new copy, before the pose is checked, so even a press that saves nothing counts.
// OK for a placed decoration leaves it alone.
bool& FloatingEditPopup::isOkButtonDown() {
    static EngineStatic<bool> value;
    return *value;
}

void FloatingEditPopup::OnCreated() {
    Popup::OnCreated();
}

void FloatingEditPopup::OnDestroy() {
    // A window destroyed without closing (dismissed with every other window, or a scene change)
    // must not leave the world's taps held, nor a copy that was never placed standing on the island,
    // nor a placed copy where the handle had dragged it.
    if (closed_) return;
    // This must run while decoObject is still held, since it needs the object to restore or
    // destroy it. Unlike CloseSteps, this path does not call back into the edit-mode window.
    PutBackOrRemoveObject();
    if (preventTouch()) {
        preventTouch() = false;
        ActionDecoItem::seatsHeld() = false;
        DisableColliders();
        DecoCatsPort::Get().ShowCatEmoticon(true);
    }
}

// The row is copied into the popup, so the caller's DecoItem need not outlive this call. The
// record is shared instead, and its values stay the place to return to on a cancel.
void FloatingEditPopup::SetEditModePopup(EditModePopup* editModePopup, const DecoItem& decoItem,
                                         std::shared_ptr<InstalledDecoData> installedDecoData) {
    _editModePopup = Ref<EditModePopup>(editModePopup);
    _decoItem = decoItem;
    _installedDecoData = std::move(installedDecoData);
    areaGroups.Find();
    areaGroups.ApplyFor(decoItem.type);
    DecoCatsPort::Get().ShowCatEmoticon(false);
}

void FloatingEditPopup::Show() {
    collisionLayerMask = DecoArea::LayerMaskOf();
    if (centerObj && !centerObjRectTrans)
        centerObjRectTrans = Ref<RectTransform>(dynamic_cast<RectTransform*>(centerObj->transform()));
    if (!uiCamera) uiCamera = Ref<Camera>(RectTransformUtility::EventCameraOf(transform()));
    _mainCamera = Ref<Camera>(Camera::main());
    preventTouch() = true;
    ActionDecoItem::seatsHeld() = true;
    // Needs the record to be set already, because the OK handler depends on it.
    WireButtons();
    // The canvas places the handle before the first ray goes through it.
    Canvas::ForceUpdateCanvases();
    // With a record, the object already stands on the island and is only taken up; without one, a
    // fresh copy is made with no offset.
    if (_installedDecoData)
        SelectObject();
    else
        CreateObject({0, 0, 0});
    Popup::Show();
}

// Old click listeners and triggers are cleared first, so wiring the same button again does not run
// a handler twice. An existing EventTrigger is reused, and one is added only when the button has
// none.
void FloatingEditPopup::SetEventTriggers(Button* button, std::function<void()> onDown,
                                         std::function<void(glm::vec2)> onDrag, std::function<void()> onUp) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    auto* trigger = button->GetComponent<EventTrigger>();
    if (!trigger) trigger = button->gameObject()->AddComponent<EventTrigger>();
    trigger->triggers.clear();
    using Type = EventTrigger::EventTriggerType;
    trigger->Add(Type::PointerDown).AddListener([onDown](BaseEventData&) { onDown(); });
    trigger->Add(Type::Drag).AddListener([onDrag](BaseEventData& data) {
        if (auto* pointer = dynamic_cast<PointerEventData*>(&data)) onDrag(pointer->delta);
    });
    // A drag can finish with both EndDrag and PointerUp, while a press without movement has no
    // EndDrag. Listening to both covers each case, so onUp must tolerate being run twice for one
    // gesture.
    trigger->Add(Type::EndDrag).AddListener([onUp](BaseEventData&) { onUp(); });
    trigger->Add(Type::PointerUp).AddListener([onUp](BaseEventData&) { onUp(); });
}

void FloatingEditPopup::WireButtons() {
    // The callbacks hold a Ref and test it before calling, so an event that comes when the Ref is
    // empty does nothing.
    Ref<FloatingEditPopup> self(this);
    auto run = [self](void (FloatingEditPopup::*action)()) {
        return [self, action] {
            if (self) (self.get()->*action)();
        };
    };
    if (uninstallButton) uninstallButton->onClick.RemoveAllListeners();
    if (okButton) okButton->onClick.RemoveAllListeners();
    if (_installedDecoData) {
        if (uninstallButton) uninstallButton->onClick.AddListener(run(&FloatingEditPopup::OnClick_Uninstall));
        if (okButton) okButton->onClick.AddListener(run(&FloatingEditPopup::OnClick_ModifyMode_OK));
    } else {
        // A new copy has no record to take back into storage, so the store button is hidden.
        if (uninstallButton) uninstallButton->gameObject()->SetActive(false);
        if (okButton) okButton->onClick.AddListener(run(&FloatingEditPopup::OnClick_InstallMode_OK));
    }
    if (okButton) okImage = Ref<Image>(okButton->GetComponent<Image>());
    auto drag = [self](void (FloatingEditPopup::*handler)(glm::vec2)) {
        return [self, handler](glm::vec2 delta) {
            if (self) (self.get()->*handler)(delta);
        };
    };
    // The ground button has its own release handler because that one also sets the tutorial latch;
    // the other two share OnDragButtonUp.
    SetEventTriggers(moveXZButton.get(), run(&FloatingEditPopup::OnDragButtonDown),
                     drag(&FloatingEditPopup::OnMoveXZDrag), run(&FloatingEditPopup::OnMoveXZUp));
    SetEventTriggers(moveYButton.get(), run(&FloatingEditPopup::OnDragButtonDown),
                     drag(&FloatingEditPopup::OnMoveYDrag), run(&FloatingEditPopup::OnDragButtonUp));
    SetEventTriggers(rotateButton.get(), run(&FloatingEditPopup::OnDragButtonDown),
                     drag(&FloatingEditPopup::OnRotateDrag), run(&FloatingEditPopup::OnDragButtonUp));
    // Seats cannot be raised.
    if (moveYButton && _decoItem && _decoItem->type == DecoItemType::action)
        moveYButton->gameObject()->SetActive(false);
}

// ---- the decoration object ------------------------------------------------------------------------

void FloatingEditPopup::TakeParts() {
    // Both lists are rebuilt from scratch, so with no object they end up empty and never keep
    // parts of the previous copy.
    colliders.clear();
    notOnColliders.clear();
    if (!decoObject) return;
    for (BoxCollider* box : decoObject->GetComponentsInChildren<BoxCollider>(true))
        colliders.emplace_back(box);
    for (GameObject* marker : EnvironmentManager::FindObjectByName(decoObject.get(), "NotOnCollider")) {
        notOnColliders.emplace_back(marker);
        // Markers start hidden; SetOKButtonEnable shows them once a spot is refused.
        marker->SetActive(false);
    }
}

void FloatingEditPopup::CreateObject(glm::vec3 addPos) {
    if (!_decoItem) return;
    Prefab prefab = Resources::Load(_decoItem->PrefabPath());
    GameObject* parent = GameObject::Find("Deco");
    // A missing "Deco" parent is tolerated: the copy is then created without one. A missing prefab
    // or a failed instantiation is logged and leaves the popup open without a new object.
    GameObject* go = prefab ? Instantiate(prefab, parent ? parent->transform() : nullptr) : nullptr;
    if (!go) {
        Log::Error("FloatingEditPopup: no object for deco " + _decoItem->name + " at " +
                   _decoItem->PrefabPath());
        return;
    }
    go->transform()->set_localPosition({0, 0, 0});
    decoObject = Ref<GameObject>(go);
    // The prefab's own rotation is kept apart from the player's turn, which is stored as plain
    // degrees in _rotY. The zeroes below matter for repeat installs, where the last copy's height
    // and turn would otherwise carry over.
    _initialRot = go->transform()->rotation();
    _baseY = _addY = _rotY = 0;
    TakeParts();
    // Brings the physics world up to date with the new object before it is placed.
    Physics::SyncTransforms();
    MoveObjectToInitPos(addPos, *_decoItem);
}

void FloatingEditPopup::SelectObject() {
    decoObject = _installedDecoData->obj;
    if (_decoItem && _decoItem->type == DecoItemType::action && decoObject) {
        // A seat is told that it is being edited; without the component the error is logged and
        // the edit goes on.
        if (auto* seat = decoObject->GetComponentInChildren<ActionDecoItem>(true)) {
            seat->StartDecoModify();
        } else {
            const std::string line(50, '=');
            Log::Error(line);
            Log::Error("Action deco doesn't have ActionDecoItem component!! " + _decoItem->name);
            Log::Error(line);
        }
    }
    _rotY = _installedDecoData->rotY;
    _baseY = _installedDecoData->y;
    _addY = _installedDecoData->addY;
    // Takes the recorded turn back out of the current rotation, so _rotY must be read first. With
    // a record of 90 degrees, this applies -90 about the up axis; SetObjectRot with 90 then gives
    // exactly the rotation the object has now.
    if (decoObject)
        _initialRot =
            glm::angleAxis(glm::radians(-_rotY), glm::vec3(0, 1, 0)) * decoObject->transform()->rotation();
    TakeParts();
    MoveCameraToObjectPos();
}

void FloatingEditPopup::SetObjectRot(Transform* t, glm::quat initialRot, float rotY) {
    EnvironmentManager::SetObjectRot(t, initialRot, rotY);
}

// Height and turn are absolute, not added to the present pose, so calling this repeatedly with the
// same values changes nothing.
void FloatingEditPopup::SetObjectTrans(float y, float rotY) {
    if (!decoObject) return;
    Transform* t = decoObject->transform();
    const glm::vec3 p = t->position();
    t->set_position({p.x, y, p.z});
    SetObjectRot(t, _initialRot, rotY);
}

// ---- the handle ------------------------------------------------------------------------------------

void FloatingEditPopup::Update() {
    // During a press the drag handlers are in charge. Following the object then would pull the
    // marker back to its foot while the player is dragging it.
    if (!isButtonDown) MoveUIToObjectPos();
}

void FloatingEditPopup::MoveUIToObjectPos() {
    if (LayerMissing()) return;
    if (!decoObject || !_mainCamera || !baseObjTrans) return;
    const glm::vec3 screen = _mainCamera->WorldToScreenPoint(decoObject->transform()->position());
    // Behind the camera there is nothing to follow.
    if (screen.z <= 0) return;
    auto* plane = dynamic_cast<RectTransform*>(baseObjTrans->parent());
    glm::vec3 world;
    if (!plane || !RectTransformUtility::ScreenPointToWorldPointInRectangle(plane, glm::vec2(screen),
                                                                            uiCamera.get(), world))
        return;
    // Size and pivot are set before the position, because the position places the pivot, which has
    // to land on the foot. If fitting fails, the frame keeps its former size but still moves.
    FitFrameToObject(glm::vec2(screen));
    baseObjTrans->set_position(world);
    // The marker comes back to the frame's pivot, the decoration's foot.
    if (centerObjRectTrans) {
        centerObjRectTrans->set_anchorMin(baseObjTrans->pivot());
        centerObjRectTrans->set_anchorMax(baseObjTrans->pivot());
        centerObjRectTrans->set_anchoredPosition({0, 0});
    }
}

bool FloatingEditPopup::FitFrameToObject(glm::vec2 footScreen) {
    auto* plane = dynamic_cast<RectTransform*>(baseObjTrans->parent());
    if (!plane) return false;
    // Starting from the foot keeps it inside the outline, and gives a valid single point when
    // there are no boxes.
    glm::vec2 lo = footScreen, hi = footScreen;
    for (const Ref<BoxCollider>& box : colliders) {
        if (!box) continue;
        const Bounds b = box->bounds();
        // The three bits of i pick the low or high side on each axis: i = 5 takes max x, min y and
        // max z. A world box can look skewed on screen, so all eight corners are projected.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                   i & 4 ? b.max().z : b.min().z};
            const glm::vec3 p = _mainCamera->WorldToScreenPoint(corner);
            // A corner behind the camera has no usable screen point and would distort the outline.
            if (p.z <= 0) continue;
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
    }
    glm::vec2 a, b, foot;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(plane, lo, uiCamera.get(), a) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(plane, hi, uiCamera.get(), b) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(plane, footScreen, uiCamera.get(), foot))
        return false;
    glm::vec2 min = glm::min(a, b), max = glm::max(a, b);
    // A small outline grows evenly round its middle up to the least size.
    const glm::vec2 grow = glm::max(MinFrameSize - (max - min), glm::vec2(0)) * 0.5f;
    min -= grow;
    max += grow;
    const glm::vec2 size = max - min;
    baseObjTrans->set_sizeDelta(size);
    // The foot as a fraction of the frame: 50 right and 10 up from the low corner of a 200 by 100
    // frame gives (0.25, 0.1). The least size above keeps the divisor from being zero.
    baseObjTrans->set_pivot(glm::clamp((foot - min) / size, glm::vec2(0), glm::vec2(1)));
    return true;
}

void FloatingEditPopup::MoveUIOnScreenview(glm::vec3 diff) {
    if (LayerMissing()) return;
    if (!decoObject) return;
    SetObjectTrans(0, _rotY);
    MoveMarker(diff);
    const Ray ray = GetRayFromUI();
    RaycastHit hit;
    std::optional<glm::vec3> point;
    // A placement area within reach wins; otherwise the ray is met with the floor plane, so the
    // decoration can still follow the drag over a place where it may not stand.
    if (Physics::Raycast(ray, hit, DecoArea::Reach, collisionLayerMask))
        point = hit.point;
    else
        point = GetRayFloorIntersectionPoint(ray);
    if (!point) {
        // A level ray meets neither area nor floor: the decoration stays and the spot is refused.
        SetOKButtonEnable(false);
        SetObjectTrans(_baseY + _addY, _rotY);
        return;
    }
    // The decoration goes to the new point first, so its boxes are tested where it will stand.
    decoObject->transform()->set_position({point->x, 0, point->z});
    Physics::SyncTransforms();
    // The spot counts as refused unless the check says otherwise. The same call writes the area's
    // height into _baseY, which is why the final height is set only afterwards.
    bool installAble = false;
    CheckCollisionToFloor(*point, installAble, _baseY);
    SetOKButtonEnable(installAble);
    RecalcYByCameraToObejctRay();
    SetObjectTrans(_baseY + _addY, _rotY);
}

// Keeps the verdict, the OK button and the markers in step: the markers show exactly when OK is
// off. Each part may be absent.
void FloatingEditPopup::SetOKButtonEnable(bool enable) {
    okEnabled_ = enable;
    if (okImage) okImage->set_color(enable ? glm::vec4(1) : glm::vec4(0.55f, 0.55f, 0.55f, 1));
    if (okButton) okButton->set_enabled(enable);
    for (const auto& marker : notOnColliders)
        if (marker) marker->SetActive(!enable);
}

// ---- drags -----------------------------------------------------------------------------------------

void FloatingEditPopup::OnMoveXZDown() {
    OnDragButtonDown();
}

void FloatingEditPopup::OnMoveXZDrag(glm::vec2 delta) {
    // A ground move drops any height the player had added, and the base height is found anew at
    // the new spot.
    _baseY = 0;
    _addY = 0;
    MoveUIOnScreenview({delta.x, delta.y, 0});
}

void FloatingEditPopup::OnMoveXZUp() {
    OnDragButtonUp();
    isMoveXZButtonDown() = true;
}

// Clearing the flag lets Update follow the object again. A second call for the same gesture only
// repeats the check.
void FloatingEditPopup::OnDragButtonUp() {
    isButtonDown = false;
    RecheckAtObject();
}

void FloatingEditPopup::OnMoveYDrag(glm::vec2 delta) {
    if (!_decoItem) return;
    const float h = static_cast<float>(std::max(1, Screen::height()));
    // The drag is scaled by screen height, so it feels alike at any resolution: 54 pixels on a
    // 1080-pixel screen add 54 / 1080 * 19.2 = 0.96. std::clamp needs its low bound not above its
    // high one, so a row whose maxY is below minY is held at minY.
    _addY = std::clamp(_addY + delta.y / h * HeightPerScreen, _decoItem->minY,
                       std::max(_decoItem->minY, _decoItem->maxY));
    SetObjectTrans(_baseY + _addY, _rotY);
    MoveUIToObjectPos();
}

void FloatingEditPopup::OnRotateDrag(glm::vec2 delta) {
    const float w = static_cast<float>(std::max(1, Screen::width()));
    // A drag of 192 pixels on a 1920-pixel screen turns by 0.1 * 648 = 64.8 degrees. The sum is
    // not wrapped, so _rotY can pass 360 or go below zero, and it is handed on for saving like
    // that.
    _rotY += delta.x / w * DegreesPerScreen;
    SetObjectTrans(_baseY + _addY, _rotY);
    MoveUIToObjectPos();
    // A turned box covers other cells.
    RecheckAtObject();
}

// ---- confirm, store, cancel -------------------------------------------------------------------------

bool FloatingEditPopup::PoseIsFinite() const {
    if (!decoObject) return false;
    return Finite(decoObject->transform()->position()) && std::isfinite(_baseY) && std::isfinite(_addY) &&
           std::isfinite(_rotY);
}

void FloatingEditPopup::OnClick_InstallMode_OK() {
    isOkButtonDown() = true;
    if (!_decoItem || !decoObject) return;
    if (!PoseIsFinite()) {
        Log::Error("FloatingEditPopup: the decoration " + _decoItem->name +
                   " is not at a real place; not saved");
        SetOKButtonEnable(false);
        return;
    }
    // A local copy of the row serves for the callback and for the stock count after it.
    const DecoItem row = *_decoItem;
    const bool placed = _editModePopup && _editModePopup->OnOkFloatingEditPopup(
                                              true, row, decoObject.get(), _baseY, _addY, _rotY, nullptr);
    for (const auto& marker : notOnColliders)
        if (marker) marker->SetActive(false);
    // Without an edit-mode window, or when it turns the placement down, the copy is destroyed and
    // the handle closes.
    if (!placed) {
        Destroy(decoObject.get());
        CloseSteps(true);
        return;
    }
    // Counted after the placement was handled. One name may lie in several stacks, so they are
    // summed: stacks of 2 and 1 give 3. With no save data the count stays zero and the handle
    // closes.
    int stored = 0;
    if (const SaveData* data = PlayData::Data())
        for (const auto& stack : data->decoData.inventoryDecos)
            if (stack && stack->name == row.name) stored += stack->count;
    EditModePopup* window =
        PopupManager::HasInstance() ? PopupManager::Instance()->CurrentEditModePopup.get() : nullptr;
    if (stored > 0 && (!window || window->IsIconInstallable(row))) {
        if (_editModePopup) _editModePopup->RepeatInstall();
        // The placed copy is let go before the next is made. If creating the next one fails, a
        // later cancel then finds no object and cannot destroy the one just placed.
        decoObject = {};
        CreateObject(kRepeatOffset);
        TouchBlock::PreventTouchUntil(kTouchBlockFrames);
        return;
    }
    decoObject = {};
    CloseSteps(true);
}

void FloatingEditPopup::OnClick_ModifyMode_OK() {
    if (!_decoItem || !decoObject) return;
    if (!PoseIsFinite()) {
        Log::Error("FloatingEditPopup: the decoration " + _decoItem->name +
                   " is not at a real place; not saved");
        SetOKButtonEnable(false);
        return;
    }
    // The record goes along so that the window can tell which placed decoration changed. The
    // handle closes whatever the call returns.
    if (_editModePopup)
        _editModePopup->OnOkFloatingEditPopup(false, *_decoItem, decoObject.get(), _baseY, _addY, _rotY,
                                              _installedDecoData);
    for (const auto& marker : notOnColliders)
        if (marker) marker->SetActive(false);
    decoObject = {};
    CloseSteps(true);
}

void FloatingEditPopup::OnClick_Uninstall() {
    if (!_installedDecoData) return;
    // The window is told before the object is destroyed, so the object still exists while the
    // callback runs.
    if (_editModePopup) _editModePopup->OnUninstallFloatingEditPopup(_installedDecoData);
    for (const auto& marker : notOnColliders)
        if (marker) marker->SetActive(false);
    if (decoObject) Destroy(decoObject.get());
    decoObject = {};
    CloseSteps(true);
}

void FloatingEditPopup::Close() {
    if (closed_) return;
    // Must come before CloseSteps, which drops the reference to the object. After an OK or a
    // store, closed_ is already set and this function does nothing.
    PutBackOrRemoveObject();
    CloseSteps(false);
}

void FloatingEditPopup::PutBackOrRemoveObject() {
    if (decoObject) {
        if (_installedDecoData) {
            const InstalledDecoData& r = *_installedDecoData;
            Transform* t = decoObject->transform();
            // The recorded height has two parts: a base of 2 with 0.5 added puts the object back
            // at 2.5.
            t->set_position({r.x, r.y + r.addY, r.z});
            // _initialRot had the recorded turn removed in SelectObject, so applying r.rotY
            // restores the rotation from before the edit.
            SetObjectRot(t, _initialRot, r.rotY);
            for (const auto& marker : notOnColliders)
                if (marker) marker->SetActive(false);
        } else {
            Destroy(decoObject.get());
        }
    }
    decoObject = {};
}

void FloatingEditPopup::CloseSteps(bool afterAction) {
    if (closed_) return;
    // Set before the callbacks below, so a nested Close or the later OnDestroy returns at once
    // instead of repeating the steps.
    closed_ = true;
    decoObject = {};
    preventTouch() = false;
    ActionDecoItem::seatsHeld() = false;
    if (_editModePopup) _editModePopup->OnCloseFloatingEditPopup();
    DecoCatsPort::Get().ShowCatEmoticon(true);
    DisableColliders();
    // The qualified name calls the base version directly; a plain Close() would come back to this
    // class's override.
    Popup::Close();
    if (afterAction) TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

// ---- the first-run tutorial -------------------------------------------------------------------------

Transform* FloatingEditPopup::GetMoveButton() const {
    return moveXZButton ? moveXZButton->transform() : nullptr;
}
Transform* FloatingEditPopup::GetOKButton() const {
    return okButton ? okButton->transform() : nullptr;
}

// Buttons that are absent are skipped, and so is the trigger of a button that has none. The
// trigger is switched separately because the drag handlers hang on it, not on the button.
void FloatingEditPopup::SetButtonsInteractable(bool close, bool store, bool moveXZ, bool moveY, bool rotate,
                                               bool ok) {
    // A switched-off button and its drag triggers ignore touches.
    auto set = [](const Ref<Button>& b, bool on) {
        if (!b) return;
        b->set_enabled(on);
        if (auto* trigger = b->GetComponent<EventTrigger>()) trigger->set_enabled(on);
    };
    set(closeButton, close);
    set(uninstallButton, store);
    set(moveXZButton, moveXZ);
    set(moveYButton, moveY);
    set(rotateButton, rotate);
    set(okButton, ok);
}

// Only the ground-move button answers, so the player has to begin by dragging the decoration.
void FloatingEditPopup::SetTutorialModeStep1() {
    SetButtonsInteractable(false, false, true, false, false, false);
}
void FloatingEditPopup::SetTutorialModeAllDisable() {
    SetButtonsInteractable(false, false, false, false, false, false);
}
// The cross and the store box stay off, which leaves OK as the one button here that finishes the
// step.
void FloatingEditPopup::SetTutorialModeStep2() {
    SetButtonsInteractable(false, false, true, true, true, true);
}
void FloatingEditPopup::EndTutorialMode() {
    SetButtonsInteractable(true, true, true, true, true, true);
}
