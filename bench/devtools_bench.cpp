// The developer console of development builds: opening it (its template built, every command
// button and every cat row laid out, the first frame drawn up to layout) and AddDecoItems (every
// decoration of the game data stored, then the one save). A prepared state built in its two phases
// on the main scene (the fresh record, the start that builds the state, the start on it), and the
// balance panel's thirty auto-played days. A build for players has none of them.
#include <benchmark/benchmark.h>

#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>

#include "bench_game.h"
#include "bench_support.h"
#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "devtools/balance_admin.h"
#include "devtools/scripted_states.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "player/save_service.h"
#include "platform/core/log.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "world/game_manager.h"

#include <filesystem>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped content in English, the window layers, a fresh save, a development run.
struct ConsoleStage {
    Engine engine;
    ConsoleStage() {
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        Application::Facts().isDevelopmentBuild = true;
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        PopupManager::Build();
        PlayData::Load();
        Admin::Instance()->Init();
        engine.StepFrames(1, kFrame);
    }
};

// The console made and its first frame laid out, then dismissed.
void BM_AdminConsoleOpen(benchmark::State& state) {
    ConsoleStage stage;
    for (auto _ : state) {
        velmora_bench::ProfiledSection timed;
        AdminPopup* console = AdminPopup::Open();
        Canvas::ForceUpdateCanvases();
        velmora_bench::KeepResult(console);
        velmora_bench::CloseUntimed(state, stage.engine, console);
    }
}
BENCHMARK(BM_AdminConsoleOpen)->Unit(benchmark::kMillisecond);

// Every decoration stored once and one save, on a store emptied before each run.
void BM_AdminAddDecoItems(benchmark::State& state) {
    ConsoleStage stage;
    AdminPopup* console = AdminPopup::Open();
    if (!console) {
        state.SkipWithError("no console");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        PlayData::Data()->decoData.inventoryDecos.clear();
        state.ResumeTiming();
        velmora_bench::ProfiledSection timed;
        console->AddDecoItems();
    }
    state.counters["decorations"] = static_cast<double>(GameData::Instance()->decoItems.size());
}
BENCHMARK(BM_AdminAddDecoItems)->Unit(benchmark::kMillisecond);

// The real main scene on a returning player's save in a data folder of its own: the first island
// with its four facilities at level 10 and two residents.
struct MainSceneStage {
    Engine engine;
    bool started = false;
    MainSceneStage() {
        Log::SetStderrLevel(LogLevel::Error);
        RegisterWorldContent();
        InstallGame();
        const std::string dir = (std::filesystem::temp_directory_path() / "velmora-bench-devtools").string();
        std::filesystem::remove_all(dir);
        Application::Facts().persistentDataPath = dir;
        Application::Facts().isDevelopmentBuild = true;
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 5000;
        for (const char* key : {"marina", "catHouse", "fishingSpot", "scratcher", "drinkShop"}) {
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = 10;
            save.facilityDatas.push_back(f);
        }
        for (const char* key : {"ashort", "butter"}) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        PlayData::Load(save);
        SaveService::Commit(SaveReason::localSave);
        SceneManager::LoadScene("main");
        engine.StepFrames(2, kFrame);
        started = GameManager::HasInstance() && GameManager::Instance()->IsStarted();
    }
};

// One prepared state from the command to the start on the prepared record: the fresh record, the
// scene built, its island set-up building the state and asking again, the scene built on it.
void BM_ScriptedStateTwoPhases(benchmark::State& state) {
    MainSceneStage stage;
    if (!stage.started) {
        state.SkipWithError("the main scene did not start");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        velmora_bench::ProfiledSection timed;
        if (!ScriptedStates::Start("FinishMainQuest52", "main")) {
            state.SkipWithError("the state was refused");
            break;
        }
        frames = 0;
        do {
            stage.engine.StepFrames(1, kFrame);
            ++frames;
        } while (frames < 10 && (GameManager::IsRestartPending() || !GameManager::Instance()->IsStarted() ||
                                 PlayData::Data()->currentIslandIndex != 1));
        if (frames >= 10) {
            state.SkipWithError("the prepared start never came");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ScriptedStateTwoPhases)->Unit(benchmark::kMillisecond);

// Thirty simulated days of auto-play (150 passes of five hours, each spending its income on the
// cheapest upgrades), from the same levels and gold each run.
void BM_BalanceAutoPlayDay30(benchmark::State& state) {
    MainSceneStage stage;
    BalanceAdmin* panel = FindObjectOfType<BalanceAdmin>(true);
    if (!stage.started || !panel || !FacilityManager::HasInstance()) {
        state.SkipWithError("no balance panel on the main scene");
        return;
    }
    std::vector<std::pair<Facility*, int>> levels;
    for (Facility* f : FacilityManager::Instance()->CatUsableFacilities()) levels.emplace_back(f, f->data->level);
    int upgrades = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& [facility, level] : levels) facility->data->level = level;
        Wallet::SetGold(5000);
        panel->upgradesMade = 0;
        state.ResumeTiming();
        velmora_bench::ProfiledSection timed;
        panel->AutoPlayDay(30);
        upgrades = panel->upgradesMade;
    }
    state.counters["upgrades"] = upgrades;
}
BENCHMARK(BM_BalanceAutoPlayDay30)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
