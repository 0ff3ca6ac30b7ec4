#include "hud/main_ui.h"

#include "facilities/mini_upgrade_button.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "hud/screenshot_ui.h"
#include "hud/settings_popup.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"
#include "world/camera_controller.h"
#include "world/touch_blocker.h"

using namespace engine;

namespace {
// Compares the object's own flag, not its visibility in the hierarchy, so a part under a hidden
// parent still gets the right state for when the parent returns. An unchanged state causes no
// SetActive call, which matters because the refresh asks every second.
void SetShown(GameObject* go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}
void SetShown(Component* c, bool visible) {
    if (c) SetShown(c->gameObject(), visible);
}
// Writes only a changed value, so the periodic refresh leaves steady labels alone.
void SetText(Text* text, const std::string& value) {
    if (text && text->text() != value) text->set_text(value);
}
}  // namespace

// ---- ResourceUI ----------------------------------------------------------------------------------

void ResourceUI::Init() {
    if (goldText) {
        Ref<Text> text = goldText;
        Wallet::Golds()
            .Subscribe([text](double gold) {
                if (text) text->set_text(Numbers::NumberFormat(gold, false));
            })
            .AddTo(this);
    }
    if (gemText) {
        Ref<Text> text = gemText;
        Wallet::Gems()
            .Subscribe([text](int32_t gems) {
                if (text) text->set_text(Numbers::NumberFormat(static_cast<double>(gems), false));
            })
            .AddTo(this);
    }
}

// ---- start-up and touch blocking -----------------------------------------------------------------

void MainUI::Init() {
    if (canvas_overlay) canvasOverlayCanvasGroup = canvas_overlay->GetComponent<CanvasGroup>();
    if (auto* counters = FindObjectOfType<ResourceUI>()) counters->Init();
    SetText(incomeGoldsText.get(), "");
    SetShown(adminButton.get(), Application::isDevelopmentBuild());
    ShowCameraEventSkipButton(false);
    if (touchBlocker) {
        preventTouchCanvas = touchBlocker->preventTouchCanvas;
        preventTouchCanvasRaycaster = touchBlocker->preventTouchCanvasRaycaster;
    }
    // The blocking canvas starts with its raycaster off, otherwise it could take the touches meant
    // for the HUD.
    if (preventTouchCanvasRaycaster) preventTouchCanvasRaycaster->set_enabled(false);
    if (miniUpgradeButton)
        if (auto* mini = miniUpgradeButton->GetComponent<MiniUpgradeButton>()) mini->Init();
    // The first frame already shows what is known: no status button, no "No internet" and no empty
    // label waits a second for the first refresh.
    Refresh();
    // Refresh has just run, so the count towards the next one starts from zero.
    time = 0;
}

void MainUI::PreventTouchUntil(int frame) {
    TouchBlock::PreventTouchUntil(frame);
}

// Goes straight to this HUD's own blocker, whereas the static PreventTouchUntil needs no MainUI at
// hand.
void MainUI::PreventTouch(int frame) {
    if (touchBlocker) touchBlocker->PreventTouch(frame);
}

// ---- showing and hiding --------------------------------------------------------------------------

void MainUI::FadeGroup(CanvasGroup* group, bool visible, float duration, bool kill) {
    if (!group) return;
    // Ends a fade still running on the group, so that two tweens don't pull its alpha in different
    // directions.
    if (kill) DOKill(group, true);
    // Input switches at once and only the alpha takes the duration: a group fading out stops
    // taking taps from the first frame.
    group->interactable = visible;
    group->blocksRaycasts = visible;
    DOFade(group, visible ? 1.0f : 0.0f, duration);
}

void MainUI::ShowUI(bool visible, float duration, bool includeTopUI, bool force) {
    const size_t first = includeTopUI ? 0 : 1;
    if (force) {
        for (auto& group : UICanvasGroups) FadeGroup(group.get(), visible, duration, true);
        return;
    }
    const bool tutorialDone = Progress::IsTutorialCompleteAll();
    for (size_t i = first; i < UICanvasGroups.size(); ++i) {
        // Before the first-run tutorial is over the HUD stays hidden whatever is asked.
        if (tutorialDone)
            FadeGroup(UICanvasGroups[i].get(), visible, duration, true);
        else
            FadeGroup(UICanvasGroups[i].get(), false, 0.0f, false);
    }
}

// Moves group 0 alone and doesn't look at the tutorial, so the top bar can be shown while ShowUI
// still keeps the other groups hidden.
void MainUI::ShowTopUI(bool visible, float duration) {
    if (UICanvasGroups.empty() || !UICanvasGroups[0]) return;
    CanvasGroup* top = UICanvasGroups[0].get();
    top->interactable = visible;
    top->blocksRaycasts = visible;
    DOFade(top, visible ? 1.0f : 0.0f, duration);
}

void MainUI::ShowCanvasOverlay(bool show) {
    if (!canvasOverlayCanvasGroup) return;
    canvasOverlayCanvasGroup->set_alpha(show ? 1.0f : 0.0f);
    canvasOverlayCanvasGroup->interactable = show;
    canvasOverlayCanvasGroup->blocksRaycasts = show;
}

void MainUI::ShowCameraEventSkipButton(bool visible) {
    SetShown(cameraEventSkipButton.get(), visible);
}

void MainUI::SetCameraEventSkipButtonEvent(std::function<void()> onButtonPressed) {
    if (!cameraEventSkipButton) return;
    if (!onButtonPressed) {
        cameraEventSkipButton->onClick.RemoveAllListeners();
        return;
    }
    // Listeners add up, so a caller that wants only its own action clears the old ones first by
    // passing an empty function.
    cameraEventSkipButton->onClick.AddListener([onButtonPressed] {
        onButtonPressed();
        PreventTouchUntil(10);
    });
}

void MainUI::StopUpgrade() {
    if (miniUpgradeButton)
        if (auto* mini = miniUpgradeButton->GetComponent<MiniUpgradeButton>()) mini->StopUpgrade();
}

void MainUI::ShowMiniUpgradeButton(bool visible) {
    SetShown(miniUpgradeButton.get(), visible);
}

void MainUI::ReadyScreenshot(bool isPopupOpen, std::function<void()> onReady,
                             std::function<void()> onUnready) {
    ScreenshotUI* panel = screenshotUI.get();
    if (!panel) return;
    panel->onReady = [onReady] {
        if (onReady) onReady();
    };
    // isPopupOpen is captured on entry, so what counts on leaving is whether a window was open
    // when the mode began. The camera leaves its focus only if it still has a target.
    panel->onUnready = [isPopupOpen, onUnready] {
        if (onUnready) onUnready();
        if (isPopupOpen || !CameraController::HasInstance()) return;
        CameraController* cam = CameraController::Instance();
        if (cam->cameraTarget) cam->ExitFocus();
    };
    panel->ReadyScreenshot();
}

bool MainUI::IsScreenshotMode() const {
    return screenshotUI && screenshotUI->gameObject()->activeInHierarchy();
}

bool MainUI::IsScreenshotTaken() const {
    return screenshotUI && screenshotUI->ScreenshotTaken();
}

// ---- the refresh ---------------------------------------------------------------------------------

void MainUI::Update() {
    // The remainder is carried over, so the rhythm doesn't drift: at 1.3 one refresh runs and 0.3
    // stays. At most one refresh runs per frame; after a long frame that leaves 3.5, the next
    // three frames refresh once each.
    if (time >= 1.0f) {
        time -= 1.0f;
        Refresh();
    }
    time += Time::deltaTime();
}

void MainUI::Refresh() {
    HudSources& s = HudSourcesPort::Get();
    // The 10 seconds here and in the label below belong together; change both or the text names
    // the wrong span.
    SetText(incomeGoldsText.get(), "+" + Numbers::NumberFormat(s.GoldEarning(10), false));
    SetText(incomeGoldsPerSecondText.get(), Locale::Get("facilityUpgradePopup.goldEarning.desc2", 10));
    SetText(catGoldBonusText.get(), Format("{0:P0}", s.TotalCatGoldBonus()));
    UpdateNotification();
    UpdateShopButton();
    UpdateGoldBuffUI();
    UpdateOfflineRewardButton();
    UpdateMarinaButton();
    UpdateNoInternetGO();
    UpdateDecoButtons();
    UpdateSeasonEventButton();
}

void MainUI::UpdateNotification() {
    if (!Progress::IsTutorialCompleteAll()) return;
    HudSources& s = HudSourcesPort::Get();
    const bool dots[6] = {
        PlayData::IsQuestRewardAvailable(), s.CanMakeResidentCat() || s.IsInviteItemCollected(),
        s.CanTransferIsland(),              Wallet::GotNewItem(),
        s.SeasonEventShowNoti(),            s.ResourceSearchIdleOrFinished(),
    };
    for (size_t i = 0; i < notiIcons.size() && i < 6; ++i)
        if (notiIcons[i]) notiIcons[i]->ShowNotiIcon(dots[i]);
}

void MainUI::UpdateShopButton() {
    if (shopButton) HudSourcesPort::Get().UpdateShopButton();
}

void MainUI::UpdateGoldBuffUI() {
    // Neither the offer nor the running coin shows before the boost's state is known.
    const std::optional<bool> state = HudSourcesPort::Get().GoldBuff();
    // An unknown state also reads as "not running" through value_or, so the offer needs the known
    // check as well.
    const bool known = state.has_value();
    const bool buff = state.value_or(false);
    SetShown(goldBuffIcon.get(), buff);
    SetShown(GoldBuffBtn.get(), known && !buff);
}

void MainUI::PlayGoldBuffFX() {
    Image* coin = goldBuffCoin.get();
    if (!coin) return;
    Transform* t = coin->transform();
    t->set_localScale(glm::vec3(1.0f));
    // Two yoyo loops of 0.18 s take the coin from 1 to 1.35 and back, 0.36 s in all.
    DOScale(t, 1.35f, 0.18f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
}

Text* MainUI::OfflineRewardButtonText() {
    // Looked up on first use and kept. Inactive children are searched too, since the button may be
    // hidden at that moment.
    if (!offlineRewardButtonText_ && offlineRewardButton)
        offlineRewardButtonText_ = offlineRewardButton->gameObject()->GetComponentInChildren<Text>(true);
    return offlineRewardButtonText_.get();
}

void MainUI::UpdateOfflineRewardButton() {
    if (!offlineRewardButton) return;
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        SetShown(offlineRewardButton.get(), false);
        return;
    }
    // No save data counts as no gold, which hides the button.
    const SaveData* data = PlayData::Data();
    const double gold = data ? data->additionalRewardGold : 0.0;
    SetShown(offlineRewardButton.get(), gold > 0);
    if (gold > 0) SetText(OfflineRewardButtonText(), Numbers::NumberFormat(gold, false));
}

void MainUI::UpdateMarinaButton() {
    HudSources& s = HudSourcesPort::Get();
    const bool show = s.IsMarinaIdle() || s.IsMarinaVisitReady() || s.IsMarinaAdAvailable();
    SetShown(marinaButton.get(), show);
    // The badge is refreshed only while the button shows.
    if (show) s.UpdateMarinaButton();
}

void MainUI::UpdateNoInternetGO() {
    SetShown(noInternetGO.get(), Application::internetReachability() == NetworkReachability::NotReachable);
}

void MainUI::UpdateSeasonEventButton() {
    SetShown(seasonEventGO.get(), HudSourcesPort::Get().IsSeasonEventOpen());
}

void MainUI::UpdateDecoButtons() {
    const bool tutorialOver = Progress::IsTutorialCompleteAll();
    SetShown(inventoryButton.get(), tutorialOver);
    SetShown(costumeBookButton.get(), tutorialOver);
    const std::optional<int> atelier = HudSourcesPort::Get().AtelierLevel();
    const SaveData* data = PlayData::Data();
    if (!atelier || *atelier <= 0 || !data) {
        SetShown(resourceSearchButton.get(), false);
        SetShown(editDecoButton.get(), false);
        return;
    }
    SetShown(resourceSearchButton.get(), data->canResourceSearch);
    SetShown(editDecoButton.get(), data->canInstallDeco);
}

// ---- button handlers -----------------------------------------------------------------------------

void MainUI::OpenWindow(HudWindow window) {
    HudWindowsPort::Get().Open(window);
}

void MainUI::OpenSettingsPopup() {
    SettingsPopup::RegisterTemplate();
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(SettingsPopup::TemplatePath);
}

// ---- the HUD port ---------------------------------------------------------------------------------

namespace {
// Asks HasInstance first and gives null when the scene has no HUD; the forwarding calls below are
// then dropped, not kept for later.
MainUI* SceneHud() {
    return MainUI::HasInstance() ? MainUI::Instance() : nullptr;
}
}  // namespace

// Reuses the scene's HUD and builds one only when there is none; either way its Init runs on every
// call.
void MainUIHud::Init() {
    MainUI* hud = SceneHud();
    if (!hud) hud = MainUI::Build();
    if (hud) hud->Init();
}
void MainUIHud::ShowUI(bool visible, float time, bool includeTopUI, bool force) {
    if (MainUI* hud = SceneHud()) hud->ShowUI(visible, time, includeTopUI, force);
}
void MainUIHud::ShowTopUI(bool visible, float time) {
    if (MainUI* hud = SceneHud()) hud->ShowTopUI(visible, time);
}
void MainUIHud::ShowCanvasOverlay(bool visible) {
    if (MainUI* hud = SceneHud()) hud->ShowCanvasOverlay(visible);
}
void MainUIHud::ShowCameraEventSkipButton(bool visible) {
    if (MainUI* hud = SceneHud()) hud->ShowCameraEventSkipButton(visible);
}
void MainUIHud::SetCameraEventSkipButtonEvent(std::function<void()> action) {
    if (MainUI* hud = SceneHud()) hud->SetCameraEventSkipButtonEvent(std::move(action));
}
bool MainUIHud::IsScreenshotMode() const {
    MainUI* hud = SceneHud();
    return hud && hud->IsScreenshotMode();
}
