#include "cats/cat_meal_manager.h"

#include <algorithm>
#include <cmath>

#include "cats/cat_links.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/sound_manager.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/text_format.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "player/drop_reward_ui.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "records/facility_data.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

DateTime ServerNow() {
    return PlayData::ServerUtcNow();
}

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

bool CameraEventRuns() {
    return CameraController::HasInstance() && CameraController::Instance()->onEventSequence;
}

// The current island's key, or nothing when the save names no island of the table.
std::string CurrentIslandKey() {
    const SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    if (!save || !data) return {};
    // The index comes from the save, so both ends are checked before the cast to size_t. In a
    // table of three islands, -1 and 3 both return nothing.
    const int index = save->currentIslandIndex;
    if (index < 0 || index >= static_cast<int>(data->islands.size())) return {};
    return data->islands[static_cast<size_t>(index)].key;
}

}  // namespace

// ---- the tap target ----------------------------------------------------------------------------------

void CatMealCollider::Start() {
    priority = 0;
    gameObject()->set_layer(LayerMask::NameToLayer("Focus"));
    Ref<CatMealCollider> self(this);
    onClick = [self] {
        if (self) self->OnClick();
    };
}

void CatMealCollider::OnClick() {
    if (!CatMealManager::IsCatHouseUnlocked() || !Progress::IsTutorialCompleteAll() || CameraEventRuns() ||
        CatLinksPort::Get().DecoEditPreventTouch())
        return;
    if (!GameManager::IsNetworkAvailable()) {
        if (PopupManager::HasInstance()) PopupManager::Instance()->AlertError("required_connection");
        return;
    }
    CatMealManager* meals = CatMealManager::HasInstance() ? CatMealManager::Instance() : nullptr;
    // Only the meal place of the island the player is on gives meals.
    if (!meals || !meals->IsBoundTo(gameObject()->GetComponentInParent<CatMealPlace>())) return;
    if (CatMealManager::IsTimeOver())
        meals->GiveMeal();
    else
        meals->FlashProgressBar();
}

// ---- the manager's facts -------------------------------------------------------------------------------

bool CatMealManager::IsTimeOver() {
    return PlayData::IsCooldownFinished(CooldownKey, ServerNow());
}

double CatMealManager::MealCooldownTime() {
    // The unit is minutes and the value may be a fraction: 0.3 means 18 seconds. Callers must keep
    // it a double, as an int would turn it into 0.
    return Application::isDevelopmentBuild() ? 0.3 : static_cast<double>(GameData::MealCooldown);
}

TimeSpan CatMealManager::RemainTime() {
    return TimeSpan{PlayData::GetCooldown(CooldownKey) - ServerNow().ticks};
}

bool CatMealManager::IsCatHouseUnlocked() {
    if (!FacilityManager::HasInstance()) return false;
    const Facility* house = FacilityManager::Instance()->CatHouse();
    // A cat house whose record has level 0 stands on the island but is not built yet, so it counts
    // as locked.
    return house && house->data && house->data->level >= 1;
}

std::string CatMealManager::RemainTimeText(TimeSpan left) {
    // A finish time in the past gives a negative span, which is shown as zero.
    if (left.ticks < 0) left = TimeSpan::Zero();
    // Parts of a second are dropped, so 59.9 s reads 00:00:59. For 3723 s the hours are 3723 /
    // 3600 = 1, the minutes 62 % 60 = 2 and the seconds 3, which gives 01:02:03.
    const int64_t seconds = left.ticks / TimeSpan::TicksPerSecond;
    return Format("{0:00}:{1:00}:{2:00}", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// ---- set-up and state -------------------------------------------------------------------------------

void CatMealManager::Start() {
    // Every island's place starts hidden; the current one shows its state at Init.
    for (CatMealPlace* place : FindObjectsOfType<CatMealPlace>(true)) {
        if (place == place_.get()) continue;  // bound (and shown as it stands) before this start
        if (place->giveCatMealEffect) place->giveCatMealEffect->gameObject()->SetActive(false);
        SetShown(place->mealObject, false);
        SetShown(place->remainTimeBar, false);
        SetShown(place->giveMealUI, false);
    }
}

// Copies the place's parts into the manager's own fields. With a null place every field is
// emptied, so nothing of the former island stays bound, and the other methods skip the parts they
// lack.
void CatMealManager::Bind(CatMealPlace* place) {
    place_ = Ref<CatMealPlace>(place);
    giveCatMealEffect = place ? place->giveCatMealEffect : Ref<ParticleSystem>();
    mealObject = place ? place->mealObject : Ref<GameObject>();
    giveMealUI = place ? place->giveMealUI : Ref<GameObject>();
    remainTimeBar = place ? place->remainTimeBar : Ref<GameObject>();
    remainTimeProgress = place ? place->remainTimeProgress : Ref<Image>();
    remainTimeText = place ? place->remainTimeText : Ref<Text>();
    catMealSeats = place ? place->catMealSeats : std::vector<Ref<Transform>>{};
    remainTimeBarCanvasGroup =
        remainTimeBar ? Ref<CanvasGroup>(remainTimeBar->GetComponent<CanvasGroup>()) : Ref<CanvasGroup>();
}

void CatMealManager::Init() {
    const std::string key = CurrentIslandKey();
    CatMealPlace* found = nullptr;
    for (CatMealPlace* place : FindObjectsOfType<CatMealPlace>(true))
        if (place->islandKey == key) found = place;
    // A missing place is logged but does not stop the set-up: Bind(nullptr) follows, and IsBoundTo
    // then refuses every tap.
    if (!found) Log::Error("CatMealManager: the island \"" + key + "\" has no meal place; no meals there");
    Bind(found);
    // CheckMeal does not look at the cat house itself, so the condition stands here.
    if (IsCatHouseUnlocked()) CheckMeal();
}

void CatMealManager::CheckMeal() {
    if (!Progress::IsTutorialCompleteAll()) {
        SetShown(giveMealUI, false);
        SetShown(mealObject, false);
        return;
    }
    const bool due = IsTimeOver();
    SetShown(mealObject, !due);
    SetShown(giveMealUI, due);
    if (!due) StartProgress();
}

void CatMealManager::ShowUI() {
    CheckMeal();
}

void CatMealManager::HideUI() {
    SetShown(giveMealUI, false);
    SetShown(mealObject, false);
}

void CatMealManager::ResetRemainTime() {
    // A finish time equal to now already counts as run out, so the CheckMeal below shows the sign
    // straight away.
    PlayData::SetCooldown(CooldownKey, ServerNow().ticks);
    CheckMeal();
}

std::vector<Transform*> CatMealManager::MealSeats() const {
    std::vector<Transform*> seats;
    for (const Ref<Transform>& seat : catMealSeats)
        if (seat) seats.push_back(seat.get());
    return seats;
}

// ---- the meal ----------------------------------------------------------------------------------------

void CatMealManager::GiveMeal() {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) return;
    Ref<CatMealManager> self(this);
    network->SyncAction([self] {
        CatMealManager* meals = self.get();
        // A second tap raced the first: its answer finds the meal given already. The server's time
        // counts whole seconds, so a meal due within the last second still counts as due.
        if (!meals || !PlayData::IsCooldownFinished(CooldownKey, ServerNow() + TimeSpan::FromSeconds(1)))
            return;
        const double amount = FacilityManager::HasInstance()
                                  ? FacilityManager::Instance()->GetElapseTimeGoldEarning(MealEarningSeconds)
                                  : 0.0;
        Wallet::AddGold(amount);
        meals->SetCatMealCooldown();
        if (meals->presentation_.IsRunning()) meals->StopRoutine(meals->presentation_);
        meals->presentation_ = meals->StartRoutine(meals->MealPresentation(amount));
        QuestEvents::Raise(&QuestEvents::onGiveMeal);
    });
}

void CatMealManager::SetCatMealCooldown() {
    // One reading of the clock serves both the meal date and the finish time, so the two cannot
    // differ.
    const DateTime now = ServerNow();
    if (SaveData* save = PlayData::Data()) save->lastMealDate = FormatDateTime(now);
    Log::Warning(Format("!!!NetworkTime: {0}", FormatDateTime(now)));
    PlayData::SetCooldown(CooldownKey, now.ticks + TimeSpan::FromMinutes(MealCooldownTime()).ticks);
    // The cool-down is committed at once with the gold already added, so a restart does not bring
    // the meal back.
    SaveService::Mark(SaveReason::catCare);
    SaveService::CommitMarked(SaveReason::catCare);
}

Routine CatMealManager::MealPresentation(double amount) {
    SetShown(giveMealUI, false);
    if (ParticleSystem* effect = giveCatMealEffect.get()) {
        effect->gameObject()->SetActive(true);
        effect->Play();
    }
    SoundManager::PlaySfx(SfxClip::catMeal);
    CatMealGatheringPort::Get().CallCatMealEvent(MealSeats());
    // The filled meal, the gold label and the bar wait until the effect has played for mealFxDelay
    // seconds.
    co_await WaitForSeconds{mealFxDelay};
    SetShown(mealObject, true);
    if (DropRewardUI::HasInstance()) {
        const glm::vec3 at =
            giveCatMealEffect ? giveCatMealEffect->transform()->position() : transform()->position();
        DropRewardUI::Instance()->DisplayDropReward(at, amount);
    }
    StartProgress();
    // The routine drops its own handle at its end, so the next meal finds nothing to stop.
    presentation_ = {};
}

// ---- the progress bar --------------------------------------------------------------------------------

void CatMealManager::FadeProgressBar(float alpha, float preDelay, float duration) {
    if (CanvasGroup* group = remainTimeBarCanvasGroup.get())
        DOFade(group, alpha, duration).SetDelay(preDelay);
}

void CatMealManager::SetProgressBarFadeOut(float alpha, float preDelay, float duration) {
    // A fade-out still waiting from an earlier call would hide the bar too soon. After taps at 0 s
    // and 2 s, the first would start at 3 s instead of 5 s, so it is killed first.
    if (fadeOutTween && fadeOutTween.IsActive()) fadeOutTween.Kill();
    fadeOutTween = {};
    if (CanvasGroup* group = remainTimeBarCanvasGroup.get())
        fadeOutTween = DOFade(group, alpha, duration).SetDelay(preDelay);
}

void CatMealManager::FlashProgressBar() {
    SetShown(remainTimeBar, true);
    UpdateProgress();
    FadeProgressBar(1, 0, 0.5f);
    SetProgressBarFadeOut(0, 3, 0.5f);
}

// One progress routine at a time: a new check stops the running one first.
void CatMealManager::StartProgress() {
    if (progress_.IsRunning()) StopRoutine(progress_);
    progress_ = StartRoutine(ProgressRoutine());
}

void CatMealManager::UpdateProgress() {
    const TimeSpan left = RemainTime();
    const double cooldown = MealCooldownTime();
    if (Image* fill = remainTimeProgress.get())
        fill->set_fillAmount(
            cooldown > 0 ? std::clamp(static_cast<float>(left.TotalMinutes() / cooldown), 0.0f, 1.0f) : 0.0f);
    if (Text* text = remainTimeText.get()) text->set_text(RemainTimeText(left));
}

Routine CatMealManager::ProgressRoutine() {
    // Counts the routine for as long as its locals live. The destructor lowers the count both when
    // the routine ends by itself and when its frame is destroyed after a stop.
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    } running(runningProgress_);
    SetShown(remainTimeBar, true);
    FadeProgressBar(1, 0, 0.5f);
    SetProgressBarFadeOut(0, 3, 0.5f);
    // The time left is read from the clock on each turn and not counted down, so a late wake-up or
    // a clock jump does not add up to an error.
    while (!IsTimeOver()) {
        UpdateProgress();
        co_await WaitForSeconds{1.0f};
    }
    // The loop leaves without drawing the last state, so this call sets the text to 00:00:00 and
    // empties the fill.
    UpdateProgress();
    co_await NextFrame{};
}
