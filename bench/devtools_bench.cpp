// The developer console of development builds: opening it (its template built, every command
// button and every cat row laid out, the first frame drawn up to layout) and AddDecoItems (every
// decoration of the game data stored, then the one save). A build for players has neither.
#include <benchmark/benchmark.h>

#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>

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
        state.PauseTiming();
        if (console) console->Dismiss();
        stage.engine.StepFrames(1, kFrame);
        state.ResumeTiming();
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

}  // namespace
#endif
