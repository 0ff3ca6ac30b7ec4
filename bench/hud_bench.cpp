// The main HUD with every button present: one frame of the HUD between refreshes (its components'
// updates, the counters, the touch blocker, the event system) and its one-second refresh (the
// income line, six dots, seven status-button rules). Every feature the HUD reads answers true or a
// non-zero amount, so every button shows and every dot is on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "hud/main_ui.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every source answers yes or an amount; the badges count their refreshes.
struct EveryButtonSources final : HudSources {
    int badgeUpdates = 0;
    double earningPerSecond = 1.7e12;
    double GoldEarning(int seconds) override { return earningPerSecond * seconds; }
    double TotalCatGoldBonus() override { return 0.385; }
    bool CanMakeResidentCat() override { return true; }
    bool IsInviteItemCollected() override { return true; }
    bool CanTransferIsland() override { return true; }
    bool SeasonEventShowNoti() override { return true; }
    bool IsSeasonEventOpen() override { return false; }
    bool ResourceSearchIdleOrFinished() override { return true; }
    std::optional<bool> GoldBuff() override { return false; }  // the offer button shows
    bool IsMarinaIdle() override { return true; }
    bool IsMarinaVisitReady() override { return true; }
    bool IsMarinaAdAvailable() override { return true; }
    void UpdateShopButton() override { ++badgeUpdates; }
    void UpdateMarinaButton() override { ++badgeUpdates; }
    std::optional<int> AtelierLevel() override { return 7; }
    void TryGetAdditionalOfflineGold() override {}
};

struct HudWorld {
    Engine engine;
    MainUI* hud = nullptr;
    std::shared_ptr<EveryButtonSources> sources;
    int& badgeUpdates() { return sources->badgeUpdates; }

    HudWorld() {
        Log::SetStderrLevel(LogLevel::Error);
        Application::Facts().persistentDataPath =
            (std::filesystem::temp_directory_path() / "velmora-bench-hud").string();
        Screen::SetResolution(1080, 1920);
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        PlayData::Load();
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        Wallet::SetGold(3.2e15);
        Wallet::set_GotNewItem(true);
        if (SaveData* data = PlayData::Data()) {
            data->additionalRewardGold = 125000;
            data->canResourceSearch = true;
            data->canInstallDeco = true;
        }
        sources = std::make_shared<EveryButtonSources>();
        HudSourcesPort::Install(sources);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        hud = MainUI::Build();
        if (hud) hud->Init();
        engine.StepFrames(70, kFrame);  // past the first refresh
    }
};

// A frame in which no refresh falls.
void BM_HudFrame(benchmark::State& state) {
    HudWorld w;
    if (!w.hud) {
        state.SkipWithError("the HUD was not built");
        return;
    }
    for (auto _ : state) {
        w.hud->time = 0;
        w.engine.Step(kFrame);
    }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The once-a-second refresh with every button present.
void BM_HudRefresh(benchmark::State& state) {
    HudWorld w;
    if (!w.hud) {
        state.SkipWithError("the HUD was not built");
        return;
    }
    for (auto _ : state) {
        w.sources->earningPerSecond += 1.0e11;  // the income changes, so its text is written again
        w.hud->Refresh();
    }
    state.counters["badgeUpdatesPerRefresh"] =
        benchmark::Counter(w.badgeUpdates(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
