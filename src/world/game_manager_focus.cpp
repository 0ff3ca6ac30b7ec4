// The focus event of the main scene and its five handlers, quitting, the refresh of the remote
// offers and the bug-report mail.
#include <cstdio>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "foundation/prefs_keys.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"
#include "world/game_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using engine::Log;

void GameManager::SubscribeFocusHandlers() {
    if (focusHandlersSubscribed_) return;
    focusHandlersSubscribed_ = true;
    engine::Ref<GameManager> self(this);
    // Each handler checks the controller is still there: a handler list copied by a caller may
    // outlive the scene.
    auto bind = [self](void (GameManager::*handler)(bool)) {
        return [self, handler](bool focus) {
            if (self) (self.get()->*handler)(focus);
        };
    };
    onApplicationPause.push_back(bind(&GameManager::LogEventGoldEarning));
    onApplicationPause.push_back(bind(&GameManager::CollectDrops));
    onApplicationPause.push_back(bind(&GameManager::OpenOfflineRewardPopupIf));
    onApplicationPause.push_back(bind(&GameManager::CommitSaveOnPause));
    onApplicationPause.push_back(bind(&GameManager::UpdateDBInfo));
}

void GameManager::OnApplicationPause(bool paused) {
    Log::Warning(paused ? "True" : "False");
    RaiseApplicationPause(!paused);
}

void GameManager::OnApplicationQuit() {
    isApplicationQuitting = true;
    RaiseApplicationPause(false);
}

void GameManager::RaiseApplicationPause(bool focus) {
    // A handler may subscribe another: run the ones present when the event began.
    const auto handlers = onApplicationPause;
    for (const auto& handler : handlers)
        if (handler) handler(focus);
}

void GameManager::LogEventGoldEarning(bool focus) {
    if (!focus) return;
    const double earned = IslandFacilitiesPort::Get().GoldEarning(10);
    AnalyticsManager::LogEvent("gold_earning_10s", {EventParam("value", earned)});
}

void GameManager::CollectDrops(bool focus) {
    if (!Progress::IsTutorialCompleteAll()) return;
    SaveData* data = PlayData::Data();
    if (!data) return;
    if (!focus) {
        // Drops still lying around are granted before the game goes to the background, and listed
        // so the player is told on return.
        for (const LiveDrop& drop : WorldDropsPort::Get().CurrentDrops()) {
            if (!drop.object || !drop.rewardBox) continue;
            Wallet::AddReward(drop.rewardBox, "catDropOffline");
            engine::Destroy(drop.object.get());
            data->skippedCatVisitRewards.push_back(*drop.rewardBox);
        }
        WorldDropsPort::Get().ClearDrops();
        return;
    }
    // The list is only a report of what was already granted; it stays until a window shows it.
    if (data->skippedCatVisitRewards.empty()) return;
    if (WorldWindowsPort::Get().OpenCollectedDropsReward(data->skippedCatVisitRewards))
        data->skippedCatVisitRewards.clear();
}

void GameManager::OpenOfflineRewardPopupIf(bool focus) {
    if (isApplicationQuitting || !Progress::IsTutorialCompleteAll()) return;
    SaveData* data = PlayData::Data();
    if (!data) return;
    const bool synced = WorldClockPort::Get().Synced();
    if (!focus) {
        // Only a synchronised clock may date the departure: before that the time is the device's,
        // and a device clock set back would inflate the offline income.
        const std::optional<engine::DateTime> now = synced ? WorldClockPort::Get().Now() : std::nullopt;
        if (now)
            data->lastOnlineDate = engine::FormatDateTime(*now);
        else
            Log::Warning("GameManager: the server clock is not synchronised; the last online date is kept");
        return;
    }
    if (synced) {
        WorldServicesPort::Get().ShowOfflineReward();
        return;
    }
    WorldClockPort::Get().SetOnSyncedOfflineReward(std::function<void()>([] {
        WorldClockPort::Get().SetOnSyncedOfflineReward(nullptr);
        WorldServicesPort::Get().ShowOfflineReward();
    }));
}

void GameManager::CommitSaveOnPause(bool focus) {
    if (!focus) SaveService::Commit(SaveReason::pause);
}

void GameManager::UpdateDBInfo(bool focus) {
    if (!focus) {
        engine::PlayerPrefs::SetString(PrefsKeys::LAST_ONLINE_DATE_DB,
                                       engine::FormatDateTime(engine::DeviceClock::UtcNow()));
        return;
    }
    if (!IsNetworkAvailable() || !engine::PlayerPrefs::HasKey(PrefsKeys::LAST_ONLINE_DATE_DB)) return;
    const std::string stored = engine::PlayerPrefs::GetString(PrefsKeys::LAST_ONLINE_DATE_DB);
    const auto last = engine::ParseDateTime(stored);
    if (!last) {
        Log::Warning("GameManager: unreadable " + PrefsKeys::LAST_ONLINE_DATE_DB + " " + stored);
        return;
    }
    const double minutesAway = (engine::DeviceClock::UtcNow() - *last).TotalMinutes();
    if (minutesAway > GameData::DBUpdateIntervalMinute) {
        Log::Warning("---UpdateDBInfo");
        RefreshEventInfo();
        GameDataManager::LoadRemoteConfig();
    }
}

void GameManager::RefreshEventInfo() {
    CheckShopEventProducts();
    if (DBManager* db = DBManager::Instance()) db->GetSeasonInfo();
}

std::string GameManager::EscapeURL(const std::string& text) {
    // Form encoding (letters, digits and "-_.~" stay, every other byte is %XX), except that a blank
    // is "%20" rather than "+": mail programs read "+" literally.
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

void GameManager::SendBugReport() {
    const std::string userId = WorldServicesPort::Get().UserId();
    const std::string rule = "__________";
    const std::string device = "\n" + rule + "\nUID: " + userId +
                               "\nDevice: " + engine::Application::Facts().deviceModel +
                               "\nOS: " + engine::Application::Facts().operatingSystem +
                               "\nTitle: " + engine::Application::productName() +
                               "\nApp version: " + engine::Application::version() + "\n" + rule;
    const std::string subject = EscapeURL(Locale::Get("bugreport.subject", Locale::Get("title")));
    const std::string body = EscapeURL(Locale::Get("bugreport.body") + device);
    engine::Application::OpenURL("mailto:" + GameData::BugMailTo() + "?subject=" + subject + "&body=" + body);
}
