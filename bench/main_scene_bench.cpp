// The main scene's cold start with a late-game save: a fresh engine reads the content and the stored
// save, builds the scene (camera rig, window layers, logo) and runs the controller's first frame
// (the HUD, island set-up on the third island, every facility, 30 cats, 150 decorations placed).
//
// The data folder it leaves (VELMORA_BENCH_DATA_DIR, else a folder under the system's temporary
// one) holds that save, for timing the whole program on it:
//     /usr/bin/time -v build/src/app/velmora --headless --frames 400 --data-dir <that folder>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "late_game_save.h"

#include "accounts/authentication_manager.h"
#include "foundation/game_data.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "world/game_manager.h"

namespace {

std::string BenchDataDir() {
    if (const char* dir = std::getenv("VELMORA_BENCH_DATA_DIR"); dir && *dir) return dir;
    return (std::filesystem::temp_directory_path() / "velmora-bench-late-game").string();
}

void RegisterBenchDecorations() {
    for (const char* path : {"Deco/bench", "Deco/flowerPot", "Deco/lantern"}) {
        const std::string name = std::string(path).substr(5);
        engine::Resources::RegisterTemplate(path, [name] {
            engine::GameObject* go = engine::GameObject::Create(name);
            engine::GameObject::Create("model", go->transform());
            return go;
        });
    }
}

// The shared late-game record (inventories, quests, cooldowns) with facilities, cats and
// decorations the tables know, so the island set-up builds all of them.
SaveData LateGameSaveOfTheTables() {
    SaveData s = LateGameSave();
    s.tutorialProgress = 2047;
    s.autoQualtiySetting = SaveData::AutoQualtiySetting::AutoOn;
    s.facilityDatas.clear();
    for (const auto& row : GameData::Instance()->facilityBaseDatas) {
        auto f = std::make_shared<FacilityData>();
        f->key = row.key;
        f->level = 120;
        f->seatLevel = 3;
        s.facilityDatas.push_back(f);
    }
    const auto& cats = GameData::Instance()->catBaseDatas;
    s.residentCatDatas.clear();
    for (int i = 0; i < 30 && !cats.empty(); ++i) {
        auto c = std::make_shared<CatData>(cats[static_cast<size_t>(i) % cats.size()].key);
        c->level = 20 + i;
        s.residentCatDatas.push_back(c);
    }
    const char* decos[] = {"bench", "flowerPot", "lantern"};
    s.decoData.installedDecos.clear();
    for (int i = 0; i < 150; ++i) {
        auto d = std::make_shared<InstalledDecoData>();
        d->name = decos[i % 3];
        d->x = 0.5f * static_cast<float>(i);
        d->z = -0.25f * static_cast<float>(i);
        d->rotY = static_cast<float>(i % 4) * 90;
        d->islandIndex = i % 3;
        s.decoData.installedDecos.push_back(d);
    }
    s.decoData.havingDefaultDecos = {true, true, true};
    return s;
}

void PrepareDataFolder(const std::string& dir) {
    std::filesystem::remove_all(dir);
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = dir;
    PlayData::Load(LateGameSaveOfTheTables());
    PlayData::SaveToDisk();
}

// One untimed start: the sounds, icons and skin are made once per process, and the whole program's
// time (farm-bench on the host, above) is where that once shows.
void WarmUp(const std::string& dir) {
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = dir;
    engine::SceneManager::LoadScene("main");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
}

// The content registered, the data folder written and the process warmed; answers the folder.
std::string PrepareBench() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterWorldContent();
    RegisterBenchDecorations();
    const std::string dir = BenchDataDir();
    PrepareDataFolder(dir);
    WarmUp(dir);
    return dir;
}

void BM_MainSceneColdStart(benchmark::State& state) {
    const std::string dir = PrepareBench();
    for (auto _ : state) {
        engine::Engine engine;
        engine::Application::Facts().persistentDataPath = dir;
        engine::SceneManager::LoadScene("main");
        engine.Step(1.0f / 60);  // the scene is built
        engine.Step(1.0f / 60);  // the controller's first frame
        if (!GameManager::HasInstance() || !GameManager::Instance()->IsStarted()) {
            state.SkipWithError("the main scene did not start");
            break;
        }
    }
    state.counters["cats"] = 30;
    state.counters["decos"] = 150;
}
BENCHMARK(BM_MainSceneColdStart)->Unit(benchmark::kMillisecond);

// The whole launch in one engine: the loading screen with the cloud account's first read (the
// local stand-in), analytics starting, the main scene held until both are ready, then the first
// island frame. "frames" is how many frames the launch took.
void BM_LaunchToFirstIslandFrame(benchmark::State& state) {
    const std::string dir = PrepareBench();
    int frames = 0;
    for (auto _ : state) {
        engine::Engine engine;
        engine::Application::Facts().persistentDataPath = dir;
        AuthenticationManager::Instance()->Init();
        engine::SceneManager::LoadScene("loading");
        frames = 0;
        while (!(GameManager::HasInstance() && GameManager::Instance()->IsStarted()) && frames < 1000) {
            engine.Step(1.0f / 60);
            ++frames;
        }
        if (frames >= 1000) {
            state.SkipWithError("the launch never reached the island");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToFirstIslandFrame)->Unit(benchmark::kMillisecond);

// One frame of the late-game island once it runs: the HUD, 30 cats, every facility and 150
// decorations, headless (sound advanced without mixing, the pointer still).
void BM_LateGameFrame(benchmark::State& state) {
    const std::string dir = PrepareBench();
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = dir;
    engine::NullAudioDevice sound;  // as the headless host takes the sound
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // started, and the first tweens settled
    if (!GameManager::HasInstance() || !GameManager::Instance()->IsStarted()) {
        state.SkipWithError("the main scene did not start");
        return;
    }
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["cats"] = 30;
    state.counters["decos"] = 150;
}
BENCHMARK(BM_LateGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
