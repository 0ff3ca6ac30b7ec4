#pragma once
// LogoManager: the logo overlay of the main scene. On a normal start it fades the white cover away
// over a blurred backdrop, plays the logo animation and then hands over to the main-scene
// controller; on a first run and after an island transfer it stays hidden.
#include <functional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

// One logo per language: the title as it is set in that language.
struct LangLogoPair {
    SystemLanguage language = SystemLanguage::English;
    std::string logo;
};

class LogoManager : public Singleton<LogoManager> {
public:
    static constexpr float ShowDuration = 2.5f;
    static constexpr float FadeDuration = 1.0f;

    // The backdrop, shown only during the logo animation.
    engine::Ref<engine::Image> back;
    // The blur size of the backdrop (5 when the animation starts, eased to 0).
    float BlurBackgroundSize = 0;
    // A full-screen white cover: opaque white and hidden at creation.
    engine::Ref<engine::Image> whiteScreen;
    std::vector<LangLogoPair> langLogos;
    // Shows the chosen logo.
    engine::Ref<engine::Text> logoImage;
    // The logo animation ("logoAni") has started.
    bool logoAnimationPlayed = false;

    void StartLogoAnimation(std::function<void()> onComplete);
    void HideLogo();
    void HideWhiteSpace();
    void FadeScreen(float alpha, float duration);
    void ChangeLogo();

    void Start() override;

protected:
    void OnCreated() override;

private:
    engine::Routine LogoRoutine(std::function<void()> onComplete);
    void PlayLogoAnimation();
};
