// The settings window's template, put together in code: one panel of labelled rows.
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "hud/settings_popup.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

Text* Caption(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
              const std::string& key, int fontSize = 34) {
    Text* t = ub::Text(name, parent, pos, size, Locale::Get(key));
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleLeft;
    t->raycastTarget = false;
    t->gameObject()->AddComponent<LocaleText>()->key = key;
    return t;
}

// A toggle: the off skin, the on skin as its check mark, and a label child named "Label".
Toggle* MakeToggle(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                   const std::string& label = {}) {
    Image* back = ub::Image(name, parent, pos, size);
    back->set_sprite(UIStyle::Skin("toggle.off"));
    back->set_color(UIStyle::Palette("tab.off"));
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = back;
    Image* mark = ub::Image("Checkmark", back->gameObject(), {0, 0}, size);
    mark->set_sprite(UIStyle::Skin("toggle.on"));
    mark->set_color(UIStyle::Palette("button.green"));
    mark->raycastTarget = false;
    toggle->graphic = mark;
    Text* text = ub::Text("Label", back->gameObject(), {0, 0}, size, label);
    text->fontSize = 28;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    UIStyle::ButtonLabel(text);
    text->fontSize = 28;
    return toggle;
}

// A row of toggles under a group; `keys` label them (empty keys: labelled later by the window).
ToggleGroup* ToggleRow(const std::string& name, GameObject* window, float y,
                       const std::vector<std::string>& keys, float width) {
    GameObject* row = ub::Rect(name + "Row", window, {80, y}, {720, 70});
    GameObject* groupGo = ub::Rect(name, row, {0, 0}, {720, 70});
    auto* group = groupGo->AddComponent<ToggleGroup>();
    float x = -360 + width / 2;
    for (size_t i = 0; i < keys.size(); ++i) {
        Toggle* t = MakeToggle(name + "Toggle" + std::to_string(i), groupGo, {x, 0}, {width - 8, 64},
                               keys[i].empty() ? "" : Locale::Get(keys[i]));
        if (!keys[i].empty())
            t->transform()->Find("Label")->gameObject()->AddComponent<LocaleText>()->key = keys[i];
        t->set_group(group);
        x += width;
    }
    return group;
}

Button* SmallButton(const std::string& name, GameObject* parent, glm::vec2 pos, const std::string& key,
                    glm::vec2 size = {210, 80}) {
    Button* b = ub::Button(name, parent, pos, size, UIStyle::ButtonKind::Normal, Locale::Get(key));
    if (Text* label = ub::LabelOf(b)) {
        label->fontSize = 28;
        label->gameObject()->AddComponent<LocaleText>()->key = key;
    }
    return b;
}

// The account, sound, graphics, language and number format rows from `y` down; answers the y of
// the last row.
float BuildPreferenceRows(SettingsPopup* popup, GameObject* w, float y) {
    // Account.
    Caption(w, "AccountCaption", {-330, y}, {300, 60}, "ui.settings.account");
    popup->userIdText = ub::Text("UserIdText", w, {40, y}, {420, 60});
    popup->userIdText->fontSize = 28;
    popup->isAuthenticated =
        Caption(w, "IsAuthenticated", {300, y + 40}, {200, 40}, "ui.settings.linked", 24)->gameObject();
    popup->authButton = SmallButton("AuthButton", w, {350, y}, "ui.settings.link");

    // Sound.
    y -= 110;
    Caption(w, "MusicCaption", {-330, y}, {300, 60}, "ui.settings.music");
    popup->bgmToggle = MakeToggle("BgmToggle", w, {-80, y}, {150, 64});
    Caption(w, "SoundCaption", {60, y}, {300, 60}, "ui.settings.sound");
    popup->sfxSoundToggle = MakeToggle("SfxSoundToggle", w, {380, y}, {150, 64});

    // Graphics: four levels and the automatic one.
    y -= 110;
    Caption(w, "GraphicsCaption", {-330, y + 60}, {300, 50}, "ui.settings.graphics", 30);
    popup->graphicsToggleGroup = ToggleRow("GraphicsToggleGroup", w, y - 10,
                                           {"ui.graphicSetting.low", "ui.graphicSetting.medium",
                                            "ui.graphicSetting.high", "ui.graphicSetting.veryHigh", ""},
                                           144);

    // Language: one toggle in the template, cloned per language.
    y -= 150;
    Caption(w, "LanguageCaption", {-330, y + 60}, {300, 50}, "ui.settings.language", 30);
    popup->languageToggleGroup = ToggleRow("LanguageToggleGroup", w, y - 10, {""}, 144);
    if (auto* grid = popup->languageToggleGroup->gameObject()->AddComponent<GridLayoutGroup>()) {
        grid->cellSize = {172, 60};
        grid->spacing = {8, 8};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 5;
        grid->startCorner = GridLayoutGroup::Corner::UpperLeft;
    }
    ub::RectOf(popup->languageToggleGroup->gameObject())->set_sizeDelta({900, 130});

    // Number format.
    y -= 210;
    Caption(w, "NumberFormatCaption", {-330, y}, {300, 60}, "ui.settings.numberFormat", 30);
    GameObject* formatRow = ub::Rect("NumberFormatRow", w, {150, y}, {500, 70});
    GameObject* formatGroup = ub::Rect("NumberFormatToggleGroup", formatRow, {0, 0}, {500, 70});
    auto* fg = formatGroup->AddComponent<ToggleGroup>();
    MakeToggle("NumberFormatToggle0", formatGroup, {-120, 0}, {220, 64})->set_group(fg);
    popup->numberFormatToggleGroup = fg;
    return y;
}

// One caption and toggle per notification kind; answers the y below them.
float BuildNotificationRows(SettingsPopup* popup, GameObject* w, float y) {
    // Notifications.
    y -= 110;
    const char* notiKeys[] = {"ui.settings.notification.use", "ui.settings.notification.marina",
                              "ui.settings.notification.meal"};
    Ref<Toggle>* notiToggles[] = {&popup->useNotificationToggle, &popup->marinaNotificationToggle,
                                  &popup->mealNotificationToggle};
    for (int i = 0; i < 3; ++i) {
        Caption(w, std::string("NotificationCaption") + std::to_string(i), {-330, y}, {420, 60}, notiKeys[i],
                30);
        *notiToggles[i] = MakeToggle(std::string(i == 0   ? "UseNotification"
                                                 : i == 1 ? "MarinaNotification"
                                                          : "MealNotification") +
                                         "Toggle",
                                     w, {330, y}, {150, 60});
        y -= 80;
    }
    return y;
}

// The pages and services, the social links, the backups (development builds) and the version.
void BuildServiceRows(SettingsPopup* popup, GameObject* w, float y) {
    // Pages and services.
    y -= 40;
    popup->showNoticeButton = SmallButton("ShowNoticeButton", w, {-330, y}, "ui.settings.notice");
    popup->couponButton = SmallButton("CouponButton", w, {-110, y}, "ui.settings.coupon");
    popup->bugReportButton = SmallButton("BugReportButton", w, {110, y}, "ui.settings.bugReport");
    popup->reviewButton = SmallButton("ReviewButton", w, {330, y}, "ui.settings.review");
    y -= 100;
    popup->termsOfServiceButton =
        SmallButton("TermsOfServiceButton", w, {-220, y}, "ui.settings.terms", {320, 80});
    popup->privacyButton = SmallButton("PrivacyButton", w, {120, y}, "ui.settings.privacy", {320, 80});
    popup->importButton = SmallButton("ImportButton", w, {380, y}, "ui.hud.admin", {160, 80});
    popup->importButton->gameObject()->SetActive(false);
    y -= 100;
    const char* social[] = {"FacebookButton", "TwitterButton", "InstagramButton", "KakaoButton"};
    Ref<Button>* socialButtons[] = {&popup->facebookButton, &popup->twitterButton, &popup->instagramButton,
                                    &popup->kakaoButton};
    const char* socialLabels[] = {"f", "X", "IG", "Talk"};
    for (int i = 0; i < 4; ++i)
        *socialButtons[i] = ub::Button(social[i], w, {-270.0f + 180.0f * i, y}, {150, 80},
                                       UIStyle::ButtonKind::Yellow, socialLabels[i]);

    // Backups (development builds) and the version.
    y -= 100;
    GameObject* cloud = ub::Rect("CloudGroup", w, {0, y}, {900, 80});
    popup->saveButton = SmallButton("SaveButton", cloud, {-160, 0}, "ui.settings.cloud.save", {300, 80});
    popup->loadButton = SmallButton("LoadButton", cloud, {160, 0}, "ui.settings.cloud.load", {300, 80});
    popup->cloudGroup = cloud;
    popup->showHideAdmin = SmallButton("ShowHideAdmin", w, {400, -830}, "ui.hud.admin", {120, 60});
    popup->versionText = ub::Text("VersionText", w, {0, -830}, {600, 50});
    popup->versionText->fontSize = 26;
}

GameObject* BuildSettings() {
    BuildScope scope;
    GameObject* root = ub::Stretch("SettingsPopup", nullptr);
    auto* backdrop = root->AddComponent<Image>();
    UIStyle::Dim(backdrop);
    auto* popup = root->AddComponent<SettingsPopup>();
    Image* panel = ub::Image("Window", root, {0, 0}, {1000, 1760});
    UIStyle::Panel(panel);
    GameObject* w = panel->gameObject();
    Text* title = ub::Text("TitleText", w, {0, 810}, {700, 90}, Locale::Get("ui.settings.title"));
    UIStyle::Title(title);
    title->gameObject()->AddComponent<LocaleText>()->key = "ui.settings.title";
    Button* close = ub::Button("CloseButton", w, {440, 810}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    popup->closeButton = close;
    float y = BuildPreferenceRows(popup, w, 700);
    y = BuildNotificationRows(popup, w, y);
    BuildServiceRows(popup, w, y);
    return root;
}

}  // namespace

void SettingsPopup::RegisterTemplate() {
    static const bool registered = [] {
        Resources::RegisterTemplate(TemplatePath, BuildSettings);
        return true;
    }();
    (void)registered;
}
