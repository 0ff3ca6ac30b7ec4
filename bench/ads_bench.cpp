// The ad platform's idle per-frame step (no request, no ad on screen) and an analytics event with
// three parameters sent to the three services (the stand-ins write one line each to the events
// file, as the game does).
#include <filesystem>

#include <benchmark/benchmark.h>

#include "foundation/analytics_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "shop/ad_mediation_platform.h"

namespace {

// An SDK that answers nothing: the step measured is the platform's own.
struct QuietSdk final : engine::AdsSdk {
    void Initialize(const std::string&) override {}
    void SetRewardedEvents(engine::RewardedAdEvents) override {}
    void RequestRewardedVideo(const std::string&) override {}
    bool HasRewardedVideo(const std::string&) override { return false; }
    void ShowRewardedVideo(const std::string&) override {}
    void Update(double) override {}
};

void BM_AdPlatformIdleTick(benchmark::State& state) {
    engine::Engine engine;
    QuietSdk sdk;
    AdMopub platform(&sdk);
    platform.Initialize();
    for (auto _ : state) {
        platform.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(platform.shouldCloseWaitingPopup);
    }
}

void BM_LogEventWithThreeParameters(benchmark::State& state) {
    engine::Engine engine;
    const auto dir = std::filesystem::temp_directory_path() / "velmora-ads-bench";
    std::filesystem::create_directories(dir);
    engine::Application::Facts().persistentDataPath = dir.string();
    AnalyticsManager::Instance()->Init();
    for (auto _ : state) {
        AnalyticsManager::LogEvent("m_facility_upgrade",
                                   {EventParam("id", "fishingSpot"), EventParam("lv", int32_t{25}),
                                    EventParam("value", 1234.5)});
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_AdPlatformIdleTick)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LogEventWithThreeParameters)->Unit(benchmark::kMicrosecond);
