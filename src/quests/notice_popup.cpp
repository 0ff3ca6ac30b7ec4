#include "quests/notice_popup.h"

#include <algorithm>

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/prefs_keys.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "quests/notice_manager.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

constexpr float kPanelWidth = 1000;
constexpr float kPanelPadding = 32;

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

NoticeManager* Notices() {
    return NoticeManager::HasInstance() ? NoticeManager::Instance() : nullptr;
}

std::string NowText() {
    return FormatDateTime(DeviceClock::Now());
}

GameObject* Heading(GameObject* parent, Button*& close, Text*& title) {
    return ub::CentredTitleRow(parent, title, close, "ui.popup.notice.title");
}

GameObject* BuildNoticeWindow() {
    GameObject* window = nullptr;
    GameObject* root = ub::DialogWindow("NoticePopup", window, kPanelWidth);
    auto* popup = root->AddComponent<NoticePopup>();
    // The text view.
    GameObject* text = ub::Column(window, "textWindowRect");
    Button* close = nullptr;
    Text* title = nullptr;
    Heading(text, close, title);
    popup->closeButton = Ref<Button>(close);
    popup->titleText = Ref<Text>(title);
    Text* message = ub::SizedLabel(text, "messageText", "", 34, 420, -1, 1, TextAnchor::UpperLeft);
    popup->messageText = Ref<Text>(message);
    GameObject* textActions =
        ub::Row(text, "Actions", Sizes::ActionButtonHeight, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->doNotShowTodayButton = Ref<Button>(ub::ActionButton(textActions, "doNotShowTodayButton",
                                                               Locale::Get("ui.popup.notice.donotshowtoday"),
                                                               UIStyle::ButtonKind::Normal, 460));
    popup->textWindowRect = Ref<GameObject>(text);
    // The banner view.
    GameObject* image = ub::Column(window, "imageWindowRect", Sizes::Spacing, TextAnchor::UpperCenter);
    // In a row of its own, so the banner keeps its width and stands in the middle.
    GameObject* bannerRow = ub::Row(image, "BannerRow", -1, 0, TextAnchor::MiddleCenter);
    Image* frame = ub::Image("imageButton", bannerRow, {0, 0}, {800, 400});
    frame->set_color({1, 1, 1, 1});
    ub::Size(frame->gameObject(), 800, 400);
    Button* banner = frame->gameObject()->AddComponent<Button>();
    banner->targetGraphic = frame;
    popup->imageButton = Ref<Button>(banner);
    popup->bannerImage = Ref<Image>(frame);
    Text* loading =
        ub::Label(frame->gameObject(), "loadingImage", Locale::Get("ui.popup.notice.loading.msg"), 34);
    ub::RectOf(loading->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(loading->gameObject())->set_sizeDelta({-40, -40});
    ub::Size(loading->gameObject(), -1, -1)->set_ignoreLayout(true);
    popup->loadingImage = Ref<GameObject>(loading->gameObject());
    GameObject* actionRow =
        ub::Row(image, "ActionRow", Sizes::ActionButtonHeight, 0, TextAnchor::MiddleCenter);
    popup->actionButton = Ref<Button>(ub::ActionButton(
        actionRow, "actionButton", Locale::Get("ui.popup.notice.gotoshop"), UIStyle::ButtonKind::Green, 460));
    GameObject* imageActions =
        ub::Row(image, "ImageActions", Sizes::ActionButtonHeight, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->doNotShowTodayImageButton = Ref<Button>(
        ub::ActionButton(imageActions, "doNotShowTodayImageButton",
                         Locale::Get("ui.popup.notice.donotshowtoday"), UIStyle::ButtonKind::Normal, 420));
    popup->imageCloseButton =
        Ref<Button>(ub::ActionButton(imageActions, "imageCloseButton", Locale::Get("ui.popup.notice.close"),
                                     UIStyle::ButtonKind::Yellow, 300));
    popup->imageWindowRect = Ref<GameObject>(image);
    return root;
}

// The catalogue's sample: the banner view with a picture of the banner's usual shape.
Popup* OpenNoticeSample(PopupManager&) {
    NoticePopup* popup = NoticePopup::ShowNoticeTextPopup();
    if (!popup) return nullptr;
    auto texture = PixelTexture::Create(1024, 512, "NoticeSample");
    for (size_t i = 0; i < texture->pixels.rgba.size(); i += 4) {
        texture->pixels.rgba[i] = 120;
        texture->pixels.rgba[i + 1] = 190;
        texture->pixels.rgba[i + 2] = 230;
        texture->pixels.rgba[i + 3] = 255;
    }
    Sprite sprite;
    sprite.name = "NoticeSample";
    sprite.size = {1024, 512};
    sprite.texture = texture;
    if (popup->imageWindowRect) popup->imageWindowRect->SetActive(true);
    if (popup->textWindowRect) popup->textWindowRect->SetActive(false);
    if (popup->loadingImage) popup->loadingImage->SetActive(false);
    popup->SetNoticeImage(sprite, 0.8f);
    return popup;
}

struct OpenWindows {
    std::vector<Ref<NoticePopup>> windows;
};
EngineStatic<OpenWindows> open;

}  // namespace

void NoticePopup::RegisterTemplates() {
    if (!PopupSamples::Has(TemplatePath)) PopupSamples::Register(TemplatePath, OpenNoticeSample);
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildNoticeWindow);
}

int NoticePopup::OpenCount() {
    int n = 0;
    for (const auto& w : open->windows)
        if (w && !w->IsClosing()) ++n;
    return n;
}

NoticePopup* NoticePopup::ShowNoticeTextPopup() {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterTemplates();
    auto* window = popups->CreatePopupAs<NoticePopup>(TemplatePath);
    if (!window) return nullptr;
    window->ShowText();
    return window;
}

NoticePopup* NoticePopup::ShowNoticeImagePopup(bool forceRefresh) {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterTemplates();
    auto* window = popups->CreatePopupAs<NoticePopup>(TemplatePath);
    if (!window) return nullptr;
    window->ShowImage(forceRefresh);
    return window;
}

void NoticePopup::OnCreated() {
    DialogPopup::OnCreated();
    open->windows.push_back(Ref<NoticePopup>(this));
    SetMessage(Locale::Get("ui.popup.notice.loading.msg"));
    if (textWindowRect) textWindowRect->SetActive(true);
    if (imageWindowRect) imageWindowRect->SetActive(false);
    Ref<NoticePopup> self(this);
    if (doNotShowTodayButton)
        doNotShowTodayButton->onClick.AddListener([self] {
            const std::string now = NowText();
            PlayerPrefs::SetString(PrefsKeys::DO_NOT_SHOW_DATE_TEXT, now);
            Log::Info("DoNotShowDate: " + now);
            if (self) self->Close();
            TouchBlock::PreventTouchUntil(10);
        });
    if (imageCloseButton) {
        imageCloseButton->onClick.RemoveAllListeners();
        imageCloseButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    if (doNotShowTodayImageButton)
        doNotShowTodayImageButton->onClick.AddListener([self] {
            const std::string now = NowText();
            PlayerPrefs::SetString(PrefsKeys::DO_NOT_SHOW_DATE_IMAGE, now);
            Log::Info("DoNotShowDateImage: " + now);
            if (self) self->Close();
        });
    for (const Ref<Button>& b : {imageButton, actionButton})
        if (b) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([self] {
                if (self) self->OnImageNoticeClick();
            });
        }
}

void NoticePopup::ShowText() {
    if (textWindowRect) textWindowRect->SetActive(true);
    if (imageWindowRect) imageWindowRect->SetActive(false);
    NoticeManager* notices = Notices();
    const std::string text = notices ? NoticeText(notices->textData) : std::string();
    SetMessage(text.find_first_not_of(" \t\r\n") == std::string::npos
                   ? Locale::Get("ui.popup.notice.empty.msg")
                   : text);
    Show();
    Canvas::ForceUpdateCanvases();
}

bool NoticePopup::IsBannerShown() const {
    return imageWindowRect && imageWindowRect->activeSelf();
}

void NoticePopup::ShowEmptyImage() {
    if (textWindowRect) textWindowRect->SetActive(true);
    if (imageWindowRect) imageWindowRect->SetActive(false);
    SetMessage(Locale::Get("ui.popup.notice.empty.msg"));
}

void NoticePopup::ShowImage(bool forceRefresh) {
    Log::Warning(std::string("ShowImage forceRefresh: ") + (forceRefresh ? "True" : "False"));
    NoticeManager* notices = Notices();
    if (!notices || !notices->imageData) {
        ShowEmptyImage();
        Show();
        return;
    }
    if (imageWindowRect) imageWindowRect->SetActive(true);
    if (textWindowRect) textWindowRect->SetActive(false);
    UpdateActionButton();
    if (forceRefresh || !notices->spriteData) {
        if (loadingImage) loadingImage->SetActive(true);
        Ref<NoticePopup> self(this);
        DBManager* db = DBManager::Instance();
        if (db)
            db->GetNoticeImageInfo([self](bool ok) {
                NoticeManager* notices = Notices();
                DBManager* db = DBManager::Instance();
                if (!self) return;
                if (!ok || !notices || !db || !db->noticeImageData || !IsShow(*db->noticeImageData)) {
                    self->ShowEmptyImage();
                    return;
                }
                notices->imageData = db->noticeImageData;
                notices->DownloadImage([self] {
                    NoticeManager* notices = Notices();
                    if (!self || !notices) return;
                    if (self->loadingImage) self->loadingImage->SetActive(false);
                    self->UpdateActionButton();
                    self->SetNoticeImage(notices->spriteData, BannerRatio(*notices->imageData));
                });
            });
        else
            ShowEmptyImage();
    } else {
        if (loadingImage) loadingImage->SetActive(false);
        SetNoticeImage(notices->spriteData, BannerRatio(*notices->imageData));
    }
    Show();
    Canvas::ForceUpdateCanvases();
}

void NoticePopup::SetNoticeImage(const Sprite& spriteData, float screenWidthRatio) {
    Log::Warning("SetNoticeImage");
    if (!spriteData) {
        Log::Error("no spriteData!");
        return;
    }
    if (!bannerImage) return;
    bannerImage->set_sprite(spriteData);
    bannerImage->set_color({1, 1, 1, 1});
    float referenceWidth = 1080;
    if (auto* scaler = bannerImage->GetComponentInParent<CanvasScaler>())
        referenceWidth = scaler->referenceResolution.x;
    const float ratio = screenWidthRatio > 0 && screenWidthRatio <= 1 ? screenWidthRatio : 0.8f;
    const float w = referenceWidth * ratio;
    const float aspect = spriteData.size.x > 0 ? spriteData.size.y / spriteData.size.x : 2.0f;
    float width = w, height = w * aspect;
    // The banner keeps its shape and shrinks to fit the window and the screen.
    float maxHeight = 900;
    if (auto* rt = dynamic_cast<RectTransform*>(transform()))
        maxHeight = std::max(120.0f, rt->rect().height - 480);
    const float scale = std::min({1.0f, (kPanelWidth - 2 * kPanelPadding) / width, maxHeight / height});
    width *= scale;
    height *= scale;
    ub::Size(bannerImage->gameObject(), width, height);
}

void NoticePopup::UpdateActionButton() {
    NoticeManager* notices = Notices();
    bool shown = false;
    if (notices && notices->imageData) {
        const std::string action = notices->imageData->OnClickAction;
        if (action == "OnGotoShop") {
            shown = NoticeShopPort::Get().CanOpenShop();
            if (Text* label = ub::LabelOf(actionButton.get()))
                label->set_text(Locale::Get("ui.popup.notice.gotoshop"));
        } else if (action == "OnLaunchWeb") {
            shown = IsWebLink(HyperLinkURL(*notices->imageData));
            if (Text* label = ub::LabelOf(actionButton.get()))
                label->set_text(Locale::Get("ui.popup.notice.openlink"));
        }
    }
    if (actionButton) actionButton->gameObject()->SetActive(shown);
}

void NoticePopup::OnImageNoticeClick() {
    NoticeManager* notices = Notices();
    if (notices && notices->imageData) {
        const std::string action = notices->imageData->OnClickAction;
        if (action == "OnLaunchWeb") {
            const std::string link = HyperLinkURL(*notices->imageData);
            if (IsWebLink(link))
                Application::OpenURL(link);
            else
                Log::Warning("NoticePopup: the banner's link is not a web address and is not opened: " +
                             link);
        } else if (action == "OnGotoShop" && NoticeShopPort::Get().CanOpenShop()) {
            Close();
            if (!NoticeShopPort::Get().IsShopPopupOpen()) NoticeShopPort::Get().OpenShopPopup();
        }
    }
    TouchBlock::PreventTouchUntil(10);
}

void NoticePopup::Close() {
    if (IsClosing()) return;
    const std::string now = NowText();
    NoticeManager* notices = Notices();
    if (IsBannerShown()) {
        if (notices) notices->isNewImage = false;
        PlayerPrefs::SetString(PrefsKeys::LAST_NOTICE_CHECK_DATE_IMAGE, now);
    } else {
        if (notices) notices->isNewText = false;
        PlayerPrefs::SetString(PrefsKeys::LAST_NOTICE_CHECK_DATE_TEXT, now);
        if (notices && notices->textData)
            PlayerPrefs::SetString(PrefsKeys::NOTICE_TEXT, NoticeText(notices->textData));
    }
    DialogPopup::Close();
    TouchBlock::PreventTouchUntil(10);
}
