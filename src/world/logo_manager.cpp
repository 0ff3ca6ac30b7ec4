#include "world/logo_manager.h"

#include "foundation/locale.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/ui/ui_tweens.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/world_services.h"

void LogoManager::OnCreated() {
    Singleton<LogoManager>::OnCreated();
    if (whiteScreen) {
        whiteScreen->set_color({1, 1, 1, 1});
        whiteScreen->gameObject()->SetActive(false);
    }
}

void LogoManager::Start() {
    if (PlayData::showTransferEvent() || !Progress::IsTutorialComplete(TutorialProgress::CatVisit))
        HideLogo();
}

void LogoManager::StartLogoAnimation(std::function<void()> onComplete) {
    ChangeLogo();
    StartRoutine(LogoRoutine(std::move(onComplete)));
}

void LogoManager::HideLogo() {
    if (back) back->gameObject()->SetActive(false);
}

void LogoManager::HideWhiteSpace() {
    if (whiteScreen) whiteScreen->gameObject()->SetActive(false);
}

void LogoManager::FadeScreen(float alpha, float duration) {
    if (!whiteScreen) return;
    engine::DOColor(whiteScreen.get(), {1, 1, 1, alpha}, duration);
}

void LogoManager::ChangeLogo() {
    engine::Log::Warning("Device language: " + engine::Application::systemLanguage());
    const SystemLanguage language = Locale::currentLanguage();
    // Points into langLogos, so the list must not change before the text is set. The first entry
    // of a language wins over duplicates, and with neither a match nor an English entry the text
    // stays as it was.
    const LangLogoPair* chosen = nullptr;
    for (const auto& pair : langLogos)
        if (pair.language == language) {
            chosen = &pair;
            break;
        }
    // A stored language outside the ten shows the English logo.
    if (!chosen)
        for (const auto& pair : langLogos)
            if (pair.language == SystemLanguage::English) {
                chosen = &pair;
                break;
            }
    if (chosen && logoImage) logoImage->set_text(chosen->logo);
}

engine::Routine LogoManager::LogoRoutine(std::function<void()> onComplete) {
    // Checked again until both hold: while saving is restricted, neither the animation nor
    // onComplete runs.
    co_await engine::WaitUntil(
        [] { return PlayData::isDataLoadedSuccesful() && !PlayData::isSaveRestricted(); });
    engine::DOTween::Init();
    co_await engine::WaitUntil([] { return engine::DOTween::IsInitialized(); });

    WorldScenePort::Get().PrepareLogoCamera();
    FadeScreen(0, FadeDuration);
    WorldScenePort::Get().EnterCameraEvent(std::string("LogoStart"));
    PlayLogoAnimation();
    if (back) back->gameObject()->SetActive(true);
    // Set before the tween is created, because the getter supplies the value the tween starts
    // from: 5 down to 0 over 2.5 seconds.
    BlurBackgroundSize = 5;
    engine::DOTween::To(
        this, [this] { return BlurBackgroundSize; }, [this](float v) { BlurBackgroundSize = v; }, 0.0f,
        ShowDuration);

    // The tweens above run side by side: the fades take 1 second, the scale 2.5 * 0.6 = 1.5 and
    // the blur 2.5, so this wait spans the longest of them.
    co_await engine::WaitForSeconds{ShowDuration};
    HideLogo();
    if (onComplete) onComplete();
}

void LogoManager::PlayLogoAnimation() {
    // "logoAni": the logo grows in and fades up while the cover clears.
    logoAnimationPlayed = true;
    if (!logoImage) return;
    engine::Transform* t = logoImage->transform();
    t->set_localScale({0.8f, 0.8f, 1});
    engine::DOScale(t, 1.0f, ShowDuration * 0.6f).SetEase(engine::Ease::OutBack);
    engine::Color c = logoImage->color();
    // Only alpha is cleared, so the logo keeps its own tint while it fades in.
    c.a = 0;
    logoImage->set_color(c);
    engine::DOFade(logoImage.get(), 1.0f, FadeDuration);
}
