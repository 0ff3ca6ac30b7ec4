#include "player/offline_reward_manager.h"

#include <algorithm>
#include <cmath>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "player/wallet.h"

namespace {

constexpr double MaxMinutes = GameData::OfflineRewardMaxHours * 60.0;

}  // namespace

void OfflineRewardManager::OnCreated() {
    Singleton<OfflineRewardManager>::OnCreated();
    RegisterOfflineRewardWindows();
}

engine::DateTime OfflineRewardManager::Now() {
    // One clock on every platform: the server clock (a device whose clock was set forward must not
    // be paid for the hours it invented).
    return PlayData::ServerUtcNow();
}

bool OfflineRewardManager::IsNetworkAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The cap is written back into the field, not just applied to the answer: after a read, 180
// minutes are stored as 120 and the real length is gone. Code that needs the whole absence must
// keep its own copy, as OpenOfflineRewardPopup does.
double OfflineRewardManager::OfflineMinutes() {
    if (offlineMinutes > MaxMinutes) offlineMinutes = MaxMinutes;
    return offlineMinutes;
}

double OfflineRewardManager::RewardGold() {
    const double minutes = OfflineMinutes();
    // The cast drops the fraction: 3.5 minutes x 60 x 0.75 = 157.5 becomes 157 seconds. The cap
    // keeps the value at 5400 or less, far inside the range of int.
    const int seconds = static_cast<int>(minutes * 60.0 * OffRewardEffeciency);
    return PlayerFeaturesPort::Get().GoldEarningWithoutBonus(seconds);
}

// The save is looked up on each call, so the reference belongs to the save loaded at that moment;
// ask again rather than keep it.
std::vector<RewardBoxData>& OfflineRewardManager::OfflineRewards() {
    if (usingSaveList_ && PlayData::Data()) return PlayData::Data()->skippedCatVisitRewards;
    return ownRewards_;
}

void OfflineRewardManager::ShowOfflineReward() {
    if (!Progress::IsTutorialCompleteAll() || PlayData::isSaveRestricted()) return;
    OfflineRewardServices& services = OfflineRewardServicesPort::Get();
    if (!IsNetworkAvailable()) {
        services.AlertError("required_connection", "error.title");
        return;
    }
    if (services.ClockSynced()) {
        engine::Log::Warning("ShowOfflineReward: synced!");
        OpenOfflineRewardPopup();
        return;
    }
    engine::Ref<OfflineRewardManager> self(this);
    services.SetOnSynced([self] {
        engine::Log::Warning("ShowOfflineReward: onsync!");
        OfflineRewardServicesPort::Get().SetOnSynced(nullptr);
        if (self) self->OpenOfflineRewardPopup();
    });
}

void OfflineRewardManager::OpenOfflineRewardPopup() {
    SaveData* data = PlayData::Data();
    if (!data) {
        engine::Log::Error("OpenOfflineRewardPopup: no save is loaded");
        return;
    }
    const engine::DateTime now = Now();
    engine::Log::Warning("PlayData.Data.lastOnlineDate: " + data->lastOnlineDate);
    const auto parsed = engine::ParseDateTime(data->lastOnlineDate);
    if (!parsed) {
        // An unreadable date would break every later return; this absence is not paid, the date is
        // set right below so the next one is.
        engine::Log::Error("OpenOfflineRewardPopup: the last online date '" + data->lastOnlineDate +
                           "' cannot be read; it is taken as now");
    }
    const engine::DateTime last = parsed ? *parsed : now;
    const engine::TimeSpan span = now - last;
    engine::Log::Warning(engine::Format("<color=red>lastSavedTime {0}, now: {1}, timeSpan: {2}</color>",
                                        engine::FormatDateTime(last), engine::FormatDateTime(now),
                                        engine::FormatTimeSpan(span)));
    // Every measurement moves the last-seen time, paid or not, so an absence is never paid twice.
    data->lastOnlineDate = engine::FormatDateTime(now);
    SaveService::CommitMarked(SaveReason::offlineReward);

    const double minutes = span.TotalMinutes();
    if (minutes < 0) {
        engine::Log::Warning(
            engine::Format("<color=red>timespans is not valid: {0}</color>", engine::FormatTimeSpan(span)));
        return;
    }
    if (minutes <= GameData::OfflineRewardMinMinute) return;

    offlineMinutes = minutes;
    usingSaveList_ = true;
    const double gold = RewardGold();
    if (gold > 0) OfflineRewardServicesPort::Get().OpenOfflineRewardPopup();
    Wallet::AddGold(gold);
    SaveService::Commit(SaveReason::offlineReward);
    UpdateAdditionalOfflineGold();
    OfflineRewardServicesPort::Get().MakeOfflineHairBall(static_cast<float>(minutes));
}

void OfflineRewardManager::UpdateAdditionalOfflineGold() {
    SaveData* data = PlayData::Data();
    // Read before the minutes are cleared. An old offer of 2700 and a new payment of 10800 leave
    // 10800; a smaller new payment leaves the old offer as it is.
    const double gold = RewardGold();
    if (data && data->additionalRewardGold < gold) data->additionalRewardGold = gold;
    offlineMinutes = 0;
}

void OfflineRewardManager::AddAdditionalOfflineGold() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const double gold = data->additionalRewardGold;
    Wallet::AddGold(gold);
    data->additionalRewardGold = 0;
    SaveCommit::Soon(SaveReason::offlineReward);
    OfflineRewardServicesPort::Get().ShowGoldReward(gold);
}

void OfflineRewardManager::TryGetAdditionalOfflineGold() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    engine::Ref<OfflineRewardManager> self(this);
    // Confirm spends a ticket if there is one and otherwise shows an ad. The watch-ad choice goes
    // straight to the ad, and its event is logged only when the ad succeeds.
    OfflineRewardServicesPort::Get().OpenAdditionalOfferPopup(
        Locale::Get("ui.popup.offlinereward.title"), Locale::Get("ui.additionalOfflineReward.desc"),
        [self] {
            if (self) self->TryGetAdditionalOfflineReward();
        },
        [self] {
            if (self)
                self->GetAdditionalOfflineRewardByAd(
                    [] { AnalyticsManager::LogEvent("watch_ad_have_ticket"); });
        },
        Numbers::NumberFormat(data->additionalRewardGold));
}

void OfflineRewardManager::TryGetAdditionalOfflineReward() {
    if (Wallet::HaveAdTicket(1))
        GetAdditionalOfflineRewardByTicket();
    else
        GetAdditionalOfflineRewardByAd();
}

void OfflineRewardManager::GetAdditionalOfflineRewardByTicket() {
    Wallet::AddAdTicket(-1, "addoffgold");
    OfflineRewardServicesPort::Get().OnShowRewardedAd();
    AddAdditionalOfflineGold();
}

void OfflineRewardManager::GetAdditionalOfflineRewardByAd(std::function<void()> onWatchAdWithTicket) {
    OfflineRewardServices& services = OfflineRewardServicesPort::Get();
    if (!IsNetworkAvailable()) {
        services.AlertError("required_connection", "error.title");
        return;
    }
    engine::Ref<OfflineRewardManager> self(this);
    // The gold is paid only in the success callback. An error reports its code and leaves
    // additionalRewardGold untouched, so the offer can be tried again.
    const bool shown = services.ShowRewardedAd(
        [self, onWatchAdWithTicket] {
            AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", "offlinereward")});
            AnalyticsManager::LogEvent("ad_reward_offlinereward");
            if (onWatchAdWithTicket) onWatchAdWithTicket();
            if (self) self->AddAdditionalOfflineGold();
        },
        [](const std::string& code) { OfflineRewardServicesPort::Get().AlertError(code, "error.title"); });
    if (!shown) {
        // No ad service in the game: the player is told no ad can be had, and the extra gold stays
        // on offer (the HUD's button with it) for a ticket or a later ad.
        engine::Log::Warning("No ad can be shown; the extra offline gold stays on offer");
        services.AlertError("ad_no_fill", "error.title");
    }
}

// Once a measurement has passed the minimum this empties the list inside the save itself; it does
// not commit the change.
void OfflineRewardManager::ClearRewards() {
    OfflineRewards().clear();
}
