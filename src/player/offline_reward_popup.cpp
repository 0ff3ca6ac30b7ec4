#include "player/offline_reward_popup.h"

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/touch_block.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/offline_reward_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "player/wallet.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// The income window opened last. OpenOfflineRewardWindow closes what it finds here and has the
// popup manager record the new window in it.
EngineStatic<Ref<OfflineRewardPopup>> currentWindow;

void ShowText(Text* text, const std::string& value) {
    if (!text) return;
    text->gameObject()->SetActive(true);
    text->set_text(value);
}
void HideText(Text* text) {
    if (text) text->gameObject()->SetActive(false);
}
int AdTickets() {
    return Wallet::AdTicketData() ? Wallet::AdTicketData()->value : 0;
}

using Sizes = UIStyle::Sizes;

// A confirm window of the catalogue's look with the extra lines the offline windows show: the title
// row with the close button and the message; the caller adds its lines, then the foot (Foot below).
template <class T>
T* BuildBase(const std::string& name, GameObject*& panel) {
    // DialogWindow hands the content panel back through the reference. The callers pass in a null
    // pointer and, once this returns, stack their own lines on that panel.
    GameObject* root = ub::DialogWindow(name, panel, 880);
    auto* popup = root->AddComponent<T>();
    GameObject* heading =
        ub::Row(panel, "Heading", Sizes::CloseButton, Sizes::Spacing, TextAnchor::MiddleCenter);
    // As wide as the close button, so the title stays centred.
    ub::Sized(ub::Rect("Balance", heading), Sizes::CloseButton, Sizes::CloseButton);
    popup->titleText = ub::Title(heading, "TitleText", "", Sizes::TitleText, TextAnchor::MiddleCenter);
    popup->closeButton = ub::CloseButton(heading);
    popup->messageText =
        ub::SizedLabel(panel, "MessageText", "", Sizes::BodyText + 4, 140, -1, 1, TextAnchor::MiddleCenter);
    return popup;
}

// A line of the window: a text that wraps and shrinks to fit, centred.
Text* TextLine(GameObject* panel, const std::string& name, float height) {
    return ub::SizedLabel(panel, name, "", Sizes::BodyText + 4, height, -1, 1, TextAnchor::MiddleCenter);
}

// The price (hidden: the offline windows cost nothing) and the buttons: the ad button, when asked,
// before the green one.
void Foot(ConfirmPopup* popup, GameObject* panel, Button** watchAd) {
    // At least as tall as the catalogue's dialogs, its buttons on its bottom edge.
    ub::Size(panel, -1, -1)->set_minHeight(900);
    ub::Spacer(panel, "Gap", true);
    GameObject* price = ub::Row(panel, "ResourceGroup", 80, Sizes::Spacing, TextAnchor::MiddleCenter);
    // The price fields are set though the group starts hidden, because the offer window's OnShow
    // turns the group on when the player holds tickets.
    popup->resourceImage = ub::Icon(price, "ResourceImage", 72);
    popup->resourceText = ub::SizedLabel(price, "ResourceText", "", Sizes::HeadingText, 80, -1, 0);
    popup->resourceGroup = price;
    price->SetActive(false);
    GameObject* buttons = ub::Row(panel, "Buttons", 130, 40, TextAnchor::MiddleCenter);
    // A null watchAd means no ad button: the income window passes null, the offer window the
    // address that receives its button.
    if (watchAd)
        *watchAd = ub::ActionButton(buttons, "WatchAdButton", Locale::Get("ui.btn.watchAd"),
                                    UIStyle::ButtonKind::Yellow, 330, 120);
    Button* yes = ub::ActionButton(buttons, "ConfirmButton", Locale::Get("ui.btn.ok"),
                                   UIStyle::ButtonKind::Green, 330, 120);
    popup->confirmButton = yes;
    popup->confirmButtonText = ub::LabelOf(yes);
}

// The gold on offer: the coin before the amount, centred.
Text* Income(GameObject* panel) {
    GameObject* line = ub::Row(panel, "IncomeLine", 110, Sizes::Spacing * 2, TextAnchor::MiddleCenter);
    ub::Icon(line, "GoldIcon", 96)->set_sprite(UIStyle::Icon("Price.Gold"));
    Text* t = ub::SizedLabel(line, "IncomeText", "", 64, 100, -1, 0, TextAnchor::MiddleLeft);
    UIStyle::Title(t);
    // Set after the title style is applied, so that this line's own size, shrink ceiling and left
    // alignment win over any the style sets.
    t->fontSize = t->resizeTextMaxSize = 64;
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

// The ad tickets held, under the income.
Text* AdTicketLine(GameObject* panel, GameObject*& group) {
    group = ub::Row(panel, "AdTicketGroup", 60, 0, TextAnchor::MiddleCenter);
    return ub::SizedLabel(group, "AdTicketCount", "", Sizes::BodyText, 60, -1, 1, TextAnchor::MiddleCenter);
}

// The lines stack in the order they are added, and the foot goes last because it brings the gap
// and the buttons.
GameObject* BuildOfflineReward() {
    BuildScope scope;
    GameObject* panel = nullptr;
    auto* popup = BuildBase<OfflineRewardPopup>("OfflineRewardPopup", panel);
    popup->rewardMessageText = TextLine(panel, "RewardMessageText", 80);
    popup->goldMessageText = TextLine(panel, "GoldMessageText", 80);
    popup->incomeText = Income(panel);
    GameObject* tickets = nullptr;
    popup->adTicketCount = AdTicketLine(panel, tickets);
    // The row stays hidden until ShowAdTicket switches it on through the text's parent.
    tickets->SetActive(false);
    Foot(popup, panel, nullptr);
    return popup->gameObject();
}

GameObject* BuildAdditionalOffer() {
    BuildScope scope;
    GameObject* panel = nullptr;
    auto* popup = BuildBase<GetAdditionalOfflineRewardPopup>("GetAdditionalOfflineRewardPopup", panel);
    popup->incomeText = Income(panel);
    GameObject* tickets = nullptr;
    popup->adTicketCount = AdTicketLine(panel, tickets);
    Button* ad = nullptr;
    Foot(popup, panel, &ad);
    popup->watchAdButton = ad;
    return popup->gameObject();
}

// The initialiser of the static runs on the first call alone, so the opening functions can call
// this each time without registering twice.
void RegisterTemplates() {
    static const bool registered = [] {
        Resources::RegisterTemplate(OfflineRewardPopup::TemplatePath, BuildOfflineReward);
        Resources::RegisterTemplate(GetAdditionalOfflineRewardPopup::TemplatePath, BuildAdditionalOffer);
        // Samples: a day away with gifts, and the largest amount in both windows.
        PopupSamples::Register(OfflineRewardPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            auto* popup = m.CreatePopupAs<OfflineRewardPopup>(OfflineRewardPopup::TemplatePath);
            if (!popup) return nullptr;
            // OnShow fills or hides these same lines from the manager's values, so the sample
            // texts are set after Show.
            popup->Show();
            ShowText(popup->rewardMessageText.get(),
                     Locale::Get("ui.popup.offlinereward.gift.message", "88"));
            popup->SetGoldMessageText(Locale::Get("ui.popup.offlinereward.message", "1440"));
            popup->SetIncomeText(Numbers::NumberFormat(PopupSamples::LargestAmount()));
            return popup;
        });
        PopupSamples::Register(GetAdditionalOfflineRewardPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            auto* popup = m.CreatePopupAs<GetAdditionalOfflineRewardPopup>(
                GetAdditionalOfflineRewardPopup::TemplatePath);
            if (!popup) return nullptr;
            popup->SetTitle(Locale::Get("ui.popup.offlinereward.title"));
            popup->SetMessage(Locale::Get("ui.additionalOfflineReward.desc"));
            popup->Show();
            popup->SetIncomeText(Numbers::NumberFormat(PopupSamples::LargestAmount()));
            return popup;
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

// ---- the offline income window -------------------------------------------------------------------

void OfflineRewardPopup::OnShow() {
    SetTitle(Locale::Get("ui.popup.offlinereward.title"));
    OfflineRewardManager* manager = OfflineRewardManager::Instance();
    if (!manager) return;
    auto& gifts = manager->OfflineRewards();
    if (!gifts.empty()) {
        ShowText(rewardMessageText.get(),
                 Locale::Get("ui.popup.offlinereward.gift.message", std::to_string(gifts.size())));
        // Reported once.
        if (SaveData* data = PlayData::Data()) data->skippedCatVisitRewards.clear();
    } else {
        HideText(rewardMessageText.get());
    }
    const double minutes = manager->OfflineMinutes();
    if (minutes > 0) {
        ShowText(goldMessageText.get(),
                 Locale::Get("ui.popup.offlinereward.message", Format("{0:0}", minutes)));
        ShowText(incomeText.get(), Numbers::NumberFormat(manager->RewardGold()));
    } else {
        HideText(goldMessageText.get());
        HideText(incomeText.get());
    }
    if (Progress::IsTutorialCompleteAll())
        onClose.Add([] {
            OfflineRewardServicesPort::Get().RefreshNoticeData();
        });
}

// Also switches the line on, so a call after OnShow can bring back a line that OnShow hid.
void OfflineRewardPopup::SetGoldMessageText(const std::string& text) {
    ShowText(goldMessageText.get(), text);
}
void OfflineRewardPopup::SetIncomeText(const std::string& text) {
    ShowText(incomeText.get(), text);
}

// ---- the offer window ----------------------------------------------------------------------------

void GetAdditionalOfflineRewardPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    if (watchAdButton) {
        // The listener keeps a Ref and tests it at the tap, so a tap that comes after the window
        // is gone does nothing.
        Ref<GetAdditionalOfflineRewardPopup> self(this);
        watchAdButton->onClick.AddListener([self] {
            if (!self) return;
            // The callbacks run before Close, while the window still exists.
            self->onWatchAd.Invoke();
            self->Close();
        });
    }
}

// The count is read once, so the label, the two buttons and the price agree with each other. With
// 2 tickets the line reads "x 2". Only labels and visibility change here; what a press does is up
// to the callbacks the opener passed.
void GetAdditionalOfflineRewardPopup::OnShow() {
    const int tickets = AdTickets();
    if (adTicketCount) {
        adTicketCount->gameObject()->SetActive(tickets > 0);
        adTicketCount->set_text(Format("x {0}", tickets));
    }
    if (watchAdButton) watchAdButton->gameObject()->SetActive(tickets > 0);
    if (tickets > 0) {
        SetConfirmButtonText(Locale::Get("ui.useAdTicket"));
        SetCurrencyType(CurrencyType::Ad);
        SetPrice(1);
        if (resourceGroup) resourceGroup->SetActive(true);
    } else {
        SetConfirmButtonText(Locale::Get("ui.btn.yes"));
        if (resourceGroup) resourceGroup->SetActive(false);
    }
}

void GetAdditionalOfflineRewardPopup::SetIncomeText(const std::string& text) {
    ShowText(incomeText.get(), text);
}

// ---- the windows -------------------------------------------------------------------------------

void RegisterOfflineRewardWindows() {
    // Lets the templates be registered before any window is opened; the opening functions do it
    // themselves if this was not called.
    RegisterTemplates();
}

void OpenOfflineRewardWindow() {
    RegisterTemplates();
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    // At most one offline income window: the newer replaces the older.
    if (Ref<OfflineRewardPopup>& current = *currentWindow; current) current->Close();
    auto* popup = popups->CreatePopupAs<OfflineRewardPopup>(OfflineRewardPopup::TemplatePath);
    if (!popup) return;
    // Recorded before Show, so that the shared reference already names the new window while OnShow
    // runs.
    popups->Record(*currentWindow, popup);
    popup->Show();
}

void OpenAdditionalOfflineRewardOffer(const std::string& title, const std::string& message,
                                      std::function<void()> onConfirm, std::function<void()> onWatchAd,
                                      const std::string& incomeText) {
    RegisterTemplates();
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    auto* popup =
        popups->CreatePopupAs<GetAdditionalOfflineRewardPopup>(GetAdditionalOfflineRewardPopup::TemplatePath);
    if (!popup) return;
    // The title, the message and the callbacks are in place before Show. OnShow touches none of
    // them, so the caller's values stay.
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->onConfirm.Add(std::move(onConfirm));
    popup->onWatchAd.Add(std::move(onWatchAd));
    popup->Show();
    popup->SetIncomeText(incomeText);
}
