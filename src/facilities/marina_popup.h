#pragma once
// The marina window: four slot rows under the marina's name, picture, level and description, with
// the skips left today and the time until the next skip. A row shows one visit slot in one of its
// looks (opens on a later island, can be bought now, idle, ongoing with its countdown, ready to
// invite) and carries the buttons that start a visit, skip time, invite the visitor and buy the slot.
// The two badges tell from outside the window what the marina offers: the main screen's marina
// shortcut and a badge placed in the scene.
#include <memory>
#include <string>
#include <vector>

#include "facilities/facility_window.h"
#include "foundation/list_ui.h"
#include "foundation/widgets.h"
#include "platform/core/routine.h"
#include "records/marina_slot_data.h"

class Facility;
class FacilityData;

class MarinaSlotItem : public ListItemRenderer<std::shared_ptr<MarinaSlotData>> {
public:
    engine::Ref<engine::GameObject> locked;
    engine::Ref<engine::GameObject> lockedNextIsland;
    engine::Ref<engine::GameObject> unlockReady;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Text> unlockPriceText;
    engine::Ref<engine::GameObject> unlocked;
    engine::Ref<engine::Image> flagIcon;
    engine::Ref<engine::GameObject> idle;
    engine::Ref<engine::GameObject> onGoing;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::GameObject> searchButtonImage;
    engine::Ref<engine::GameObject> inviteButtonImage;
    engine::Ref<ProgressGauge> progress;
    engine::Ref<engine::Button> skipInviteButton;
    engine::Ref<engine::GameObject> waitAdButton;
    engine::Ref<engine::Text> skipInviteButtonText;
    engine::Ref<engine::Image> gradeImage;
    int slotIndex = 0;
    engine::Ref<Facility> facility;
    bool canUnlock = false;

    void UpdateUI() override;
    void UpdatePhaseUI(CatVisitPhase phase);
    void SetFlagIcon(int i);
    void SetGradeIcon();
    void HideAll();
    void UpdateSkipInviteButton();
    void UpdateInviteButton();
    void UpdateButtons();
    void StartCheckTime();
    void StopCheckTime();
    bool CheckTimeComplete();
    void UnlockSlot();
    void SetFacility(Facility* f);
    void SetSlotIndex(int i) { slotIndex = i; }
    void Lock(bool unlockable) { canUnlock = unlockable; }
    // The action button: start a visit in None or Idle, invite in VisitReady.
    void OnActionButtonClick();

    // The countdown text of the seconds left: "{0:00}:{1:00}:{2:00}".
    static std::string CountdownText(double secondsLeft);

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;
    void BindParts() override;

private:
    static engine::Routine CheckTime(engine::Ref<MarinaSlotItem> self);
    engine::RoutineHandle countdown_;
};

class MarinaFacilityPopup : public FacilityWindow {
public:
    // The column of the slot rows, and the builder of one row with its parts wired (the window's
    // template sets it); InitSlots makes the four rows with it.
    engine::Ref<engine::Transform> marinaSlotTemplateParent;
    MarinaSlotItem* (*slotBuilder)(engine::Transform* parent) = nullptr;
    engine::Ref<engine::Text> marinaWatchCountText;
    std::vector<engine::Ref<MarinaSlotItem>> marinaSlots;
    engine::Ref<CooldownTimer> adCooldownTimer;

    void Show(Facility* marina) override;
    void InitSlots();
    void UpdateDisplay() override;
    void UpdateMarinaAdCooldownTimer();

    inline static const std::string TemplatePath = "Popup/MarinaFacilityPopup";
    static void RegisterTemplate();
    // The window on screen, if any.
};

// The badge of the main screen's marina shortcut and the badge placed in the scene: visit ready,
// else a slot idle, else a skip available; the frame hides when none applies.
class MarinaShortcutButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> notiIcon;
    engine::Ref<engine::GameObject> visitReady;
    engine::Ref<engine::GameObject> searchReady;
    engine::Ref<engine::GameObject> canSkip;

    void UpdateUI();
    void HideAll();

    // The four badge objects on the shortcut button.
    static MarinaShortcutButton* AttachTo(engine::GameObject* button);

protected:
    void Start() override { HideAll(); }
};

class MarinaNotificationUI : public MarinaShortcutButton {
public:
    float timer = 0;

protected:
    void Update() override;
};
