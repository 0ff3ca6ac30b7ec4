#include "shop/ad_confirm_popup.h"

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using Sizes = UIStyle::Sizes;

int AdTickets() {
    const auto ticket = Wallet::AdTicketData();
    return ticket && ticket->value > 0 ? ticket->value : 0;
}

GameObject* BuildAdConfirmPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("AdConfirmPopup", panel, 880);
    auto* popup = root->AddComponent<AdConfirmPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(panel, title, close);
    popup->titleText = title;
    popup->closeButton = close;
    popup->messageText =
        ub::SizedLabel(panel, "MessageText", "", Sizes::BodyText + 4, 200, -1, 1, TextAnchor::MiddleCenter);
    // The tickets held: the ticket before the count.
    GameObject* tickets = ub::Row(panel, "AdTicketGroup", 96, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Icon(tickets, "AdTicketIcon", 88)->set_sprite(UIStyle::Icon("Resource.adTicket"));
    popup->adTicketCount = ub::SizedLabel(tickets, "AdTicketCount", "0", Sizes::HeadingText, 90, -1, 0,
                                          TextAnchor::MiddleLeft);
    ub::Size(panel, -1, -1)->set_minHeight(760);
    ub::Spacer(panel, "Gap", true);
    GameObject* price = ub::Row(panel, "ResourceGroup", 80, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->resourceImage = ub::Icon(price, "ResourceImage", 72);
    popup->resourceText = ub::SizedLabel(price, "ResourceText", "", Sizes::HeadingText, 80, -1, 0);
    popup->resourceGroup = price;
    price->SetActive(false);
    GameObject* buttons = ub::Row(panel, "Buttons", 130, 40, TextAnchor::MiddleCenter);
    popup->watchAdButton = ub::ActionButton(buttons, "WatchAdButton", Locale::Get("ui.btn.watchAd"),
                                            UIStyle::ButtonKind::Yellow, 330, 120);
    Button* yes = ub::ActionButton(buttons, "ConfirmButton", Locale::Get("ui.btn.yes"), UIStyle::ButtonKind::Green,
                                   330, 120);
    popup->confirmButton = yes;
    popup->confirmButtonText = ub::LabelOf(yes);
    return root;
}

}  // namespace

void RegisterAdConfirmPopup() {
    // A function-local static is initialised once, so later calls cost nothing and OpenTexts can
    // call this each time.
    static const bool registered = [] {
        Resources::RegisterTemplate(AdConfirmPopup::TemplatePath, BuildAdConfirmPopup);
        // The sample sets texts but no actions; it still goes through Show, so its layout follows
        // the tickets held.
        PopupSamples::Register(AdConfirmPopup::TemplatePath, [](PopupManager& m) -> Popup* {
            auto* popup = m.CreatePopupAs<AdConfirmPopup>(AdConfirmPopup::TemplatePath);
            if (!popup) return nullptr;
            popup->SetTitle(Locale::Get("ui.AdConfirmPopup.goldbuff.title"));
            popup->SetMessage(Locale::Get("ui.AdConfirmPopup.goldbuff"));
            popup->Show();
            return popup;
        });
        return true;
    }();
    (void)registered;
}

// Actions add up: a second call keeps the first one. An empty function is left out, so onConfirm
// never gets one from here.
void AdConfirmPopup::AddConfirmCallback(std::function<void()> onSuccess) {
    if (onSuccess) onConfirm.Add(std::move(onSuccess));
}

void AdConfirmPopup::AddWatchAdButtonCallback(std::function<void()> onWatchAd) {
    if (!watchAdButton) return;
    Ref<AdConfirmPopup> self(this);
    ui_calls::OnClick(watchAdButton, [self, onWatchAd] {
        if (onWatchAd) onWatchAd();
        if (self) self->Close();
    });
}

// With 3 tickets the window shows 3, a price of 1 and both buttons; with none it shows 0, no price
// and only the yes button. The fields are tested first, so a window lacking some of these parts
// still opens.
void AdConfirmPopup::OnShow() {
    const int tickets = AdTickets();
    if (adTicketCount) adTicketCount->set_text(std::to_string(tickets));
    if (watchAdButton) watchAdButton->gameObject()->SetActive(tickets > 0);
    if (tickets > 0) {
        SetCurrencyType(CurrencyType::Ad);
        SetPrice(1);
        SetConfirmButtonText(Locale::Get("ui.useAdTicket"));
        if (resourceGroup) resourceGroup->SetActive(true);
    } else {
        SetConfirmButtonText(Locale::Get("ui.btn.yes"));
        if (resourceGroup) resourceGroup->SetActive(false);
    }
}

// Returns null when there is no popup manager or the popup can't be created; the two actions are
// then dropped without being called, so the caller must handle that result.
AdConfirmPopup* AdConfirmPopup::OpenTexts(const std::string& title, const std::string& message,
                                          std::function<void()> onConfirmAction, std::function<void()> onWatchAd) {
    // Must come before the creation below, which finds the builder by this template path.
    RegisterAdConfirmPopup();
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups) return nullptr;
    auto* popup = popups->CreatePopupAs<AdConfirmPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->AddConfirmCallback(std::move(onConfirmAction));
    popup->AddWatchAdButtonCallback(std::move(onWatchAd));
    popup->Show();
    return popup;
}

AdConfirmPopup* AdConfirmPopup::Open(const std::string& titleKey, const std::string& messageKey,
                                     std::function<void()> onConfirmAction, std::function<void()> onWatchAd) {
    return OpenTexts(Locale::Get(titleKey), Locale::Get(messageKey), std::move(onConfirmAction), std::move(onWatchAd));
}
