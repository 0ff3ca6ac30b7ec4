#pragma once
// The choice window between an ad ticket and a rewarded ad. With tickets held it shows their count,
// the confirm button spends one ("use a ticket", priced 1 ad) and a second button watches an ad
// instead; without tickets the count is 0, the confirm button is a plain yes (which watches the ad)
// and the watch-ad button is hidden.
#include <functional>
#include <string>

#include "foundation/popup.h"

class AdConfirmPopup : public ConfirmPopup {
public:
    engine::Ref<engine::Text> adTicketCount;
    engine::Ref<engine::Button> watchAdButton;

    inline static const std::string TemplatePath = "Popup/AdConfirmPopup";

    // Runs `onSuccess` with the confirm button, before the window closes.
    void AddConfirmCallback(std::function<void()> onSuccess);
    // The watch-ad button runs only `onWatchAd`, then closes the window.
    void AddWatchAdButtonCallback(std::function<void()> onWatchAd);
    void OnShow() override;

    // Opens the window: title and message keys localised, the two actions.
    static AdConfirmPopup* Open(const std::string& titleKey, const std::string& messageKey,
                                std::function<void()> onConfirm, std::function<void()> onWatchAd);
    // The same with texts already localised.
    static AdConfirmPopup* OpenTexts(const std::string& title, const std::string& message,
                                     std::function<void()> onConfirm, std::function<void()> onWatchAd);
};

// The window's template and sample (registered once).
void RegisterAdConfirmPopup();
