#pragma once
// Shared set-up of the ads and gold buff tests: a fresh game with a loaded new save, the window
// layers, and an ads SDK the case drives by hand (what it was asked, and its events raised when the
// case says).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "shop/ad_manager.h"
#include "shop/ad_mediation_platform.h"
#include "testing/test_support.h"

// An SDK whose answers the case gives: loads stay in flight until Loaded() or Failed(), a show
// starts the ad until Reward() / Close() / FailToPlay().
struct FakeAdsSdk final : engine::AdsSdk {
    engine::RewardedAdEvents events;
    std::string unit;
    int requests = 0;
    int shows = 0;
    bool loaded = false;

    void Initialize(const std::string& rewardedUnitId) override { unit = rewardedUnitId; }
    void SetRewardedEvents(engine::RewardedAdEvents e) override { events = std::move(e); }
    void RequestRewardedVideo(const std::string&) override { ++requests; }
    bool HasRewardedVideo(const std::string&) override { return loaded; }
    void ShowRewardedVideo(const std::string&) override {
        ++shows;
        loaded = false;
        if (events.onShown) events.onShown(unit);
    }
    void Update(double) override {}

    void Loaded() {
        loaded = true;
        if (events.onLoaded) events.onLoaded(unit);
    }
    void Failed() {
        loaded = false;
        if (events.onFailed) events.onFailed(unit, "no fill");
    }
    void Reward() {
        if (events.onReceivedReward) events.onReceivedReward(unit, "reward", 1);
    }
    void Close() {
        if (events.onClosed) events.onClosed(unit);
    }
    void FailToPlay() {
        if (events.onFailedToPlay) events.onFailedToPlay(unit, "cannot play");
    }
};

class AdsTest : public engine::testing::ShippedContentTest {
protected:
    AdsTest() {
        engine::Application::Facts().identifier = "com.orlevak.velmora";
        // The shipped tables and strings, in English.
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        engine::DeviceClock::SetUtcNow(now);
        NetworkTimeSynchronizer::set_Synced(true);
        AnalyticsManager::Instance()->Init();
        EXPECT_TRUE(PlayData::Load());
        PopupManager::Build();
        Step();
        watchAd = QuestEvents::Get().onShowRewardedAd.Subscribe([this] { ++watchAdCount; });
    }
    ~AdsTest() override { engine::DeviceClock::UseSystemClock(); }

    // An ad manager over a platform on the fake SDK, its first ad loaded unless asked otherwise.
    AdManager* AdsWithFakeSdk(bool loadFirst = true) {
        AdManager* ads = AdManager::Instance();
        ads->SetPlatform(std::make_unique<AdMopub>(&sdk));
        ads->Init();
        ads->CreateAndLoadAd();
        if (loadFirst) sdk.Loaded();
        return ads;
    }
    AdMopub* Platform() { return static_cast<AdMopub*>(AdManager::Instance()->platform()); }

    // How many times the app analytics service got the event (with the parameter, when given).
    static int Events(const std::string& name, const std::string& param = "", const std::string& value = "") {
        int n = 0;
        for (auto& e : engine::AnalyticsService::ReadEvents()) {
            if (e["service"] != "app" || e["event"] != name) continue;
            if (!param.empty() && (!e["params"].contains(param) || e["params"][param] != value)) continue;
            ++n;
        }
        return n;
    }
    static int Tickets() {
        const auto t = Wallet::AdTicketData();
        return t ? t->value : 0;
    }

    engine::DateTime now = engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc);
    FakeAdsSdk sdk;
    int watchAdCount = 0;
    uint64_t watchAd = 0;
};
