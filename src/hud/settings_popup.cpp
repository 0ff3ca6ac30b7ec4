#include "hud/settings_popup.h"

#include <algorithm>

#include "accounts/authentication_manager.h"
#include "foundation/edition_settings.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_calls.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/graphic_setting.h"
#include "player/play_data.h"

using namespace engine;

namespace {
using AutoQualtiySetting = SaveData::AutoQualtiySetting;
// Shared by every instance of the window and reached through shouldRefresh(), so a refresh can be
// requested without holding a pointer to an open one.
EngineStatic<bool> refreshFlag;

// Quality toggles 0 to 3 are cast straight to GraphicSetting; a higher index means automatic.
constexpr int LastFixedQuality = 3;

using ui_calls::AddClick;

void OpenPage(Button* button, std::string (*url)(), bool block = true) {
    AddClick(
        button, [url] { Application::OpenURL(url()); }, block);
}

const char* QualityKey(GraphicSetting level) {
    switch (level) {
        case GraphicSetting::low:
            return "ui.graphicSetting.low";
        case GraphicSetting::medium:
            return "ui.graphicSetting.medium";
        case GraphicSetting::high:
            return "ui.graphicSetting.high";
        case GraphicSetting::veryHigh:
            return "ui.graphicSetting.veryHigh";
    }
    // A value outside the four levels, such as one cast from a bad number, is labelled as high
    // instead of returning null.
    return "ui.graphicSetting.high";
}

// The index of the group's first toggle that is on among the toggles, -1 for none.
int FirstOnIndex(const std::vector<Toggle*>& toggles) {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]->isOn()) return static_cast<int>(i);
    return -1;
}

// The order here is the order of the number format toggles: index 0 is Auto, index 1 is Alphabet.
// SetNumberFormat sizes its group from this list, so a mode added here gets a toggle of its own,
// but it also needs a text under its key.
const std::vector<NumberFormatMode>& OfferedModes() {
    static const std::vector<NumberFormatMode> modes = {NumberFormatMode::Auto, NumberFormatMode::Alphabet};
    return modes;
}

Text* FirstTextUnder(Component* c) {
    return c ? c->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
}
// Looks for a child by the exact name "Label"; a toggle without one gives null, and the callers
// then leave its text alone.
Text* LabelOf(Toggle* toggle) {
    if (!toggle) return nullptr;
    if (Transform* label = toggle->transform()->Find("Label"))
        return label->gameObject()->GetComponent<Text>();
    return nullptr;
}
}  // namespace

bool& SettingsPopup::shouldRefresh() {
    return *refreshFlag;
}

// Reads the group's direct children in order, skipping those without a Toggle, and does not filter
// on whether they are active. That matters to SetLanguage and SetNumberFormat, which hide the
// toggles first and list them afterwards. A null group gives an empty list, which callers treat as
// nothing to set up.
std::vector<Toggle*> SettingsPopup::TogglesOf(ToggleGroup* group) const {
    std::vector<Toggle*> out;
    if (!group) return out;
    for (Transform* child : group->transform()->children())
        if (auto* t = child->gameObject()->GetComponent<Toggle>()) out.push_back(t);
    return out;
}

void SettingsPopup::OnCreated() {
    Popup::OnCreated();
    shouldRefresh() = false;
    SetAccount();
    SetSound();
    SetGraphics();
    SetBackupButtons();
    if (couponButton) {
        AddClick(couponButton.get(), [] { SettingsServicesPort::Get().OpenCouponPopup(); });
        const bool review = SettingsServicesPort::Get().IsIOSReview();
        couponButton->gameObject()->SetActive(!review);
    }
    SetNotifications();
    SetOtherButtons();
    SetLanguage();
    SetNumberFormat();
}

void SettingsPopup::OnEnable() {
    // Captured as a Ref instead of a bare this, so that the callback can test the window before
    // touching it. The other handlers that need the window do the same.
    Ref<SettingsPopup> self(this);
    languageListener_ = Locale::AddLanguageChangeListener([self] {
        if (!self) return;
        self->UpdateText();
        self->SetVisibleByLocale();
    });
}

void SettingsPopup::OnDisable() {
    // Zero stands for no registration. Resetting the id below makes a second disable do nothing,
    // and OnEnable stores a new one.
    if (languageListener_) Locale::RemoveLanguageChangeListener(languageListener_);
    languageListener_ = 0;
}

void SettingsPopup::Update() {
    if (shouldRefresh()) {
        // Cleared before the refresh, so a request raised while it runs is kept for the next
        // Update. Several requests between two updates end in one refresh.
        shouldRefresh() = false;
        RefreshAccountSetting();
    }
}

// ---- account -------------------------------------------------------------------------------------

void SettingsPopup::RefreshAccountSetting() {
    // The account manager goes first when the game quits: a refresh asked for on the way out (the
    // quit's cloud save) finds no account to show and leaves the line as it is.
    if (AuthenticationManager::applicationIsQuitting()) return;
    AuthenticationManager* account = AuthenticationManager::Instance();
    if (!account) return;
    if (userIdText) userIdText->set_text(account->UserId());
    const bool linked = SettingsServicesPort::Get().IsLinked();
    if (isAuthenticated) isAuthenticated->SetActive(linked);
}

void SettingsPopup::SetAccount() {
    if (authButton) {
        authButton->onClick.RemoveAllListeners();
        Ref<SettingsPopup> self(this);
        AddClick(authButton.get(), [self] {
            if (self) self->AskToLinkAccount();
        });
    }
    RefreshAccountSetting();
}

void SettingsPopup::AskToLinkAccount() {
    const bool linked = SettingsServicesPort::Get().IsLinked();
    // Off a phone there is no platform account to link by itself: the account window offers the links.
    const RuntimePlatform here = Application::platform();
    const bool phone = here == RuntimePlatform::IPhonePlayer || here == RuntimePlatform::Android;
    // An unlinked Android phone goes on to the question below; a linked iPhone, or a desktop
    // whether linked or not, gets the account choice.
    if (linked || !phone) {
        SettingsServicesPort::Get().OpenAuthSelectPopup();
        return;
    }
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    // Asked when the player presses "Link account", never on opening: the question is then the top
    // window, which the back key closes first.
    const bool iOS = Application::platform() == RuntimePlatform::IPhonePlayer;
    Ref<SettingsPopup> self(this);
    popups->Confirm(Locale::Get("ui.btn.ok"),
                    Locale::Get(iOS ? "ui.popup.auth.iOS.autoAuth" : "ui.popup.auth.android.autoAuth"),
                    Locale::Get("ui.btn.ok"), Locale::Get("ui.btn.no"), [self] {
                        if (self) self->LinkAccount();
                    });
}

void SettingsPopup::LinkAccount() {
    // Connectivity is tested after the player has agreed, since it can change while the question
    // is open. Without a network no link is attempted.
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        if (PopupManager* popups = PopupManager::Instance())
            popups->Alert(Locale::Get("ui.btn.ok"), Locale::Get("ui.popup.auth.networkShouldReachable"));
        return;
    }
    const RuntimePlatform platform = Application::platform();
    if (platform != RuntimePlatform::IPhonePlayer && platform != RuntimePlatform::Android) return;
    // Nothing is returned here; the account line catches up when shouldRefresh() is raised and
    // Update sees it.
    SettingsServicesPort::Get().LinkPlatformAccount();
}

// ---- sound ---------------------------------------------------------------------------------------

void SettingsPopup::SetSound() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    if (bgmToggle) {
        // The stored state goes in before the listener and without notification, so showing it
        // neither commits the save nor touches the music.
        bgmToggle->SetIsOnWithoutNotify(data->bgmOn);
        bgmToggle->onValueChanged.AddListener([](bool v) {
            SaveData* d = PlayData::Data();
            // A value equal to the stored one ends here, which avoids a needless commit. A real
            // change is stored and committed first, then applied to the music. The sound effects
            // toggle below follows the same steps.
            if (!d || v == d->bgmOn) return;
            d->bgmOn = v;
            SaveService::Commit(SaveReason::settings);
            SettingsServicesPort::Get().SetMusic(v);
        });
    }
    if (sfxSoundToggle) {
        sfxSoundToggle->SetIsOnWithoutNotify(data->sfxOn);
        sfxSoundToggle->onValueChanged.AddListener([](bool v) {
            SaveData* d = PlayData::Data();
            if (!d || v == d->sfxOn) return;
            d->sfxOn = v;
            SaveService::Commit(SaveReason::settings);
            SettingsServicesPort::Get().SetSound(v);
        });
    }
}

// ---- graphics ------------------------------------------------------------------------------------

void SettingsPopup::SetGraphics() {
    SaveData* data = PlayData::Data();
    const std::vector<Toggle*> toggles = TogglesOf(graphicsToggleGroup.get());
    if (!data || toggles.empty()) return;
    autoQualityText = FirstTextUnder(toggles.back());
    const bool autoOn = data->autoQualtiySetting == AutoQualtiySetting::AutoOn;
    for (size_t i = 0; i < toggles.size(); ++i) {
        const bool last = i + 1 == toggles.size();
        const bool on =
            last ? autoOn : (!autoOn && static_cast<int>(i) == static_cast<int>(data->graphicSetting));
        toggles[i]->SetIsOnWithoutNotify(on);
    }
    SetAutoQualityText(autoQualityText.get());
    Ref<SettingsPopup> self(this);
    // Each toggle gets the same handler, which finds the choice from the group rather than from
    // the toggle that fired. The label is rewritten after OnGraphicsToggle, because it shows the
    // setting that call may just have changed.
    for (Toggle* t : toggles)
        t->onValueChanged.AddListener([self](bool v) {
            if (!self) return;
            self->OnGraphicsToggle(v);
            self->SetAutoQualityText(self->autoQualityText.get());
        });
}

void SettingsPopup::OnGraphicsToggle(bool value) {
    SaveData* data = PlayData::Data();
    // Moving from one toggle to another can report both the one going off and the one coming on;
    // the off report is ignored so the choice is handled once.
    if (!value || !data) return;
    const int i = FirstOnIndex(TogglesOf(graphicsToggleGroup.get()));
    if (i < 0) return;
    if (i > LastFixedQuality) {
        // The automatic toggle: the quality steps take over; nothing changes now.
        data->autoQualtiySetting = AutoQualtiySetting::AutoOn;
        SaveService::Commit(SaveReason::settings);
        return;
    }
    // Choosing a fixed level ends automatic mode. A setting other than AutoOn is left as it is.
    if (data->autoQualtiySetting == AutoQualtiySetting::AutoOn)
        data->autoQualtiySetting = AutoQualtiySetting::AutoOff;
    if (i != static_cast<int>(data->graphicSetting)) {
        data->graphicSetting = static_cast<GraphicSetting>(i);
        SaveService::Commit(SaveReason::settings);
    }
    // Outside the comparison above, so the level is applied even when it equals the stored one.
    SettingsServicesPort::Get().ChangeGraphicSetting(static_cast<GraphicSetting>(i));
}

// In automatic mode the label also names the level now in use: with high stored it reads as the
// word for automatic followed by the word for high in brackets. Otherwise it is the plain word.
// Missing text or save data leaves the label untouched.
void SettingsPopup::SetAutoQualityText(Text* text) {
    const SaveData* data = PlayData::Data();
    if (!text || !data) return;
    if (data->autoQualtiySetting == AutoQualtiySetting::AutoOn)
        text->set_text(Format("{0}({1})", Locale::Get("ui.graphicSetting.auto"),
                              Locale::Get(QualityKey(data->graphicSetting))));
    else
        text->set_text(Locale::Get("ui.graphicSetting.auto"));
}

// ---- backups (development builds) ----------------------------------------------------------------

void SettingsPopup::SetBackupButtons() {
    if (cloudGroup) cloudGroup->SetActive(Application::isDevelopmentBuild());
    Ref<SettingsPopup> self(this);
    AddClick(saveButton.get(), [self] {
        if (self) self->SaveBackup();
    });
    AddClick(loadButton.get(), [self] {
        if (self) self->LoadBackup();
    });
}

// Runs the action at once in the editor or where there is no game service. Otherwise the action
// waits for sign-in and runs on success alone; a failure shows the service's error text instead.
// Callers must therefore expect it to run after this method has returned, possibly with the window
// closed.
void SettingsPopup::WithSignIn(std::function<void()> action) {
    SettingsServices& services = SettingsServicesPort::Get();
    if (Application::isEditor() || !services.HasGameService()) {
        action();
        return;
    }
    PopupManager* popups = PopupManager::Instance();
    if (popups) popups->ShowWaitingPopup();
    // The action is captured by value because the parameter is gone once this method returns.
    services.GameServiceAuthenticate([action](bool success, const std::string& error) {
        PopupManager* p = PopupManager::Instance();
        // The waiting window is taken down before either outcome, so that it does not cover what
        // the action or the alert opens. The manager is fetched again since it may have gone in
        // the meantime.
        if (p) p->HideWaitingPopup();
        if (success)
            action();
        else if (p)
            p->Alert(Locale::Get("ui.popup.error.title"), error);
    });
}

void SettingsPopup::SaveBackup() {
    // Captures no window, as the check uses the services port alone and can go on after the window
    // closes.
    WithSignIn([] { SettingsServicesPort::Get().CheckSave(); });
}

void SettingsPopup::LoadBackup() {
    Ref<SettingsPopup> self(this);
    WithSignIn([self] {
        if (self) self->LoadCloudData();
    });
}

// Reached through WithSignIn. The load reports whether a backup was found; if so the player
// decides in the next window, otherwise an alert says there is none.
void SettingsPopup::LoadCloudData() {
    const bool found = SettingsServicesPort::Get().LoadCloudData();
    if (found) {
        SettingsServicesPort::Get().OpenLoadBackupPopup();
        return;
    }
    if (PopupManager* popups = PopupManager::Instance())
        popups->Alert(Locale::Get("ui.popup.cloud.noclouddata.title"),
                      Locale::Get("ui.popup.cloud.noclouddata.msg"));
}

// ---- notifications and other buttons -------------------------------------------------------------

void SettingsPopup::SetNotifications() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    struct Switch {
        Toggle* toggle;
        bool SaveData::*flag;
    };
    for (const Switch s : {Switch{useNotificationToggle.get(), &SaveData::useNotification},
                           Switch{marinaNotificationToggle.get(), &SaveData::marinaNotification},
                           Switch{mealNotificationToggle.get(), &SaveData::mealNotification}}) {
        if (!s.toggle) continue;
        s.toggle->SetIsOnWithoutNotify(data->*s.flag);
        Ref<Toggle> toggle(s.toggle);
        bool SaveData::*flag = s.flag;
        s.toggle->onValueChanged.AddListener([toggle, flag](bool) {
            SaveData* d = PlayData::Data();
            if (!d || !toggle || toggle->isOn() == d->*flag) return;
            d->*flag = toggle->isOn();
            SaveService::Commit(SaveReason::settings);
        });
    }
    AddClick(showNoticeButton.get(), [] { SettingsServicesPort::Get().ShowNotices(); });
}

void SettingsPopup::SetOtherButtons() {
    OpenPage(reviewButton.get(), &GameData::ReviewURL, false);
    OpenPage(termsOfServiceButton.get(), &GameData::TermsOfserviceURL);
    OpenPage(privacyButton.get(), &GameData::PrivacyURL);
    AddClick(importButton.get(), nullptr);
    AddClick(bugReportButton.get(), [] { SettingsServicesPort::Get().SendBugReport(); });
    const bool publisher = EditionSettings::IsPublisherEdition();
    const SystemLanguage language = Locale::currentLanguage();
    if (publisher && language == SystemLanguage::Japanese) {
        if (facebookButton) facebookButton->gameObject()->SetActive(false);
        if (instagramButton) instagramButton->gameObject()->SetActive(false);
    }
    OpenPage(facebookButton.get(), &GameData::FacebookPageURL);
    OpenPage(instagramButton.get(), &GameData::InstaPageURL);
    OpenPage(twitterButton.get(), &GameData::TwitterPageURL);
    const bool kakao = !publisher && language == SystemLanguage::Korean;
    if (kakao) OpenPage(kakaoButton.get(), &GameData::kakaoChatURL);
    if (kakaoButton) kakaoButton->gameObject()->SetActive(kakao);
    if (versionText)
        versionText->set_text("Version " + Application::version() + " (" + GameData::Publisher() + ")");
    if (showHideAdmin) showHideAdmin->gameObject()->SetActive(false);
}

void SettingsPopup::SetVisibleByLocale() {
    if (facebookButton)
        facebookButton->gameObject()->SetActive(Locale::currentLanguage() != SystemLanguage::Korean);
}

// ---- language and number format ------------------------------------------------------------------

void SettingsPopup::UpdateText() {
    const auto& languages = Locale::availableLanguage();
    const std::vector<Toggle*> toggles = TogglesOf(languageToggleGroup.get());
    for (size_t i = 0; i < languages.size() && i < toggles.size(); ++i)
        if (Text* text = FirstTextUnder(toggles[i]))
            text->set_text(Locale::Get(languages[i], "ui.settings.language.btn"));
    if (autoQualityText) SetAutoQualityText(autoQualityText.get());
}

// Clones the group's first toggle until there are `count`; each clone gets its own check mark and
// none of the first toggle's listeners.
static std::vector<Toggle*> EnsureToggles(ToggleGroup* group, size_t count,
                                          const std::function<std::vector<Toggle*>()>& list) {
    // With no toggle to copy from, the empty list is returned and the caller's loop does nothing.
    std::vector<Toggle*> toggles = list();
    if (toggles.empty()) return toggles;
    Toggle* first = toggles.front();
    // One toggle and a count of 2 give one clone; surplus toggles are kept, so the result can be
    // longer than count. The list is read again after each clone, and the loop ends only because
    // the clone lands under the parent that `list` reads.
    while (toggles.size() < count) {
        GameObject* copy = Instantiate(first->gameObject(), first->transform()->parent());
        copy->transform()->set_localPosition({0, 0, 0});
        auto* toggle = copy->GetComponent<Toggle>();
        toggle->onValueChanged.RemoveAllListeners();
        if (first->graphic) {
            // The mark is found in the clone by the name it has in the first toggle, so it must be
            // a child that can be found by that name.
            if (Transform* mark = copy->transform()->Find(first->graphic->gameObject()->name()))
                toggle->graphic = mark->gameObject()->GetComponent<Graphic>();
        }
        toggle->set_group(group);
        toggles = list();
    }
    return toggles;
}

void SettingsPopup::SetLanguage() {
    UpdateText();
    ToggleGroup* group = languageToggleGroup.get();
    if (!group) return;
    // Hidden first and shown again one by one below, so toggles beyond the number of languages
    // stay out of sight: with five toggles and three languages, indices 3 and 4 remain hidden.
    for (Toggle* t : TogglesOf(group)) t->gameObject()->SetActive(false);
    const auto& languages = Locale::availableLanguage();
    const std::vector<Toggle*> toggles =
        EnsureToggles(group, languages.size(), [this, group] { return TogglesOf(group); });
    Ref<SettingsPopup> self(this);
    for (size_t i = 0; i < languages.size() && i < toggles.size(); ++i) {
        Toggle* t = toggles[i];
        // Labelled again here because UpdateText ran before the clones existed.
        if (Text* label = LabelOf(t)) label->set_text(Locale::Get(languages[i], "ui.settings.language.btn"));
        t->SetIsOnWithoutNotify(languages[i] == Locale::currentLanguage());
        t->onValueChanged.RemoveAllListeners();
        t->onValueChanged.AddListener([self](bool v) {
            if (!v || !self) return;
            const int index = FirstOnIndex(self->TogglesOf(self->languageToggleGroup.get()));
            // Guards the lookup below against a group with nothing lit and against a toggle that
            // has no language.
            if (index < 0 || index >= static_cast<int>(Locale::availableLanguage().size())) return;
            // The locale has to change before the event goes out, since listeners, this window's
            // UpdateText among them, read their texts anew when called.
            Locale::SetLocale(Locale::availableLanguage()[index]);
            Locale::SendLanguageChangeEvent();
        });
        t->gameObject()->SetActive(true);
    }
}

void SettingsPopup::SetNumberFormat() {
    ToggleGroup* group = numberFormatToggleGroup.get();
    if (!group) return;
    if (Transform* parent = group->transform()->parent()) parent->gameObject()->SetActive(true);
    // Same pattern as SetLanguage: hide the whole group, clone up to the number of modes, then
    // show those that have one.
    for (Toggle* t : TogglesOf(group)) t->gameObject()->SetActive(false);
    const auto& modes = OfferedModes();
    const std::vector<Toggle*> toggles =
        EnsureToggles(group, modes.size(), [this, group] { return TogglesOf(group); });
    SaveData* data = PlayData::Data();
    Ref<SettingsPopup> self(this);
    for (size_t i = 0; i < toggles.size() && i < modes.size(); ++i) {
        Toggle* t = toggles[i];
        t->gameObject()->SetActive(true);
        if (Text* label = LabelOf(t))
            label->set_text(Locale::Get(Format("ui.settings.btn.numberFormat.{0}", Enums::Name(modes[i]))));
        // Without save data Auto is lit. A stored mode that is not among the offered ones lights
        // no toggle.
        const NumberFormatMode saved = data ? data->numberFormatMode : NumberFormatMode::Auto;
        t->SetIsOnWithoutNotify(saved == modes[i]);
        t->onValueChanged.RemoveAllListeners();
        t->onValueChanged.AddListener([self](bool v) {
            if (!v || !self) return;
            const int index = FirstOnIndex(self->TogglesOf(self->numberFormatToggleGroup.get()));
            if (index < 0 || index >= static_cast<int>(OfferedModes().size())) return;
            const NumberFormatMode mode = OfferedModes()[index];
            // Set before the save is looked up, so the new format takes effect even when there is
            // no save data to record it in.
            Numbers::SetNumberFormatMode(mode);
            if (SaveData* d = PlayData::Data()) d->numberFormatMode = mode;
        });
    }
}
