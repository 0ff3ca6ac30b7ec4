#include "player/offline_reward_popup.h"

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

using namespace engine;
namespace ub = ui_build;

namespace {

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
    return PlayData::AdTicketData() ? PlayData::AdTicketData()->value : 0;
}

// A confirm window of the catalogue's look with the extra lines the offline windows show.
template <class T>
T* BuildBase(const std::string& name, GameObject*& window) {
    GameObject* root = ub::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<Image>());
    auto* popup = root->AddComponent<T>();
    Image* panel = ub::Image("Window", root, {0, 0}, {880, 900});
    UIStyle::Panel(panel);
    window = panel->gameObject();
    popup->titleText = ub::Text("TitleText", window, {0, 360}, {760, 90});
    UIStyle::Title(popup->titleText.get());
    popup->messageText = ub::Text("MessageText", window, {0, 230}, {760, 140});
    Button* yes = ub::Button("ConfirmButton", window, {180, -350}, {330, 120}, UIStyle::ButtonKind::Green,
                             Locale::Get("ui.btn.ok"));
    popup->confirmButton = yes;
    popup->confirmButtonText = ub::LabelOf(yes);
    Button* x = ub::Button("CloseButton", window, {395, 405}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    popup->closeButton = x;
    GameObject* price = ub::Rect("ResourceGroup", window, {0, -230}, {400, 80});
    popup->resourceImage = ub::Image("ResourceImage", price, {-70, 0}, {72, 72});
    popup->resourceText = ub::Text("ResourceText", price, {50, 0}, {220, 80});
    popup->resourceGroup = price;
    price->SetActive(false);
    return popup;
}

Text* Income(GameObject* window, float y) {
    GameObject* line = ub::Rect("IncomeLine", window, {0, y}, {600, 110});
    Image* icon = ub::Image("GoldIcon", line, {-200, 0}, {96, 96});
    icon->set_sprite(UIStyle::Icon("Price.Gold"));
    Text* t = ub::Text("IncomeText", line, {60, 0}, {420, 100});
    UIStyle::Title(t);
    t->fontSize = 64;
    return t;
}

GameObject* BuildOfflineReward() {
    BuildScope scope;
    GameObject* window = nullptr;
    auto* popup = BuildBase<OfflineRewardPopup>("OfflineRewardPopup", window);
    popup->rewardMessageText = ub::Text("RewardMessageText", window, {0, 240}, {760, 80});
    popup->goldMessageText = ub::Text("GoldMessageText", window, {0, 130}, {760, 80});
    popup->incomeText = Income(window, 10);
    GameObject* tickets = ub::Rect("AdTicketGroup", window, {-200, -230}, {200, 60});
    popup->adTicketCount = ub::Text("AdTicketCount", tickets, {0, 0}, {200, 60});
    tickets->SetActive(false);
    popup->confirmButton->transform()->set_localPosition({0, -350, 0});
    return popup->gameObject();
}

GameObject* BuildAdditionalOffer() {
    BuildScope scope;
    GameObject* window = nullptr;
    auto* popup = BuildBase<GetAdditionalOfflineRewardPopup>("GetAdditionalOfflineRewardPopup", window);
    popup->incomeText = Income(window, 60);
    GameObject* tickets = ub::Rect("AdTicketGroup", window, {0, -120}, {400, 60});
    popup->adTicketCount = ub::Text("AdTicketCount", tickets, {0, 0}, {400, 60});
    Button* ad = ub::Button("WatchAdButton", window, {-180, -350}, {330, 120}, UIStyle::ButtonKind::Yellow,
                            Locale::Get("ui.btn.watchAd"));
    popup->watchAdButton = ad;
    return popup->gameObject();
}

void RegisterTemplates() {
    static const bool registered = [] {
        Resources::RegisterTemplate(OfflineRewardPopup::TemplatePath, BuildOfflineReward);
        Resources::RegisterTemplate(GetAdditionalOfflineRewardPopup::TemplatePath, BuildAdditionalOffer);
        // Samples: a day away with gifts, and the largest amount in both windows.
        PopupSamples::Register(OfflineRewardPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            auto* popup = m.CreatePopupAs<OfflineRewardPopup>(OfflineRewardPopup::TemplatePath);
            if (!popup) return nullptr;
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
    if (PlayData::IsTutorialCompleteAll())
        onClose.Add([] {
            OfflineRewardServicesPort::Get().RefreshNoticeData();
        });
}

void OfflineRewardPopup::SetGoldMessageText(const std::string& text) {
    ShowText(goldMessageText.get(), text);
}
void OfflineRewardPopup::SetIncomeText(const std::string& text) {
    ShowText(incomeText.get(), text);
}

void OfflineRewardPopup::ShowAdTicket(bool enabled) {
    if (!adTicketCount) return;
    if (Transform* parent = adTicketCount->transform()->parent()) parent->gameObject()->SetActive(enabled);
    if (enabled && AdTickets() > 0) {
        adTicketCount->set_text(std::to_string(AdTickets()));
        SetCurrencyType(CurrencyType::Ad);
        SetPrice(1);
    } else {
        adTicketCount->set_text("0");
    }
}

void OfflineRewardPopup::SetConfirmButton(bool enabled, const std::string& text,
                                          std::function<void()> onConfirm) {
    if (!confirmButton) return;
    confirmButton->gameObject()->SetActive(enabled);
    SetConfirmButtonText(text);
    confirmButton->onClick.AddListener([onConfirm] {
        if (onConfirm) onConfirm();
        TouchBlock::PreventTouchUntil(10);
    });
}

// ---- the offer window ----------------------------------------------------------------------------

void GetAdditionalOfflineRewardPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    if (watchAdButton) {
        Ref<GetAdditionalOfflineRewardPopup> self(this);
        watchAdButton->onClick.AddListener([self] {
            if (!self) return;
            self->onWatchAd.Invoke();
            self->Close();
        });
    }
}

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
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->onConfirm.Add(std::move(onConfirm));
    popup->onWatchAd.Add(std::move(onWatchAd));
    popup->Show();
    popup->SetIncomeText(incomeText);
}

// The reference of the current offline income window (the popup manager's current-instance field).
Ref<OfflineRewardPopup>& CurrentOfflineRewardPopup() {
    return *currentWindow;
}
