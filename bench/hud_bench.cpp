// The main HUD with every button present: one frame of the HUD between refreshes (its components'
// updates, the counters, the touch blocker, the event system) and its one-second refresh (the
// income line, six dots, seven status-button rules). Every feature the HUD reads answers true or a
// non-zero amount, so every button shows and every dot is on.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "hud/main_ui.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct HudWorld {
    Engine engine;
    MainUI* hud = nullptr;
    int badgeUpdates = 0;
    double earningPerSecond = 1.7e12;

    HudWorld() {
        Log::SetStderrLevel(LogLevel::Error);
        Application::Facts().persistentDataPath =
            (std::filesystem::temp_directory_path() / "velmora-bench-hud").string();
        Screen::SetResolution(1080, 1920);
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        PlayData::Load();
        PlayData::SetTutorialComplete(TutorialProgress::Complete);
        PlayData::SetGold(3.2e15);
        PlayData::set_GotNewItem(true);
        if (SaveData* data = PlayData::Data()) {
            data->additionalRewardGold = 125000;
            data->canResourceSearch = true;
            data->canInstallDeco = true;
        }
        MainUI::Sources& s = MainUI::sources();
        s.goldEarning = [this](int seconds) { return earningPerSecond * seconds; };
        s.totalCatGoldBonus = [] { return 0.385; };
        for (auto* flag : {&s.canMakeResidentCat, &s.isInviteItemCollected, &s.canTransferIsland,
                           &s.seasonEventShowNoti, &s.resourceSearchIdleOrFinished, &s.isMarinaIdle,
                           &s.isMarinaVisitReady, &s.isMarinaAdAvailable})
            *flag = [] { return true; };
        s.isGoldBuff = [] { return false; };  // the offer button shows
        s.updateShopButton = [this] { ++badgeUpdates; };
        s.updateMarinaButton = [this] { ++badgeUpdates; };
        s.atelierLevel = [] { return std::optional<int>(7); };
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
        w.earningPerSecond += 1.0e11;  // the income changes, so its text is written again
        w.hud->Refresh();
    }
    state.counters["badgeUpdatesPerRefresh"] =
        benchmark::Counter(w.badgeUpdates, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
