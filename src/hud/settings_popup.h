#pragma once
// The settings window: the account line (its link question asked when "Link account" is pressed), music and
// sound toggles, the graphics quality (four levels or automatic), the language and the number format, the
// three notification switches, the page links, the version label and, in development builds, the backup
// buttons. Every control is wired when the window is made (each opening makes a fresh one); the
// settings live in the save, the language in the localisation. A language change re-labels every
// open window, this one included.
#include <functional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/popup.h"
#include "hud/settings_services.h"
#include "player/graphic_setting.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

// What it asks of the rest of the game goes through SettingsServicesPort (hud/settings_services.h).
class SettingsPopup : public Popup {
public:
    engine::Ref<engine::Text> userIdText;
    engine::Ref<engine::Button> authButton;
    engine::Ref<engine::GameObject> isAuthenticated;
    engine::Ref<engine::Toggle> bgmToggle;
    engine::Ref<engine::Toggle> sfxSoundToggle;
    engine::Ref<engine::ToggleGroup> graphicsToggleGroup;
    engine::Ref<engine::ToggleGroup> languageToggleGroup;
    engine::Ref<engine::ToggleGroup> numberFormatToggleGroup;
    engine::Ref<engine::GameObject> cloudGroup;
    engine::Ref<engine::Button> loadButton;
    engine::Ref<engine::Button> saveButton;
    engine::Ref<engine::Toggle> useNotificationToggle;
    engine::Ref<engine::Toggle> marinaNotificationToggle;
    engine::Ref<engine::Toggle> mealNotificationToggle;
    engine::Ref<engine::Button> showNoticeButton;
    engine::Ref<engine::Button> reviewButton;
    engine::Ref<engine::Button> termsOfServiceButton;
    engine::Ref<engine::Button> privacyButton;
    engine::Ref<engine::Button> importButton;
    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::Button> bugReportButton;
    engine::Ref<engine::Button> couponButton;
    engine::Ref<engine::Button> facebookButton;
    engine::Ref<engine::Button> twitterButton;
    engine::Ref<engine::Button> instagramButton;
    engine::Ref<engine::Button> kakaoButton;
    engine::Ref<engine::Button> showHideAdmin;
    // Raised by the account code after its sign-in, link and cloud steps.
    static bool& shouldRefresh();
    engine::Ref<engine::Text> autoQualityText;

    void RefreshAccountSetting();
    void UpdateText();
    void SetVisibleByLocale();
    void SaveBackup();
    void LoadBackup();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    inline static const std::string TemplatePath = "Popup/SettingsPopup";
    static void RegisterTemplate();

protected:
    void OnCreated() override;

private:
    void SetAccount();
    // The "Link account" button: the link question while the account is not linked, else the
    // account choice.
    void AskToLinkAccount();
    void LinkAccount();
    void SetSound();
    void SetGraphics();
    void OnGraphicsToggle(bool value);
    void SetAutoQualityText(engine::Text* text);
    void SetBackupButtons();
    void SetNotifications();
    void SetOtherButtons();
    void SetLanguage();
    void SetNumberFormat();
    void LoadCloudData();
    void WithSignIn(std::function<void()> action);
    std::vector<engine::Toggle*> TogglesOf(engine::ToggleGroup* group) const;
    int languageListener_ = 0;
};
