// The settings window's template, put together in code: one panel of labelled rows.
#include "foundation/layout_build.h"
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

constexpr float kRowHeight = 76;
constexpr float kSwitchWidth = 150;
constexpr float kCaptionWidth = 250;

// A caption that follows the language, taking the room its row leaves.
Text* Caption(GameObject* parent, const std::string& name, const std::string& key, int fontSize = 34) {
    Text* t = ub::Text(name, parent, {0, 0}, {300, kRowHeight}, Locale::Get(key));
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleLeft;
    t->raycastTarget = false;
    t->gameObject()->AddComponent<LocaleText>()->key = key;
    ub::LayoutSize(t->gameObject(), -1, kRowHeight, 1);
    return t;
}

// A horizontal row of its children at their own widths (captions take what is left).
GameObject* Row(GameObject* parent, const std::string& name, float spacing = 16) {
    GameObject* row = ub::Rect(name, parent, {0, 0}, {900, kRowHeight});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = spacing;
    layout->childAlignment = TextAnchor::MiddleLeft;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    return row;
}

// A wrapping group of option buttons or page buttons.
GameObject* Flow(GameObject* parent, const std::string& name) {
    GameObject* flow = ub::Rect(name, parent, {0, 0}, {900, kRowHeight});
    auto* layout = flow->AddComponent<FlowLayoutGroup>();
    layout->spacing = {12, 12};
    layout->childAlignment = TextAnchor::MiddleLeft;
    return flow;
}

// An on/off switch: the off skin, the on skin as its check mark.
Toggle* Switch(const std::string& name, GameObject* parent) {
    Image* back = ub::Image(name, parent, {0, 0}, {kSwitchWidth, 64});
    back->set_sprite(UIStyle::Skin("toggle.off"));
    back->set_color(UIStyle::Palette("tab.off"));
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = back;
    Image* mark = ub::Image("Checkmark", back->gameObject(), {0, 0}, {kSwitchWidth, 64});
    ub::RectOf(mark->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(mark->gameObject())->set_sizeDelta({0, 0});
    mark->set_sprite(UIStyle::Skin("toggle.on"));
    mark->set_color(UIStyle::Palette("button.green"));
    mark->raycastTarget = false;
    toggle->graphic = mark;
    ub::LayoutSize(back->gameObject(), kSwitchWidth, 64);
    return toggle;
}

// A caption and its switch on one row: the caption never reaches under the switch.
Toggle* SwitchRow(GameObject* parent, const std::string& name, const std::string& key) {
    GameObject* row = Row(parent, name + "Row");
    Caption(row, name + "Caption", key);
    return Switch(name + "Toggle", row);
}

// An option button: a tab that is lit while chosen, as wide as its label (child "Label").
Toggle* Option(const std::string& name, GameObject* parent, const std::string& key) {
    Image* back = ub::Image(name, parent, {0, 0}, {200, 64});
    back->set_sprite(UIStyle::Skin("tab.off"));
    back->set_color(UIStyle::Palette("tab.off"));
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = back;
    Image* mark = ub::Image("Checkmark", back->gameObject(), {0, 0}, {200, 64});
    ub::RectOf(mark->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(mark->gameObject())->set_sizeDelta({0, 0});
    mark->set_sprite(UIStyle::Skin("tab.on"));
    mark->set_color(UIStyle::Palette("button.green"));
    mark->raycastTarget = false;
    mark->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    toggle->graphic = mark;
    Text* text =
        ub::Text("Label", back->gameObject(), {0, 0}, {200, 64}, key.empty() ? "" : Locale::Get(key));
    UIStyle::ButtonLabel(text);
    text->fontSize = 30;
    text->raycastTarget = false;
    if (!key.empty()) text->gameObject()->AddComponent<LocaleText>()->key = key;
    auto* layout = back->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->padding = {24, 24, 10, 10};
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = true;
    return toggle;
}

// A caption beside a wrapping group of options, one per key (empty keys: labelled later by the
// window, which clones the first option per choice).
ToggleGroup* OptionGroup(GameObject* parent, const std::string& name, const std::string& captionKey,
                         const std::vector<std::string>& keys) {
    GameObject* row = Row(parent, name + "Row");
    row->GetComponent<HorizontalLayoutGroup>()->childAlignment = TextAnchor::UpperLeft;
    Text* caption = Caption(row, name + "Caption", captionKey);
    ub::LayoutSize(caption->gameObject(), kCaptionWidth, kRowHeight);
    GameObject* flow = Flow(row, name);
    auto* grow = flow->AddComponent<LayoutElement>();
    grow->set_flexibleWidth(1);
    auto* group = flow->AddComponent<ToggleGroup>();
    for (size_t i = 0; i < keys.size(); ++i)
        Option(name + "Toggle" + std::to_string(i), flow, keys[i])->set_group(group);
    return group;
}

// A button as wide as its label.
Button* PageButton(const std::string& name, GameObject* parent, const std::string& key,
                   UIStyle::ButtonKind kind = UIStyle::ButtonKind::Normal) {
    Button* b = ub::Button(name, parent, {0, 0}, {210, 80}, kind, Locale::Get(key));
    if (Text* label = ub::LabelOf(b)) {
        label->fontSize = 30;
        label->gameObject()->AddComponent<LocaleText>()->key = key;
    }
    ub::FitToLabel(b, 28, 14);
    return b;
}

// The account, sound, graphics, language and number format rows.
void BuildPreferenceRows(SettingsPopup* popup, GameObject* content) {
    // Account: the caption, the linked mark and the link button; under them the user id on a line
    // of its own, since an id is one long word that would run under the button beside it.
    GameObject* account = Row(content, "AccountRow");
    Caption(account, "AccountCaption", "ui.settings.account");
    Text* linkedMark =
        ub::Text("IsAuthenticated", account, {0, 0}, {200, kRowHeight}, Locale::Get("ui.settings.linked"));
    linkedMark->fontSize = 24;
    linkedMark->alignment = TextAnchor::MiddleRight;
    linkedMark->gameObject()->AddComponent<LocaleText>()->key = "ui.settings.linked";
    ub::LayoutSize(linkedMark->gameObject(), -1, kRowHeight);
    popup->isAuthenticated = linkedMark->gameObject();
    popup->authButton = PageButton("AuthButton", account, "ui.settings.link");
    GameObject* idRow = Row(content, "AccountIdRow");
    popup->userIdText = ub::Text("UserIdText", idRow, {0, 0}, {900, 44});
    popup->userIdText->fontSize = 26;
    popup->userIdText->alignment = TextAnchor::MiddleLeft;
    popup->userIdText->resizeTextForBestFit = true;
    popup->userIdText->resizeTextMinSize = 14;
    popup->userIdText->resizeTextMaxSize = 26;
    ub::LayoutSize(popup->userIdText->gameObject(), -1, 44, 1);
    ub::LayoutSize(idRow, -1, 44);

    // Sound: music and effects, each caption beside its own switch.
    popup->bgmToggle = SwitchRow(content, "Bgm", "ui.settings.music");
    popup->sfxSoundToggle = SwitchRow(content, "SfxSound", "ui.settings.sound");

    // Choices: option buttons in wrapping groups. Graphics: four levels and the automatic one;
    // language: one option cloned per language; number format: one cloned per mode.
    popup->graphicsToggleGroup = OptionGroup(content, "GraphicsToggleGroup", "ui.settings.graphics",
                                             {"ui.graphicSetting.low", "ui.graphicSetting.medium",
                                              "ui.graphicSetting.high", "ui.graphicSetting.veryHigh", ""});
    popup->languageToggleGroup = OptionGroup(content, "LanguageToggleGroup", "ui.settings.language", {""});
    popup->numberFormatToggleGroup =
        OptionGroup(content, "NumberFormatToggleGroup", "ui.settings.numberFormat", {""});
}

// The notification switches, the pages and services, the social links, the backups (development
// builds) and the version.
void BuildServiceRows(SettingsPopup* popup, GameObject* content) {
    // Notifications.
    popup->useNotificationToggle = SwitchRow(content, "UseNotification", "ui.settings.notification.use");
    popup->marinaNotificationToggle =
        SwitchRow(content, "MarinaNotification", "ui.settings.notification.marina");
    popup->mealNotificationToggle = SwitchRow(content, "MealNotification", "ui.settings.notification.meal");

    // Pages and services, as wide as their labels, wrapping.
    GameObject* pages = Flow(content, "PageButtons");
    popup->showNoticeButton = PageButton("ShowNoticeButton", pages, "ui.settings.notice");
    popup->couponButton = PageButton("CouponButton", pages, "ui.settings.coupon");
    popup->bugReportButton = PageButton("BugReportButton", pages, "ui.settings.bugReport");
    popup->reviewButton = PageButton("ReviewButton", pages, "ui.settings.review");
    popup->termsOfServiceButton = PageButton("TermsOfServiceButton", pages, "ui.settings.terms");
    popup->privacyButton = PageButton("PrivacyButton", pages, "ui.settings.privacy");
    popup->importButton = PageButton("ImportButton", pages, "ui.hud.admin");
    popup->importButton->gameObject()->SetActive(false);
    GameObject* socialRow = Flow(content, "SocialButtons");
    const char* social[] = {"FacebookButton", "TwitterButton", "InstagramButton", "KakaoButton"};
    Ref<Button>* socialButtons[] = {&popup->facebookButton, &popup->twitterButton, &popup->instagramButton,
                                    &popup->kakaoButton};
    const char* socialLabels[] = {"f", "X", "IG", "Talk"};
    for (int i = 0; i < 4; ++i) {
        *socialButtons[i] =
            ub::Button(social[i], socialRow, {0, 0}, {150, 80}, UIStyle::ButtonKind::Yellow, socialLabels[i]);
        ub::LayoutSize((*socialButtons[i])->gameObject(), 150, 80);
    }

    // Backups (development builds) and the version.
    GameObject* cloud = Flow(content, "CloudGroup");
    popup->saveButton = PageButton("SaveButton", cloud, "ui.settings.cloud.save");
    popup->loadButton = PageButton("LoadButton", cloud, "ui.settings.cloud.load");
    popup->cloudGroup = cloud;
    GameObject* footer = Row(content, "Footer");
    popup->versionText = ub::Text("VersionText", footer, {0, 0}, {600, 50});
    popup->versionText->fontSize = 26;
    popup->versionText->alignment = TextAnchor::MiddleLeft;
    ub::LayoutSize(popup->versionText->gameObject(), -1, 50, 1);
    popup->showHideAdmin = PageButton("ShowHideAdmin", footer, "ui.hud.admin");
}

GameObject* BuildSettings() {
    BuildScope scope;
    GameObject* w = nullptr;
    // As tall as its rows: the window settles at the scale at which it fits the screen's safe area.
    GameObject* root = ub::DialogWindow("SettingsPopup", w, 1000);
    auto* popup = root->AddComponent<SettingsPopup>();
    // The title across the top, centred between a part as wide as the close button and the button.
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(w, title, close, "ui.settings.title");
    popup->closeButton = close;

    // Everything under the title, one row under the other at the height each needs.
    GameObject* content = ub::VBox("Content", w, 10);
    content->GetComponent<VerticalLayoutGroup>()->padding = RectOffset{18, 18, 0, 0};

    BuildPreferenceRows(popup, content);
    BuildServiceRows(popup, content);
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
