#pragma once
// The offline income window (what the island earned while away, and the gifts of visiting cats
// collected meanwhile) and the offer window of the same gold once more for an ad or an ad ticket.
#include <functional>
#include <string>

#include "foundation/popup.h"

class OfflineRewardPopup : public ConfirmPopup {
public:
    engine::Ref<engine::Text> rewardMessageText;
    engine::Ref<engine::Text> goldMessageText;
    engine::Ref<engine::Text> incomeText;
    engine::Ref<engine::Text> adTicketCount;

    // Fills the window from the offline income manager's last measurement.
    void OnShow() override;
    void SetGoldMessageText(const std::string& text);
    void SetIncomeText(const std::string& text);

    inline static const std::string TemplatePath = "Popup/OfflineRewardPopup";
};

class GetAdditionalOfflineRewardPopup : public ConfirmPopup {
public:
    engine::Ref<engine::Text> incomeText;
    engine::Ref<engine::Button> watchAdButton;
    engine::Ref<engine::Text> adTicketCount;
    CallbackList<> onWatchAd;

    // With ad tickets: their count, "use a ticket" at the price of 1 ad, and a separate watch-ad
    // button; without: a plain yes and no watch-ad button.
    void OnShow() override;
    void SetIncomeText(const std::string& text);

    inline static const std::string TemplatePath = "Popup/GetAdditionalOfflineRewardPopup";

protected:
    void OnCreated() override;
};

// The two windows' templates (registered once).
void RegisterOfflineRewardWindows();
// The offline income window over the manager's values; at most one (the newer replaces the older).
void OpenOfflineRewardWindow();
// The offer of the same amount once more: title, message (localised), confirm, watch-ad, income text.
void OpenAdditionalOfflineRewardOffer(const std::string& title, const std::string& message,
                                      std::function<void()> onConfirm, std::function<void()> onWatchAd,
                                      const std::string& incomeText);
