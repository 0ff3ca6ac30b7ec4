#include "cats/cat_info_popup.h"

#include <algorithm>
#include <cmath>

#include "cats/cat.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "cats/grade_info_popup.h"
#include "facilities/invite_condition.h"
#include "foundation/analytics_manager.h"
#include "foundation/enums.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "records/tutorial_progress.h"
#include "rules/invite_cat.h"
#include "world/camera_controller.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// Set when a window is made and emptied by that window's own close listener; empty means none is
// open.
EngineStatic<Ref<CatInfoPopup>> current;

// Null when the scene has no camera controller, so callers test the result.
CameraController* Cam() {
    return CameraController::HasInstance() ? CameraController::Instance() : nullptr;
}

using ui_calls::SetShown;
template <class T>
void SetShownOf(const Ref<T>& part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}
using ui_calls::SetText;
void SetSprite(const Ref<Image>& image, const std::string& key) {
    if (image) image->set_sprite(UIStyle::Icon(key));
}

// Empty references in the list aren't counted, which keeps this number in step with the cats
// GetNextCat steps through.
int LiveCatCount() {
    if (!CatManager::HasInstance()) return 0;
    const auto& cats = CatManager::Instance()->cats;
    return static_cast<int>(std::count_if(cats.begin(), cats.end(), [](const Ref<Cat>& c) { return !!c; }));
}

}  // namespace

// ---- opening ------------------------------------------------------------------------------------------

namespace {
// Makes the window and records it as the open one until it closes.
CatInfoPopup* MakeCatInfoPopup() {
    if (!PopupManager::HasInstance()) return nullptr;
    // Done before creation, which asks for the window by its template path.
    CatInfoPopup::RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<CatInfoPopup>(CatInfoPopup::TemplatePath);
    if (!popup) return nullptr;
    *current = Ref<CatInfoPopup>(popup);
    const Ref<CatInfoPopup> self(popup);
    popup->onClose.Add([self] {
        // Cleared only while it still names this window, so a close that comes late can't wipe out
        // a newer window's entry.
        if (current->get() == self.get()) *current = nullptr;
    });
    return popup;
}
}  // namespace

CatInfoPopup* CatInfoPopup::Current() {
    return current->get();
}

// The window is returned even when Show has closed it for want of a record, so a non-null result
// doesn't prove that it is showing the cat.
CatInfoPopup* CatInfoPopup::Open(Cat* cat, bool isSearchMode) {
    if (!cat) return nullptr;
    CatInfoPopup* popup = MakeCatInfoPopup();
    if (popup) popup->Show(cat, isSearchMode);
    return popup;
}

// The window shares ownership of the record, which keeps it alive while it is shown.
CatInfoPopup* CatInfoPopup::Open(std::shared_ptr<CatData> data) {
    if (!data) return nullptr;
    CatInfoPopup* popup = MakeCatInfoPopup();
    if (popup) popup->Show(std::move(data));
    return popup;
}

// ---- creation ---------------------------------------------------------------------------------------

void CatInfoPopup::OnCreated() {
    Popup::OnCreated();
    const Ref<CatInfoPopup> self(this);
    if (inviteButton)
        inviteButton->AddListener([self] {
            if (self) self->Invite();
        });
    if (nameEditButton) {
        nameEditButton->onClick.RemoveAllListeners();
        nameEditButton->onClick.AddListener([self] {
            if (!self || !Progress::IsTutorialCompleteAll() || !PopupManager::HasInstance()) return;
            const std::shared_ptr<CatData> record = self->data;
            PopupManager::Instance()->Confirm(
                Locale::Get("ui.btn.ok"), Locale::Get("ui.popup.changecatname"), Locale::Get("ui.btn.yes"),
                Locale::Get("ui.btn.no"), [record] { CatWindowHostPort::Get().OpenNameEditPopup(record); });
            TouchBlock::PreventTouchUntil(10);
        });
    }
    if (gradeInfoButton)
        gradeInfoButton->onClick.AddListener([self] {
            if (self) self->OpenGradeInfoPopup();
        });
    if (SelectPrevButton)
        SelectPrevButton->onClick.AddListener([self] {
            if (self) self->SelectPrev();
        });
    if (SelectNextButton)
        SelectNextButton->onClick.AddListener([self] {
            if (self) self->SelectNext();
        });
    HideInteractionUI();
    SetShown(notEnoughItemMessagePopup, false);
    SetShown(notEnoughPoseResourceMessagePopup, false);
}

// ---- opening ------------------------------------------------------------------------------------------

void CatInfoPopup::Show(Cat* liveCat, bool isSearchMode) {
    Popup::Show();
    cat = Ref<Cat>(liveCat);
    data = liveCat ? liveCat->data : nullptr;
    if (!liveCat || !data) {
        Log::Error("CatInfoPopup: a cat without a record; the window closes");
        Close();
        return;
    }
    const Ref<CatInfoPopup> self(this);
    data->onChange = [self](CatData& record) {
        if (self) self->UpdateDisplay(record);
    };
    if (!canvasGroup) canvasGroup = Ref<CanvasGroup>(gameObject()->GetComponent<CanvasGroup>());
    onClose.Add([] { CatWindowHostPort::Get().SetScreenshotHandlers(nullptr, nullptr); });
    onClose.Add([self] {
        if (!self) return;
        if (self->exitFocusOnClose_)
            self->OnCloseWithExitFocus();
        else
            self->OnCloseWithKeepFocus();
    });
    const Ref<CatInteraction> interaction(liveCat->gameObject()->GetComponent<CatInteraction>());
    if (interaction)
        onClose.Add([self, interaction] {
            if (self && self->cancelInteractionOnClose_ && interaction) interaction->OnCancelInteraction();
        });
    InitScreenshotButton();
    const bool resident = data->type == CatType::resident;
    SetShownOf(nameEditButton, resident);
    // Without a costume window the button is hidden: the window must never close for nothing.
    const bool costumes = CatWindowHostPort::Get().HasCatCostumePopup();
    SetShownOf(changePopupButton, costumes);
    if (changePopupButton) {
        changePopupButton->set_interactable(resident);
        changePopupButton->onClick.RemoveAllListeners();
        const Ref<Cat> shown = cat;
        changePopupButton->onClick.AddListener([self, shown] {
            if (!self || !shown || !CatWindowHostPort::Get().HasCatCostumePopup()) return;
            self->cancelInteractionOnClose_ = false;
            self->CloseWithKeepFocus();
            CatWindowHostPort::Get().OpenCatCostumePopup(*shown);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    SetText(nameText, data->Name());
    if (icon) icon->set_sprite(data->GetIcon());
    SetSprite(favoriteItemThumbnail, "CatItem." + data->FavoriteCatItem());
    // The balloon is hidden before the layout is drawn, so a visitor's invite line stays on screen.
    SetShown(talkBalloon, false);
    UpdateDisplay(*data);
    if (CatTalk* talk = liveCat->catTalk.get()) {
        talk->onChange = [self](const std::string& line) {
            if (self) self->DisplayCatTalk(line);
        };
        if (talk->IsTalking()) DisplayCatTalk(talk->talkStr);
    }
    SetShown(rubGaugeGO, false);
    SetShown(rubArea, false);
    SetShown(rubHand, false);
    SetShown(touchHand, false);
    descriptionTimer = 0;
    SetShown(timerGO, false);
    DisplayUpdatableUI(interaction.get());
    if (CameraController* cam = Cam()) cam->SetFocusOffset(CameraController::ScreenOffsetY::cat);
    const bool stepping = !isSearchMode && Progress::IsTutorialCompleteAll() && LiveCatCount() > 1;
    SetShownOf(SelectPrevButton, stepping);
    SetShownOf(SelectNextButton, stepping);
}

void CatInfoPopup::Show(std::shared_ptr<CatData> record) {
    // A null record skips the base Show, and the check further down then logs and closes.
    if (record) Popup::Show();  // opens like every window: sound, animation, kept in the safe area
    // Parts that need a live cat are hidden. This path starts no status loop and doesn't touch the
    // camera.
    SetShownOf(screenshotButton, false);
    SetShownOf(nameEditButton, false);
    // No live cat to dress: the costume window is for a cat on the island.
    SetShownOf(changePopupButton, false);
    if (blurredBg) blurredBg->set_enabled(true);
    data = std::move(record);
    if (!data) {
        Log::Error("CatInfoPopup: no record to show; the window closes");
        Close();
        return;
    }
    const Ref<CatInfoPopup> self(this);
    // A weak reference, so the close listener doesn't keep the record alive by itself.
    const std::weak_ptr<CatData> shown = data;
    // Undoes what this Show set up: the blurred background and the record's handler. No focus
    // listener is added, so closing this kind of window leaves camera and HUD alone.
    onClose.Add([self, shown] {
        if (self && self->blurredBg) self->blurredBg->set_enabled(false);
        if (auto record = shown.lock()) record->onChange = nullptr;
    });
    data->onChange = [self](CatData& changed) {
        if (self) self->UpdateDisplay(changed);
    };
    SetText(nameText, data->Name());
    if (icon) icon->set_sprite(data->GetIcon());
    UpdateDisplay(*data);
    HideInteractionUI();
    SetShownOf(SelectPrevButton, false);
    SetShownOf(SelectNextButton, false);
}

void FadeForScreenshots(const Ref<CanvasGroup>& windowGroup) {
    auto fade = [windowGroup](bool shown) {
        if (!windowGroup) return;
        CanvasGroup* group = windowGroup.get();
        DOFade(group, shown ? 1.0f : 0.0f, 1.0f);
        group->interactable = shown;
        group->blocksRaycasts = shown;
        if (CameraController* cam = Cam())
            cam->SetFocusOffset(shown ? CameraController::ScreenOffsetY::cat
                                      : CameraController::ScreenOffsetY::screenshot);
    };
    CatWindowHostPort::Get().SetScreenshotHandlers([fade] { fade(false); }, [fade] { fade(true); });
}

void CatInfoPopup::InitScreenshotButton() {
    FadeForScreenshots(canvasGroup);
}

// ---- the layouts ----------------------------------------------------------------------------------------

void CatInfoPopup::Refresh() {
    // Does nothing before a record has been shown.
    if (data) UpdateDisplay(*data);
}

// The name is written here and in Show, not by UpdateDisplay, so a rename needs this call to
// appear.
void CatInfoPopup::UpdateCatName() {
    if (data) SetText(nameText, data->Name());
}

void CatInfoPopup::UpdateDisplay(CatData& record) {
    HideAll();
    // Shown again by the poses' view for a resident.
    SetShown(poseArea, false);
    if (additionalCatinfoPopupBtn) {
        additionalCatinfoPopupBtn->onClick.RemoveAllListeners();
        const std::string key = record.key;
        additionalCatinfoPopupBtn->onClick.AddListener([key] {
            CatWindowHostPort::Get().OpenAdditionalCatInfoPopup(key);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    if (record.isDuplicate) {
        SetShownOf(duplicateText, true);
        return;
    }
    const bool invite = record.grade <= 0;
    SetShownOf(inviteButton, invite);
    SetShown(inviteWindow, invite);
    SetShown(defaultWindow, !invite);
    if (invite)
        ShowInviteLayout(record);
    else
        ShowDefaultLayout(record);
}

void CatInfoPopup::ShowDefaultLayout(CatData& record) {
    SetShownOf(noInviteInfoText, false);
    const ::CatBaseData* kind = record.CatBaseData();
    // The character's name serves as both text key and icon key. A record without base data falls
    // back to shy.
    const std::string character = Enums::Name(kind ? kind->catCharacter : CatCharacter::shy);
    SetText(characterInfo, Locale::Get(character));
    SetSprite(characterImage, "CatCharacter." + character);
    SetText(levelText, Format("Lv.{0}", record.level));
    if (levelGauge) {
        levelGauge->UpdateProgress(record.xp, record.NextXP());
        levelGauge->UpdateProgressText(record.xp, record.NextXP());
    }
    SetSprite(gradeImage, "IntimacyGrade." + std::to_string(record.grade));
    SetText(gradeText, Locale::Get("cat.grade." + std::to_string(record.grade)));
    SetText(catGoldBonusText, FormatNumber(record.CatGoldBonus(), "P1"));
    for (const auto& text : catLevelBonusTexts) SetText(text, FormatNumber(record.CatLevelBonus(), "P1"));
    // The share adds up by costume kind: 3 normal, 1 rare and 2 under grade give 0.12 + 0.08 +
    // 0.04 = 0.24, a 24 percent bonus.
    const double costume = 0.04 * record.costumeNormalCount + 0.08 * record.costumeRareCount +
                           0.15 * record.costumeSpecialCount + 0.02 * record.costumeUnderGradeCount;
    SetText(catCostumeBonusText, FormatNumber(costume, "P0"));
    const ::CatCommonData* common = record.CatCommonData();
    SetText(levelGoldBonusDelta, FormatNumber(common ? common->goldEarningCoefficient : 0.0f, "P1"));
    // The lock shows while the grade reward isn't available.
    SetShownOf(gradeRewardLockImage, !record.IsGradeRewardAvailable());
    // Poses belong to a live cat, so a window opened from a bare record has no list to fill.
    if (cat) CatWindowHostPort::Get().ShowPoseList(*cat);
    RefreshUpgradeButtons();
}

void CatInfoPopup::ShowInviteLayout(CatData& record) {
    const bool mayShow = Progress::CanShowInviteCondition();
    SetShownOf(noInviteInfoText, !mayShow);
    if (!mayShow) {
        SetShown(inviteWindow, false);
        SetShownOf(inviteButton, false);
        return;
    }
    const std::vector<InviteConditionData> conditions = InviteConditions::GetInviteConditions(record.key);
    if (inviteConditionList) inviteConditionList->ShowList(conditions);
    if (favoriteItemSourceRow) Destroy(favoriteItemSourceRow.get());
    favoriteItemSourceRow = nullptr;
    if (inviteConditionList)
        if (const Prefab row = Resources::Load(favoriteItemSourcePrefab))
            favoriteItemSourceRow =
                Ref<GameObject>(Instantiate(row, inviteConditionList->transform()->parent()));
    const bool met = InviteConditions::IsInviteConditionMet(conditions);
    if (inviteButton) inviteButton->SetInteractable(met);
    const CatTalkSituation situation = met ? CatTalkSituation::InviteReady : CatTalkSituation::InviteNotReady;
    const ::CatBaseData* kind = record.CatBaseData();
    const CatCharacter character = kind ? kind->catCharacter : CatCharacter::shy;
    const LocaleData* table = LocaleData::Instance();
    const int lines = table ? table->GetCatTalkLenth(situation, character) : 0;
    // No lines for the pair: the cat says nothing rather than a key.
    if (lines <= 0) return;
    DisplayCatTalk(Locale::Get(CatTalk::LineKey(situation, character, Random::Range(0, lines))));
}

void CatInfoPopup::HideAll() {
    SetShownOf(inviteButton, false);
    SetShown(inviteWindow, false);
    SetShown(defaultWindow, false);
    SetShownOf(noInviteInfoText, false);
    SetShownOf(duplicateText, false);
}

// Brings the petting parts back to their resting state. The ready sign is the one part left on;
// the speech balloon isn't touched.
void CatInfoPopup::HideInteractionUI() {
    SetShown(rubGaugeGO, false);
    SetShown(rubArea, false);
    SetShown(rubHand, false);
    SetShown(touchHand, false);
    SetShown(stateDescriptionGO, false);
    // Zeroed along with the hidden description, or the next status pass would show it again.
    descriptionTimer = 0;
    SetShown(timerIcon_rubCooltime, false);
    SetShown(timerIcon_sulk, false);
    SetShown(timerIcon_refuse, false);
    SetShown(timerGO, false);
    SetShown(poseGO, false);
    SetShown(busyGO, false);
    SetShown(normalGO, true);
}

// ---- inviting -------------------------------------------------------------------------------------------

// The invite rule spends the items, makes the resident and commits once (local and cloud); the
// roster follows with the ceremony.
void CatInfoPopup::Invite() {
    if (!data) return;
    const std::shared_ptr<CatData> record = data;
    if (!rules::InviteCat(record)) return;
    if (inviteButton) inviteButton->Disable();
    AnalyticsManager::LogEvent("m_cat_invite", std::vector<EventParam>{EventParam("key", record->key)});
    const int residents = PlayData::Data() ? static_cast<int>(PlayData::Data()->residentCatDatas.size()) : 0;
    AnalyticsManager::LogEvent(Format("m_cat_invite_{0:000}", residents));
    if (!Progress::IsTutorialComplete(TutorialProgress::InviteCat))
        TutorialGuidePort::Get().SetFirstTimeInvite();
    UpdateDisplay(*record);
    preventClose = false;
    CatWindowHost& host = CatWindowHostPort::Get();
    if (host.IsCatsPopupOpen()) host.CloseCatsPopupKeepHidden();
    showUIWhenClosing = false;
    Close();
}

// The grade window over this one, for the shown record (a resident's: the invite layout has no grade
// line). Only after the whole tutorial, whose steps hold the detail window for their own taps.
void CatInfoPopup::OpenGradeInfoPopup() {
    if (!data || data->grade < 1 || !Progress::IsTutorialCompleteAll()) return;
    GradeInfoPopup::Open(data);
    TouchBlock::PreventTouchUntil(10);
}

// ---- speech ---------------------------------------------------------------------------------------------

void CatInfoPopup::DisplayCatTalk(const std::string& talkStr) {
    // A line that arrives while the window is inactive is dropped, not kept for later.
    if (!gameObject()->activeInHierarchy()) return;
    SetText(catTalkText, talkStr);
    // The previous line's fade, scaling and routine are all stopped. Its routine, left running,
    // would hide the balloon in the middle of the new line.
    if (talkSequence.IsActive()) talkSequence.Kill();
    if (talkBalloonScaleTween.IsActive()) talkBalloonScaleTween.Kill();
    if (talkRoutine) StopRoutine(talkRoutine);
    talkRoutine = StartRoutine(ShowTalkBalloon());
}

Routine CatInfoPopup::ShowTalkBalloon() {
    const Ref<GameObject> balloon = talkBalloon;
    if (!balloon) co_return;
    balloon->SetActive(true);
    if (talkSequence.IsActive()) talkSequence.Kill();
    // The fade needs a canvas group; a balloon without one simply appears and disappears.
    if (auto* group = balloon->GetComponent<CanvasGroup>()) {
        group->set_alpha(0);
        const Ref<CatInfoPopup> self(this);
        talkSequence = DOTween::Sequence();
        // The fade takes 1.5 s in and 1 s out around the show time, 2.5 s more than the show time
        // in all. The routine waits 3 s more, so the balloon is switched off half a second after
        // it has faded.
        talkSequence.Append(DOFade(group, 1, 1.5f))
            .AppendInterval(talkUIShowTime)
            .Append(DOFade(group, 0, 1));
        talkSequence.OnComplete([self] {
            if (self) self->talkSequence = {};
        });
    }
    if (talkBalloonScaleTween.IsActive()) talkBalloonScaleTween.Kill();
    Transform* t = balloon->transform();
    // The balloon pops up: from a tenth of its size to slightly too large in 0.3 s, then back to
    // full size in 0.2 s.
    t->set_localScale(glm::vec3(0.1f));
    const Ref<Transform> scaled(t);
    talkBalloonScaleTween = DOScale(t, 1.1f, 0.3f).SetEase(Ease::InOutSine).OnComplete([scaled] {
        if (scaled) DOScale(scaled.get(), 1.0f, 0.2f).SetEase(Ease::InOutSine);
    });
    co_await WaitForSeconds{talkUIShowTime + 3};
    if (balloon) balloon->SetActive(false);
    // The handle is emptied at the end, so the next line doesn't try to stop a finished routine.
    talkRoutine = {};
}

// ---- the petting status ---------------------------------------------------------------------------------

void CatInfoPopup::DisplayUpdatableUI(CatInteraction* interaction) {
    if (!interaction) return;
    // One status loop at a time: a second call replaces the first.
    if (statusRoutine) StopRoutine(statusRoutine);
    statusRoutine = StartRoutine(_UpdateTimer(Ref<CatInteraction>(interaction)));
}

// The first pass runs at once and later ones follow at StatusInterval. The loop ends when the
// interaction is gone or when CleanUp stops it.
Routine CatInfoPopup::_UpdateTimer(Ref<CatInteraction> interaction) {
    while (interaction) {
        UpdateStatus(interaction.get());
        co_await WaitForSeconds{StatusInterval};
    }
}

std::string CatInfoPopup::TimerText(float remainCoolTime) {
    // A timer that ran past its end reads 0:00, never "-1:00".
    const float left = std::max(0.0f, remainCoolTime);
    // Whole minutes and seconds, both rounded down: 125.7 s gives 2 and 5, shown as 2:05.
    const int minutes = static_cast<int>(std::floor(left / 60.0f));
    const int seconds = static_cast<int>(std::fmod(left, 60.0f));
    return Format("{0}:{1:D2}", minutes, seconds);
}

void CatInfoPopup::UpdateStatus(CatInteraction* interaction) {
    if (!interaction) return;
    using State = CatInteraction::InteractionState;
    const State state = interaction->interActionState;
    // Any of three countdowns shows the timer. The petting cool-down outranks the other two, so
    // exactly one icon is lit: a sulking cat that is also in petting cool-down shows just the
    // petting icon.
    const bool timing = interaction->isRubCoolTime || state == State::sulkCoolTime || state == State::refuse;
    if (timing) {
        SetShown(normalGO, false);
        SetShown(timerIcon_rubCooltime, interaction->isRubCoolTime);
        SetShown(timerIcon_sulk, !interaction->isRubCoolTime && state == State::sulkCoolTime);
        // Within this branch, neither petting cool-down nor sulking leaves refusal as the one
        // remaining case.
        SetShown(timerIcon_refuse, !interaction->isRubCoolTime && state != State::sulkCoolTime);
        SetShown(timerGO, true);
        SetText(timerText, TimerText(interaction->remainCoolTime));
    } else {
        SetShown(normalGO, true);
        SetShown(timerGO, false);
    }
    SetShown(poseGO, state == State::start || state == State::pose);
    const bool busy = cat && cat->IsBusy();
    SetShown(busyGO, busy);
    // "Ready for pets" only when the cat is: neither busy nor counting a cool-down down.
    SetShown(normalGO, !busy && !timing);
    // Shown before the subtraction, so a timer of two intervals keeps the description up for two
    // passes.
    SetShown(stateDescriptionGO, descriptionTimer > 0);
    if (descriptionTimer > 0) descriptionTimer -= StatusInterval;
}

void CatInfoPopup::PlayTouchEffect() {
    if (!touchEffect) return;
    // Switching the effect off and on again restarts it when it is still showing from an earlier
    // touch.
    touchEffect->SetActive(false);
    // The first finger gives the position, or the mouse when nothing touches the screen. The
    // effect's own depth is kept below.
    const glm::vec3 pointer =
        Input::touchCount() > 0 ? glm::vec3(Input::GetTouch(0).position, 0) : Input::mousePosition();
    touchEffect->transform()->set_position({pointer.x, pointer.y, touchEffect->transform()->position().z});
    touchEffect->SetActive(true);
    const Ref<CatInfoPopup> self(this);
    Invoke(
        [self] {
            if (self) self->HideTouchEffect();
        },
        1.2f);
}

void CatInfoPopup::HideTouchEffect() {
    SetShown(touchEffect, false);
}

void CatInfoPopup::EventHalfHideUI(bool moveDown) {
    // The shift is relative to where the panel stands, so a repeated call in the same direction
    // must be ignored or the panel would drift further.
    if (!catInfoMainPannel || moveDown == isMovedDown) return;
    Transform* panel = catInfoMainPannel->transform();
    const float y = panel->position().y + (moveDown ? -HalfHideDistance : HalfHideDistance);
    DOMoveY(panel, y, 1.0f);
    // Changed as the slide begins, not when it ends.
    isMovedDown = moveDown;
}

void CatInfoPopup::EnableChangePopupButton(bool enabled) {
    // Switches the button component; whether the button can be seen is decided in Show.
    if (changePopupButton) changePopupButton->set_enabled(enabled);
}

void CatInfoPopup::EnableChangeCatButton(bool enabled) {
    if (!Progress::IsTutorialCompleteAll() || LiveCatCount() <= 1) return;
    SetShownOf(SelectPrevButton, enabled);
    SetShownOf(SelectNextButton, enabled);
}

// ---- stepping through the cats ---------------------------------------------------------------------------

Cat* CatInfoPopup::GetNextCat(int increment) const {
    return CatManager::HasInstance() ? CatManager::Instance()->StepThroughCats(cat.get(), increment) : nullptr;
}

void CatInfoPopup::SelectPrev() {
    SelectCat(-1);
}

void CatInfoPopup::SelectNext() {
    SelectCat(1);
}

void CatInfoPopup::SelectCat(int increment) {
    Cat* next = GetNextCat(increment);
    if (!next) return;
    // The camera turns to the new cat first. The old window then closes keeping focus, so its
    // closing doesn't send the camera away from the cat the new window is about to show.
    if (CameraController* cam = Cam()) cam->ChangeFocusTarget(next->gameObject(), false);
    CloseWithKeepFocus();
    if (PopupManager::HasInstance()) CatInfoPopup::Open(next, false);
    TouchBlock::PreventTouchUntil(10);
}

// ---- closing ----------------------------------------------------------------------------------------------

void CatInfoPopup::CloseWithKeepFocus() {
    // Has to come before Close, whose listener chooses the path by this flag.
    exitFocusOnClose_ = false;
    Close();
}

void CatInfoPopup::OnCloseWithExitFocus() {
    OnClose(true);
}

void CatInfoPopup::OnCloseWithKeepFocus() {
    OnClose(false);
}

// Cuts the ties to the live cat and stops what is still running, on both closing paths.
void CatInfoPopup::CleanUp() {
    if (cat) {
        if (cat->data) cat->data->onChange = nullptr;
        if (cat->catTalk) cat->catTalk->onChange = nullptr;
    }
    // Completed instead of killed, so the balloon's fade jumps to its end and its handler empties
    // the handle.
    if (talkSequence.IsActive()) talkSequence.Complete();
    if (talkRoutine) StopRoutine(talkRoutine);
    if (statusRoutine) StopRoutine(statusRoutine);
    // Emptied so that a second call finds nothing to stop.
    talkRoutine = statusRoutine = {};
}

void CatInfoPopup::OnClose(bool exitFocus) {
    CleanUp();
    // The window's own record is released too, because the cat may already be gone, and CleanUp
    // then couldn't reach the record through it.
    if (data) data->onChange = nullptr;
    // With focus kept, neither HUD nor camera is touched, as another window takes over the same
    // view.
    if (!exitFocus) return;
    if (showUIWhenClosing) HudPort::Get().ShowUI(true, 1.0f, false, false);
    if (CameraController* cam = Cam()) {
        // A camera move still running jumps to its end first, so it can't pull against the move
        // that leaves the cat.
        DOComplete(cam->transform());
        cam->ExitFocus();
    }
}
