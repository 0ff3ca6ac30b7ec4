// Quests: a goal event heard by 40 running records, the quest manager's start on a late-game save with
// a daily redraw, and opening the quest window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "bench_game.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "records/quest_status.h"

using namespace engine;

namespace {

struct QuestWorld {
    Engine engine;
    QuestManager* manager = nullptr;

    explicit QuestWorld(const char* name) {
        velmora_bench::OpenDataFolder("quest", name);
        // The shipped tables: the main chain, the daily pool and the quest window's texts.
        velmora_bench::LoadShippedTablesAndTexts();
        SaveData save = LateGameSave();
        save.tutorialProgress = 2047;
        save.canShowDailyQuest = true;
        save.mainQuest = std::make_shared<QuestStatus>("catHouseSpecialUpgrade");
        save.dailyQuests.clear();
        for (const char* id : {"watchAd", "hairBall", "catInteraction"})
            save.dailyQuests.push_back(std::make_shared<QuestStatus>(id));
        PlayData::Load(save);
        NetworkTimeSynchronizer::set_Synced(true);
        manager = GameObject::Create("QuestManager")->AddComponent<QuestManager>();
    }
    ~QuestWorld() { PlayerPrefs::Close(); }
};

// One firing of a goal event with 40 records listening (none reaching its goal).
void BM_GoalEventWith40Listeners(benchmark::State& state) {
    Engine engine;
    Log::SetStderrLevel(LogLevel::Error);
    QuestData row;
    row.id = "bench_ad";
    row.goalType = GoalType::watchAd;
    row.goalCount = 1 << 30;
    row.questType = QuestType::season;
    GameData::Instance()->allQuests = {row};
    std::vector<std::unique_ptr<QuestStatus>> records;
    for (int i = 0; i < 40; ++i) {
        records.push_back(std::make_unique<QuestStatus>("bench_ad"));
        records.back()->StartQuest();
    }
    for (auto _ : state) QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    benchmark::DoNotOptimize(records.front()->questProgress);
    state.counters["listeners"] = static_cast<double>(QuestEvents::Get().onShowRewardedAd.SubscriberCount());
}
BENCHMARK(BM_GoalEventWith40Listeners)->Unit(benchmark::kMicrosecond);

// QuestManager.Init on a late-game save whose daily reset is due: the main link resumed, three new
// dailies drawn and started, the all-clear record reset.
void BM_QuestManagerInitWithRedraw(benchmark::State& state) {
    QuestWorld w("quest-init");
    if (GameData::Instance()->mainQuests.empty() || GameData::Instance()->dailyQuests.size() < 4) {
        state.SkipWithError("the quest tables were not read");
        return;
    }
    for (auto _ : state) {
        w.manager->resetDailyQuest = true;
        w.manager->Init();
    }
    const SaveData& save = *PlayData::Data();
    if (save.dailyQuests.size() != 3 || !save.mainQuest || save.mainQuest->questPhase != QuestPhase::Started)
        state.SkipWithError("Init did not resume the main link and draw three dailies");
    state.counters["dailies"] = static_cast<double>(save.dailyQuests.size());
}
BENCHMARK(BM_QuestManagerInitWithRedraw)->Unit(benchmark::kMillisecond);

// The quest window made from its template, bound to the save's records and laid out for its first
// frame, then taken away again.
void BM_OpenQuestWindow(benchmark::State& state) {
    QuestWorld w("quest-window");
    PopupManager::Build();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    QuestPopup::RegisterTemplates();
    w.manager->Init();
    size_t rows = 0;
    for (auto _ : state) {
        QuestPopup* window = QuestPopup::Open();
        Canvas::ForceUpdateCanvases();
        state.PauseTiming();
        if (!window) {
            state.SkipWithError("the quest window did not open");
            break;
        }
        rows = window->dailyQuestItems.size();
        DestroyImmediate(window->gameObject());
        w.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["dailyRows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenQuestWindow)->Unit(benchmark::kMillisecond);

}  // namespace
