#pragma once
// The rewarded ads, the ad tickets' choice window and the gold buff, joined to the features that
// use them: the marina's and the resource search's skips, the offline income's extra gold, the
// main screen's buff button, gauge and upgrade button, and the facilities' buff source; and the
// analytics start-up's start of the cloud account.
#include <functional>
#include <string>

void InstallAdsLinks();

// A rewarded ad for a feature: its callbacks, or at once onError("ad_unavailable") when the game runs
// without an ad platform (an unknown edition), so the caller's waiting window closes. False then.
bool ShowGameRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);

// The choice window between a ticket and an ad (texts localised).
bool OpenGameAdConfirmPopup(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                            std::function<void()> onWatchAd);
