#include "facilities/facility_base_popup.h"

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/hud_port.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"

using namespace engine;

Facility* FacilityBasePopup::GetFacility() const {
    return facility.get();
}

void FacilityBasePopup::OnCreated() {
    Popup::OnCreated();
    Ref<FacilityBasePopup> self(this);
    if (moveLeftBtn)
        moveLeftBtn->onClick.AddListener([self] {
            if (self) self->MoveLeft();
        });
    if (moveRightBtn)
        moveRightBtn->onClick.AddListener([self] {
            if (self) self->MoveRight();
        });
}

void FacilityBasePopup::Show(Facility* target) {
    Popup::Show();
    // One close handler; a hand-over switches it to keeping the focus.
    Ref<FacilityBasePopup> self(this);
    onClose.Add([self] {
        if (self) self->OnClose(self->exitFocusOnClose_);
    });
    Change(target);
}

void FacilityBasePopup::Change(Facility* target) {
    // Runs before facility is replaced, because Unsubscribe reaches the old record through that
    // field.
    Unsubscribe();
    facility = Ref<Facility>(target);
    if (!target || !target->data) {
        Log::Error("FacilityBasePopup: no facility to show");
        return;
    }
    Subscribe();
    const std::string& key = target->data->key;
    if (nameText) nameText->set_text(Locale::Get("facilityName." + key));
    if (facilityThumbnail) facilityThumbnail->set_sprite(ImageData::Get(target->data->GetIcon()));
    UpdateDisplay();
    if (CameraController::HasInstance())
        CameraController::Instance()->SetFocusOffset(CameraController::ScreenOffsetY::facility);
    InitFacilityChangeButtons();
}

void FacilityBasePopup::Subscribe() {
    if (!facility || !facility->data) return;
    Ref<FacilityBasePopup> self(this);
    upgradeSubscription_ = facility->data->onUpgrade.Subscribe([self] {
        if (self) self->UpdateDisplay();
    });
}

void FacilityBasePopup::Unsubscribe() {
    if (upgradeSubscription_ && facility && facility->data)
        facility->data->onUpgrade.Unsubscribe(upgradeSubscription_);
    upgradeSubscription_ = 0;
}

void FacilityBasePopup::OnDestroy() {
    Unsubscribe();
}

void FacilityBasePopup::OnClose(bool exitFocus) {
    Unsubscribe();
    if (!exitFocus) return;
    HudPort::Get().ShowUI(true, 1.0f, false, false);
    // Finishes a tween still running on the camera first, so that it cannot work against
    // ExitFocus.
    if (Camera* cam = Camera::main()) DOComplete(cam->transform());
    if (CameraController::HasInstance()) CameraController::Instance()->ExitFocus();
}

void FacilityBasePopup::CloseWithKeepFocus() {
    // Must be set before Close, as the handler added in Show passes the flag's value at that
    // moment to OnClose.
    exitFocusOnClose_ = false;
    Close();
}

Facility* FacilityBasePopup::GetNextFacility(int increment) const {
    FacilityManager* manager = FacilityManager::Instance();
    if (!manager) return nullptr;
    const std::vector<Facility*> list = manager->GetOrderedFacilities(manager->UnlockedFacilities());
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    // Stays -1 when the shown facility is not in the list; a step of 1 then lands on the first
    // entry.
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (list[i] == facility.get()) index = i;
    // Wraps round at both ends. With three facilities, a step of 1 from index 2 gives 3 % 3 = 0; a
    // step of -1 from index 0 gives -1 % 3 = -1, which C++ leaves negative, so the next line makes
    // it 2.
    int next = (index + increment) % count;
    if (next < 0) next = count - 1;
    return list[next];
}

void FacilityBasePopup::MoveLeft() {
    Browse(-1);
}

void FacilityBasePopup::MoveRight() {
    Browse(1);
}

// The marina's window needs a fresh server clock: it opens once the clock has answered.
void FacilityBasePopup::Browse(int increment) {
    Facility* next = GetNextFacility(increment);
    if (!next) return;
    if (!next->data || next->data->key != "marina") {
        OpenFacility(next);
        return;
    }
    NetworkManager* clock = NetworkManager::Instance();
    if (!clock) return;
    // The window or the facility may be gone when the clock answers, so both are held as Refs and
    // tested again in the callback.
    Ref<FacilityBasePopup> self(this);
    Ref<Facility> target(next);
    clock->SyncAction([self, target] {
        if (self && target) self->OpenFacility(target.get());
    });
}

void FacilityBasePopup::OpenFacility(Facility* nextFacility) {
    if (!nextFacility) return;
    Unsubscribe();
    if (CameraController::HasInstance()) {
        Transform* touch = nextFacility->transform()->Find("TouchCollider");
        CameraController::Instance()->ChangeFocusTarget(
            touch ? touch->gameObject() : nextFacility->gameObject(), false);
    }
    // From here on only the parameter and static calls are used, no member of the window being
    // closed.
    CloseWithKeepFocus();
    FacilityBasePopup::Open(nextFacility);
    TouchBlock::PreventTouchUntil(10);
}

void FacilityBasePopup::InitFacilityChangeButtons() {
    FacilityManager* manager = FacilityManager::Instance();
    const bool show =
        Progress::IsTutorialCompleteAll() && manager && manager->UnlockedFacilities().size() > 1;
    EnableChangeFacilityButton(show);
}

void FacilityBasePopup::EnableChangeFacilityButton(bool enabled) {
    if (moveLeftBtn) moveLeftBtn->gameObject()->SetActive(enabled);
    if (moveRightBtn) moveRightBtn->gameObject()->SetActive(enabled);
}
