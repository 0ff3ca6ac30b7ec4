// The resource search on a player with forty residents: the once-a-second finishing check over two
// running slots, the search window opened with a running and a locked slot to its first frame, and
// the return scene opened to its first frame (two display cats made and carrying their finds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cats/cat_manager.h"
#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "records/cat_data.h"
#include "rules/resource_search.h"

namespace {

const engine::DateTime kStart = engine::DateTime::FromParts(2026, 3, 1, 10, 0, 0);

struct SearchingPlayer {
    SearchingPlayer() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto dir =
            std::filesystem::temp_directory_path() / ("velmora-bench-search-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        engine::Application::Facts().persistentDataPath = dir.string();
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        // The cats' and the props' templates, for the return scene's display cats.
        RegisterWorldContent();
        SaveData save;
        save.tutorialProgress = 2047;
        const char* kinds[] = {"ashort", "butter", "coco", "dotori", "miso", "nabi", "bobTail", "burmese"};
        for (int i = 0; i < 40; ++i) {
            auto cat = std::make_shared<CatData>(kinds[i % 8]);
            cat->type = CatType::resident;
            cat->grade = 1 + i % 5;
            cat->level = 1 + i;
            save.residentCatDatas.push_back(cat);
        }
        PlayData::Load(save);
        InstallServerClock([this] { return now; });
        NetworkTimeSynchronizer::set_Synced(true);
        manager = engine::GameObject::Create("ResourceSearchManager")->AddComponent<ResourceSearchManager>();
        PlayData::Data()->currentIslandIndex = 2;
        ResourceSearchManager::SetUpSlots(2);
        auto& cats = PlayData::Data()->residentCatDatas;
        for (int s = 0; s < 2; ++s) {
            auto slot = ResourceSearchManager::GetSearchData(s);
            slot->resource = DecoResource::shootingStar;
            rules::StartSearch(slot, {cats[2 * s], cats[2 * s + 1]}, CatCharacter::shy, kStart);
        }
    }
    engine::Engine engine;
    engine::DateTime now = kStart.AddHours(1);
    ResourceSearchManager* manager = nullptr;
};

// One finishing check (the work of each second): two running slots, neither finished.
void BM_SearchFinishingCheck(benchmark::State& state) {
    SearchingPlayer player;
    for (auto _ : state) player.manager->CheckFinished();
    if (ResourceSearchManager::IsFinished()) state.SkipWithError("a search finished early");
}
BENCHMARK(BM_SearchFinishingCheck)->Unit(benchmark::kMicrosecond);

void OpenWindows(SearchingPlayer& player) {
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    PopupManager::Build();
    RegisterResourceSearchTemplates();
    player.engine.StepFrames(1, 1.0f / 60.0f);
}

// The search window opened and laid out in its first frame; closing it is not timed.
void BM_SearchWindowOpen(benchmark::State& state) {
    SearchingPlayer player;
    OpenWindows(player);
    for (auto _ : state) {
        DecoResourceSearchPopup* window = DecoResourceSearchPopup::Open();
        player.engine.StepFrames(1, 1.0f / 60.0f);
        state.PauseTiming();
        if (!window) {
            state.SkipWithError("the window did not open");
            break;
        }
        window->Dismiss();
        player.engine.StepFrames(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchWindowOpen)->Unit(benchmark::kMillisecond);

// The return scene of a finished slot to its first frame: the stage, two display cats with their
// props, the cards; closing it is not timed.
void BM_ReturnSceneFirstFrame(benchmark::State& state) {
    SearchingPlayer player;
    engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
    OpenWindows(player);
    player.now = kStart.AddHours(9);
    player.manager->CheckFinished();
    auto slot = ResourceSearchManager::GetSearchData(0);
    for (auto _ : state) {
        DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::OpenArriveCats(slot);
        player.engine.StepFrames(1, 1.0f / 60.0f);
        state.PauseTiming();
        if (!scene) {
            state.SkipWithError("the scene did not open");
            break;
        }
        if (scene->displayCats.size() != 2) {
            state.SkipWithError("the display cats were not made");
            break;
        }
        scene->ExitPopup();
        scene->Dismiss();
        player.engine.StepFrames(2, 1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReturnSceneFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
