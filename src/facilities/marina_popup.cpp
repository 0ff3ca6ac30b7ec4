#include "facilities/marina_popup.h"

#include <cmath>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "records/facility_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// Accepts null, so callers can pass the content of an unset Ref without a test of their own.
void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// The pointer is borrowed from the facility's own data member; null when there is no facility or
// no record.
FacilityData* RecordOf(Facility* facility) {
    return facility ? facility->data.get() : nullptr;
}

bool EffectPlaying(Facility* facility) {
    return facility && facility->IsMajorLevelUpEffectPlaying();
}

}  // namespace

// ---- a slot row ----------------------------------------------------------------------------------

void MarinaSlotItem::BindParts() {
    // The row builder wired the parts; the row is not one button: its own buttons act.
    ListItemRenderer::BindParts();
    button = nullptr;
}

void MarinaSlotItem::SetFacility(Facility* f) {
    facility = Ref<Facility>(f);
}

// Only the two visit buttons are wired here. A row without Data gets its unlock handler in
// UpdateUI, which also does the drawing.
void MarinaSlotItem::OnInit() {
    if (Data) UpdateButtons();
}

// Picks the countdown up again when a row with a running visit is shown, since OnDisable stopped
// it and StartCheckTime refuses hidden rows.
void MarinaSlotItem::OnEnable() {
    if (Data && Data->phase == CatVisitPhase::OnGoing) StartCheckTime();
}

void MarinaSlotItem::OnDisable() {
    StopCheckTime();
}

// Clears each face that UpdateUI and UpdatePhaseUI may turn on. Those two mostly switch things on,
// so without this a row going from Idle to VisitReady would show the search and invite faces
// together.
void MarinaSlotItem::HideAll() {
    for (GameObject* go : {unlocked.get(), locked.get(), unlockReady.get(), idle.get(), onGoing.get(),
                           lockedNextIsland.get(), searchButtonImage.get(), inviteButtonImage.get()})
        SetShown(go, false);
}

void MarinaSlotItem::UpdateUI() {
    HideAll();
    if (Data) {
        SetFlagIcon(slotIndex);
        SetShown(unlocked.get(), true);
        if (Data->phase == CatVisitPhase::None) Data->phase = CatVisitPhase::Idle;
        UpdatePhaseUI(Data->phase);
        SetGradeIcon();
    } else {
        SetShown(locked.get(), true);
        if (canUnlock) {
            if (unlockButton) {
                unlockButton->onClick.RemoveAllListeners();
                Ref<MarinaSlotItem> self(this);
                unlockButton->onClick.AddListener([self] {
                    if (self) self->UnlockSlot();
                    TouchBlock::PreventTouchUntil(10);
                });
            }
            SetShown(unlockReady.get(), true);
            const FacilityBaseData* row =
                RecordOf(facility.get()) ? RecordOf(facility.get())->FacilityBaseData() : nullptr;
            const double cost = row ? row->GetUpgradeCost(slotIndex) : 0;
            if (unlockPriceText) unlockPriceText->set_text(Numbers::NumberFormat(cost));
            if (unlockButton) unlockButton->set_interactable(Wallet::HaveGold(cost));
        } else {
            SetShown(lockedNextIsland.get(), true);
        }
    }
    UpdateSkipInviteButton();
    UpdateInviteButton();
}

// Expects HideAll to have run, because it turns on the face of the given phase without turning off
// the other one. OnGoing also starts the countdown, so redrawing a running row restarts it.
void MarinaSlotItem::UpdatePhaseUI(CatVisitPhase phase) {
    SetShown(idle.get(), phase != CatVisitPhase::OnGoing);
    SetShown(onGoing.get(), phase == CatVisitPhase::OnGoing);
    switch (phase) {
        case CatVisitPhase::Idle:
            if (statusText) statusText->set_text(Locale::Get("ui.popup.marina.idle"));
            SetShown(searchButtonImage.get(), true);
            break;
        case CatVisitPhase::OnGoing:
            if (skipInviteButtonText) skipInviteButtonText->set_text(Locale::Get("ui.popup.marina.skiptime"));
            StartCheckTime();
            break;
        case CatVisitPhase::VisitReady:
            if (statusText) statusText->set_text(Locale::Get("ui.popup.marina.visitready"));
            SetShown(inviteButtonImage.get(), true);
            break;
        default:
            break;
    }
}

// Slots count from 0 and the pictures from 1: slot 0 takes "FacilityBonus.marinaLv1", slot 3 takes
// "FacilityBonus.marinaLv4".
void MarinaSlotItem::SetFlagIcon(int i) {
    if (flagIcon) flagIcon->set_sprite(ImageData::Get(Format("FacilityBonus.marinaLv{0}", i + 1)));
}

void MarinaSlotItem::SetGradeIcon() {
    if (!gradeImage) return;
    // A berth without a visitor shows no rarity (the picture has no sprite then).
    const CatBaseData* kind = Data && !Data->catKey.empty() ? CatBaseData::Find(Data->catKey) : nullptr;
    const Grade grade = kind ? kind->grade : Grade::None;
    // The whole object is hidden for Grade::None, which covers a missing slot, an empty key and a
    // key that Find does not know.
    SetShown(gradeImage->gameObject(), grade != Grade::None);
    if (grade != Grade::None) gradeImage->set_sprite(ImageData::Get("Grade." + Enums::Name(grade)));
}

// While the MarinaAd cooldown runs, the button is left without a handler and the waiting face
// covers it. The cooldown is one for all rows, so a skip in one row blocks the others as well; a
// redraw after it ends wires the button again.
void MarinaSlotItem::UpdateSkipInviteButton() {
    if (!skipInviteButton) return;
    skipInviteButton->onClick.RemoveAllListeners();
    const bool cooling = !PlayData::IsCooldownFinished(GameData::MarinaAd);
    SetShown(waitAdButton.get(), cooling);
    if (cooling) return;
    Ref<MarinaSlotItem> self(this);
    skipInviteButton->onClick.AddListener([self] {
        if (self && MarinaManager::HasInstance())
            MarinaManager::Instance()->OnSkipInviteButtonClickTimeCheck(self->slotIndex);
    });
}

// One handler serves both searching and inviting; OnActionButtonClick reads the phase at the time
// of the tap, so the button needs no rewiring when the phase changes.
void MarinaSlotItem::UpdateInviteButton() {
    if (!actionButton) return;
    actionButton->onClick.RemoveAllListeners();
    Ref<MarinaSlotItem> self(this);
    actionButton->onClick.AddListener([self] {
        if (self) self->OnActionButtonClick();
    });
}

void MarinaSlotItem::UpdateButtons() {
    UpdateSkipInviteButton();
    UpdateInviteButton();
}

void MarinaSlotItem::OnActionButtonClick() {
    // Taps are ignored while the major level-up effect plays, the same condition under which
    // UnlockSlot refuses.
    if (!Data || EffectPlaying(facility.get()) || !MarinaManager::HasInstance()) return;
    MarinaManager* manager = MarinaManager::Instance();
    Ref<MarinaSlotItem> self(this);
    switch (Data->phase) {
        case CatVisitPhase::None:
        case CatVisitPhase::Idle:
            // The row is redrawn from the callback, not right after the call, so it shows the
            // phase as it stands when the manager reports back. The Ref is tested first because
            // InitSlots may have destroyed this row by then.
            manager->StartSearchVisitCat(slotIndex, [self] {
                if (!self) return;
                self->UpdateUI();
            });
            break;
        case CatVisitPhase::VisitReady:
            manager->RequestInviteCat(slotIndex, [self] {
                if (self) self->UpdateUI();
            });
            break;
        // OnGoing ends up here: a running visit is shortened through the skip button, not this
        // one.
        default:
            Log::Warning(Format("inviteButton.onClick: {0} not supported!", Enums::Name(Data->phase)));
            break;
    }
    TouchBlock::PreventTouchUntil(10);
}

// Fractions are dropped and negative times count as 0: 3725.9 becomes 3725 and reads "01:02:05",
// while -3 reads "00:00:00".
std::string MarinaSlotItem::CountdownText(double secondsLeft) {
    const int64_t s = std::max<int64_t>(0, static_cast<int64_t>(std::floor(secondsLeft)));
    return Format("{0:00}:{1:00}:{2:00}", static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
}

void MarinaSlotItem::StartCheckTime() {
    // A hidden row gets no routine; OnEnable makes this call again once the row is shown.
    if (!gameObject()->activeInHierarchy()) {
        Log::Warning("MarinaSlotItem: the countdown starts when the row is shown");
        return;
    }
    // Ends a countdown already running, so repeated redraws leave one routine per row instead of
    // several writing to the same gauge.
    StopCheckTime();
    countdown_ = StartRoutine(CheckTime(Ref<MarinaSlotItem>(this)));
}

void MarinaSlotItem::StopCheckTime() {
    if (countdown_) StopRoutine(countdown_);
    countdown_ = {};
}

// Returns true once the phase has become VisitReady, after drawing the finished row; CheckTime
// then ends. A countdown at zero is not enough: until the phase changes, the row stays on the
// ongoing face and polling goes on.
bool MarinaSlotItem::CheckTimeComplete() {
    if (!Data || Data->phase != CatVisitPhase::VisitReady) return false;
    SetShown(onGoing.get(), false);
    if (progress) {
        progress->UpdateProgress(1.0f, 1.0f);
        progress->UpdateProgressText("00:00:00");
    }
    // The calling routine is about to end by itself, so its handle is dropped rather than stopped.
    // This comes before UpdateUI so that the redraw finds no countdown recorded.
    countdown_ = {};
    UpdateUI();
    return true;
}

// Static, with the row passed as a Ref by value: the routine keeps its own reference across each
// wait and tests it on waking, instead of relying on a this pointer that may be gone.
Routine MarinaSlotItem::CheckTime(Ref<MarinaSlotItem> self) {
    while (self) {
        if (self->CheckTimeComplete()) co_return;
        const MarinaSlotData& d = *self->Data;
        const auto start = ParseDateTime(d.startDate);
        const auto finish = ParseDateTime(d.finishDate);
        // Total is the planned length and left the time still to go, so the bar shows what has
        // passed. A visit planned for 3600 seconds with 900 left fills 2700 of 3600. If either
        // date fails to parse, the total is 0.
        const double total = start && finish ? (*finish - *start).TotalSeconds() : 0.0;
        const double left = std::max(0.0, (d.GetFinishDate() - MarinaManager::Now()).TotalSeconds());
        if (self->progress) {
            // Skips are not taken off the total: a skipped visit's bar jumps ahead.
            self->progress->UpdateProgress(static_cast<float>(total - left), static_cast<float>(total));
            self->progress->UpdateProgressText(CountdownText(left));
        }
        co_await WaitForSeconds{1};
    }
}

void MarinaSlotItem::UnlockSlot() {
    Facility* marina = facility.get();
    if (!marina || EffectPlaying(marina)) return;
    FacilityData* record = RecordOf(marina);
    if (!record) return;
    // Slots are bought in order. With the marina at level 1, slot 2 is refused until slot 1 has
    // raised the level to 2.
    if (record->level < slotIndex) {
        Log::Warning("unlock previous slot first!");
        return;
    }
    // Upgrade's outcome is read from the level, so the old value has to be taken before the call.
    const int before = record->level;
    marina->Upgrade();
    // A refused payment leaves the level where it was, and no slot is added.
    if (record->level <= before) return;
    SaveData* save = PlayData::Data();
    if (!save) return;
    // The new entry goes in before GetMarinaSlotData asks for it. One entry per level gained keeps
    // the list in step with InitSlots, which reads a visit slot for each index below the level.
    save->catVisits.push_back(std::make_shared<MarinaSlotData>());
    Init(MarinaManager::GetMarinaSlotData(slotIndex));
    UpdateUI();
}

// ---- the window ------------------------------------------------------------------------------------

void MarinaFacilityPopup::Show(Facility* marina) {
    // The slots this island allows and the saved list are set before the base draws the window.
    if (FacilityData* record = RecordOf(marina)) {
        const SaveData* save = PlayData::Data();
        // InitSlots reads this value back as the number of slots allowed. Without save data the
        // count for island index 0 is used.
        record->specialLevel = MarinaManager::SlotCountOfIsland(save ? save->currentIslandIndex : 0);
    }
    MarinaManager::FixCatVisitData();
    FacilityWindow::Show(marina);
    InitSlots();
    UpdateDisplay();
}

void MarinaFacilityPopup::InitSlots() {
    FacilityData* record = RecordOf(facility.get());
    const int level = record ? record->level : 0;
    const int allowed = record ? record->specialLevel : 0;
    if (levelText) levelText->set_text(Format("Lv.{0}", level));
    Transform* parent = marinaSlotTemplateParent.get();
    if (!parent || !slotBuilder) return;
    for (auto& row : marinaSlots)
        if (row) {
            row->gameObject()->SetActive(false);
            Destroy(row->gameObject());
        }
    marinaSlots.clear();
    for (int i = 0; i < 4; ++i) {
        MarinaSlotItem* row = slotBuilder(parent);
        GameObject* copy = row->gameObject();
        copy->SetActive(false);
        copy->set_name(Format("slot{0}", i));
        row->EnsureBound();
        row->SetFacility(facility.get());
        row->SetSlotIndex(i);
        std::shared_ptr<MarinaSlotData> data;
        if (i >= allowed) {
            row->Lock(false);
        } else if (i < level) {
            data = MarinaManager::GetMarinaSlotData(i);
            if (auto* guide = copy->GetComponentInChildren<GuideIcon>(true))
                guide->id = Format("marina{0}", i);
        } else {
            row->Lock(true);
        }
        row->Init(data);
        copy->SetActive(true);
        marinaSlots.emplace_back(row);
    }
}

void MarinaFacilityPopup::UpdateDisplay() {
    if (marinaWatchCountText)
        marinaWatchCountText->set_text(Locale::Get("ui.popup.marina.remainAds",
                                                   std::to_string(MarinaManager::MarinaLeftAdCount()),
                                                   std::to_string(GameData::MarinaAdMaxCount)));
    UpdateMarinaAdCooldownTimer();
    // Covers a call that arrives before InitSlots has built the rows.
    if (marinaSlots.empty()) InitSlots();
    for (auto& row : marinaSlots)
        if (row) row->UpdateUI();
}

// Shows the timer only while the cooldown runs. When it runs out, the rows are redrawn, which
// takes off their waiting faces and gives the skip buttons their handlers back.
void MarinaFacilityPopup::UpdateMarinaAdCooldownTimer() {
    CooldownTimer* timer = adCooldownTimer.get();
    if (!timer) return;
    if (PlayData::IsCooldownFinished(GameData::MarinaAd)) {
        timer->gameObject()->SetActive(false);
        return;
    }
    timer->gameObject()->SetActive(true);
    timer->SetCooldownTimeFormat(CooldownTimeFormat::Minutes);
    timer->SetTimer(GameData::MarinaAd);
    Ref<MarinaFacilityPopup> self(this);
    timer->onTimeout = [self] {
        if (!self) return;
        for (auto& row : self->marinaSlots)
            if (row) row->UpdateUI();
        if (CooldownTimer* t = self->adCooldownTimer.get()) {
            t->gameObject()->SetActive(false);
            t->onTimeout = nullptr;
        }
    };
}

// ---- badges ------------------------------------------------------------------------------------------

void MarinaShortcutButton::HideAll() {
    for (GameObject* go : {notiIcon.get(), visitReady.get(), searchReady.get(), canSkip.get()})
        SetShown(go, false);
}

// At most one badge shows, and the first condition that holds wins: with one visit ready and
// another slot idle, only visitReady appears. The frame is switched along with it, since AttachTo
// places the badges inside the frame and they cannot be seen without it.
void MarinaShortcutButton::UpdateUI() {
    HideAll();
    GameObject* badge = MarinaManager::IsMarinaVisitReady()    ? visitReady.get()
                        : MarinaManager::IsMarinaIdle()        ? searchReady.get()
                        : MarinaManager::IsMarinaAdAvailable() ? canSkip.get()
                                                               : nullptr;
    SetShown(notiIcon.get(), badge != nullptr);
    SetShown(badge, true);
}

void MarinaNotificationUI::Update() {
    if (!Progress::IsTutorialCompleteAll()) return;
    timer += Time::deltaTime();
    if (timer <= 1.0f) return;
    timer = 0;
    UpdateUI();
}

// Can be called repeatedly on one button: a component already there is returned as it is, so no
// second frame is built. A null button gives null.
MarinaShortcutButton* MarinaShortcutButton::AttachTo(GameObject* button) {
    if (!button) return nullptr;
    if (auto* existing = button->GetComponent<MarinaShortcutButton>()) return existing;
    GameObject* frame = ub::Rect("notiIcon", button, {60, 60}, {56, 56});
    UIStyle::Panel(frame->AddComponent<Image>(), true);
    auto badge = [frame](const char* name, const char* icon) {
        Image* image = ub::Image(name, frame, {0, 0}, {44, 44});
        image->set_sprite(UIStyle::Icon(icon));
        // The picture takes no raycasts, so it does not catch taps itself.
        image->raycastTarget = false;
        return Ref<GameObject>(image->gameObject());
    };
    auto* ui = button->AddComponent<MarinaShortcutButton>();
    ui->notiIcon = Ref<GameObject>(frame);
    ui->visitReady = badge("visitReady", "Marina.visitReady");
    ui->searchReady = badge("searchReady", "Marina.searchReady");
    ui->canSkip = badge("canSkip", "Marina.canSkip");
    // Hides the new badges at once, as they are built visible and Start has not run yet.
    ui->HideAll();
    return ui;
}
