// The season event: the season window opened on a season of 20 levels and five quests, and the
// reward phases of every level refreshed after a change of the season points.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "bench_game.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "records/event_level.h"

using namespace engine;

namespace {

struct SeasonWorld {
    Engine engine;
    SeasonEventManager* manager = nullptr;

    explicit SeasonWorld(const char* name) {
        velmora_bench::OpenDataFolder("season", name);
        velmora_bench::LoadShippedTablesAndTexts();
        SaveData save = LateGameSave();
        save.tutorialProgress = 2047;
        save.currentSeasonEventName = "";
        PlayData::Load(save);
        NetworkTimeSynchronizer::set_Synced(true);
        manager = GameObject::Create("SeasonEventManager")->AddComponent<SeasonEventManager>();
        manager->isDevTest = true;  // the season runs whatever the clock says
        manager->StartSeason();
        Wallet::SeasonEventPointData()->value = 125;
    }
    ~SeasonWorld() { PlayerPrefs::Close(); }
};

// The season window made from its template, its 20 level rows, repeat row and five quest rows
// bound and laid out for the first frame, then taken away again.
void BM_OpenSeasonWindow(benchmark::State& state) {
    SeasonWorld w("season-window");
    PopupManager::Build();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    SeasonEventPopup::RegisterTemplates();
    int levels = 0, quests = 0;
    for (auto _ : state) {
        SeasonEventPopup* window = SeasonEventPopup::Open();
        Canvas::ForceUpdateCanvases();
        state.PauseTiming();
        if (!window) {
            state.SkipWithError("the season window did not open");
            break;
        }
        levels = window->LevelRowCount();
        quests = window->QuestRowCount();
        DestroyImmediate(window->gameObject());
        w.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    if (levels < 20 || quests != 5) state.SkipWithError("not 20 levels and five quests");
    state.counters["levels"] = levels;
    state.counters["quests"] = quests;
}
BENCHMARK(BM_OpenSeasonWindow)->Unit(benchmark::kMillisecond);

// RefreshRewardPhase over every level and the repeat level, as the season-point grant runs it.
void BM_RefreshRewardPhase(benchmark::State& state) {
    SeasonWorld w("season-phases");
    for (auto _ : state) SeasonEventManager::RefreshRewardPhase();
    velmora_bench::KeepResult(PlayData::Data()->eventLevels.front()->freeRewardPhase);
    state.counters["levels"] = static_cast<double>(PlayData::Data()->eventLevels.size());
}
BENCHMARK(BM_RefreshRewardPhase)->Unit(benchmark::kMicrosecond);

}  // namespace
