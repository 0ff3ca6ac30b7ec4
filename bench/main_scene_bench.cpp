// The late-game island: the main scene's cold start on a late-game save (a fresh engine reads the
// content and the stored save, builds the scene and runs the controller's first frame: the HUD, the
// island set-up on the third island, every facility at levels 60 to 200, the resident cats of all
// kinds, 150 decorations placed), the launch, and the running island's frame headless and drawn at
// the window's size, with 0, 10, 40 and 80 live cats. A save holds one resident per kind of the cat
// table (19 kinds), so above that count the rest are live cats spawned beside the saved residents:
// the crowd, not the roster, is what the frame is measured on.
//
// The data folders it leaves (velmora-bench-late-game-<N>cats under VELMORA_BENCH_DATA_DIR, else
// under the system's temporary folder) hold those saves, for timing the whole program on them:
//     /usr/bin/time -v build/src/app/velmora --headless --seconds 3600 --data-dir <that folder>
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "late_game_save.h"

#include "accounts/authentication_manager.h"
#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "foundation/atlas_cache.h"
#include "foundation/game_data.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui_renderer.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "world/game_manager.h"

namespace {

// The data folder of the late game with that many cats.
std::string BenchDataDir(int cats) {
    const std::string leaf = "velmora-bench-late-game-" + std::to_string(cats) + "cats";
    if (const char* dir = std::getenv("VELMORA_BENCH_DATA_DIR"); dir && *dir)
        return (std::filesystem::path(dir) / leaf).string();
    return (std::filesystem::temp_directory_path() / leaf).string();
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

// How many of `cats` the save can hold as residents: one per kind of the cat table.
int SavedResidents(int cats) {
    return std::min(cats, static_cast<int>(GameData::Instance()->catBaseDatas.size()));
}

// The shared late-game record (inventories, quests, cooldowns) on the third island, with every
// facility of the tables at levels from 60 to 200, as many resident cats as the save can hold of
// `cats` (one per kind, in table order; live: resident records of a grade, as the island spawns
// them) and 150 decorations the tables know.
SaveData LateGameSaveOfTheTables(int cats) {
    SaveData s = LateGameSave();
    s.tutorialProgress = 2047;
    s.autoQualtiySetting = SaveData::AutoQualtiySetting::AutoOn;
    s.facilityDatas.clear();
    const auto& facilities = GameData::Instance()->facilityBaseDatas;
    for (size_t i = 0; i < facilities.size(); ++i) {
        auto f = std::make_shared<FacilityData>();
        f->key = facilities[i].key;
        f->level = 60 + static_cast<int>(i * 140 / std::max<size_t>(1, facilities.size() - 1));
        f->seatLevel = 3;
        s.facilityDatas.push_back(f);
    }
    const auto& kinds = GameData::Instance()->catBaseDatas;
    s.residentCatDatas.clear();
    s.inviteItemCollectedCats.clear();
    for (int i = 0; i < SavedResidents(cats); ++i) {
        auto c = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
        c->type = CatType::resident;
        c->grade = 1 + i % 5;
        c->level = 20 + i % 40;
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

void PrepareDataFolder(const std::string& dir, int cats) {
    std::filesystem::remove_all(dir);
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = dir;
    PlayData::Load(LateGameSaveOfTheTables(cats));
    SaveService::Commit(SaveReason::localSave);
}

// One untimed start: the sounds, icons and skin are made once per process, and the whole program's
// time (farm-bench on the host, above) is where that once shows.
void WarmUp(const std::string& dir) {
    engine::Engine engine;
    InstallGame();  // the game assembled as the host assembles it
    engine::Application::Facts().persistentDataPath = dir;
    engine::SceneManager::LoadScene("main");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
}

// The content registered, the data folder of that many cats written and the process warmed;
// answers the folder.
std::string PrepareBench(int cats) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterWorldContent();
    RegisterBenchDecorations();
    const std::string dir = BenchDataDir(cats);
    PrepareDataFolder(dir, cats);
    WarmUp(dir);
    return dir;
}

// The resident cats' places, to tell which of them walk.
std::vector<glm::vec3> CatPlaces() {
    std::vector<glm::vec3> out;
    if (!CatManager::HasInstance()) return out;
    for (Cat* cat : CatManager::Instance()->ResidentCats()) out.push_back(cat->transform()->position());
    return out;
}

// How many cats stand at least 0.2 m from where they stood (the same cats in the same order).
int CatsMoved(const std::vector<glm::vec3>& before, const std::vector<glm::vec3>& after) {
    int moved = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (glm::length(after[i] - before[i]) >= 0.2f) ++moved;
    return moved;
}

void BM_MainSceneColdStart(benchmark::State& state) {
    const int cats = static_cast<int>(state.range(0));
    const std::string dir = PrepareBench(cats);
    for (auto _ : state) {
        engine::Engine engine;
        InstallGame();  // the game assembled as the host assembles it
        engine::Application::Facts().persistentDataPath = dir;
        engine::SceneManager::LoadScene("main");
        engine.Step(1.0f / 60);  // the scene is built
        engine.Step(1.0f / 60);  // the controller's first frame
        if (!GameManager::HasInstance() || !GameManager::Instance()->IsStarted()) {
            state.SkipWithError("the main scene did not start");
            break;
        }
        if (static_cast<int>(CatPlaces().size()) != SavedResidents(cats)) {
            state.SkipWithError("the island did not make every resident cat");
            break;
        }
    }
    state.counters["cats"] = cats;
    state.counters["decos"] = 150;
}
BENCHMARK(BM_MainSceneColdStart)->Arg(40)->Unit(benchmark::kMillisecond);

// The whole launch in one engine: the loading screen with the cloud account's first read (the
// local stand-in), analytics starting, the main scene held until both are ready, then the first
// island frame. "frames" is how many frames the launch took.
void BM_LaunchToFirstIslandFrame(benchmark::State& state) {
    const std::string dir = PrepareBench(40);
    int frames = 0;
    for (auto _ : state) {
        engine::Engine engine;
        InstallGame();  // the game assembled as the host assembles it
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

// The cats beyond what the save can hold (one resident per kind): live resident cats of the kinds in
// turn spawned as the island spawns its residents, on records the save does not keep, so the frame
// carries the crowd the count names.
void SpawnCrowdBeyondTheRoster(int cats) {
    const auto& kinds = GameData::Instance()->catBaseDatas;
    for (int i = SavedResidents(cats); i < cats && !kinds.empty(); ++i) {
        auto c = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
        c->type = CatType::resident;
        c->grade = 1 + i % 5;
        c->level = 20 + i % 40;
        CatManager::Instance()->SpawnResidantCat(c, true);
    }
}

// Starts the main scene on the folder and runs it ten seconds of game time in, so the first tweens
// have settled and the cats have left the places they were made at. Answers what went wrong, or "":
// every resident cat made, and at least half of them walked in those ten seconds. The random source
// starts from one seed.
std::string StartLiveIsland(engine::Engine& engine, const std::string& dir, int cats) {
    engine::Random::Seed(7);  // the same walks every run, so runs before and after a change compare
    engine::Application::Facts().persistentDataPath = dir;
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    if (!GameManager::HasInstance() || !GameManager::Instance()->IsStarted())
        return "the main scene did not start";
    if (static_cast<int>(CatPlaces().size()) != SavedResidents(cats))
        return "the island did not make every resident cat";
    SpawnCrowdBeyondTheRoster(cats);
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    const std::vector<glm::vec3> made = CatPlaces();
    if (static_cast<int>(made.size()) != cats) return "the island did not make every resident cat";
    for (int i = 0; i < 600; ++i) engine.Step(1.0f / 60);
    if (CatsMoved(made, CatPlaces()) * 2 < cats) return "fewer than half of the cats walked";
    return "";
}

// A print of where the cats stand to the last bit (24 bits of an FNV-1a hash of the positions, exact
// in a counter), so two builds can be checked to walk the same cats the same ways.
double PlacesPrint(const std::vector<glm::vec3>& places) {
    uint32_t h = 2166136261u;
    for (const glm::vec3& p : places) {
        uint32_t bits[3];
        std::memcpy(bits, &p.x, sizeof bits);
        for (uint32_t b : bits)
            for (int k = 0; k < 4; ++k) h = (h ^ ((b >> (8 * k)) & 0xffu)) * 16777619u;
    }
    return static_cast<double>(h & 0xffffffu);
}

// The cats that walked in the timed frames, at least 0.2 m from where they stood before them
// (counter "walking"); fails the run when fewer than a quarter of them did, since then the frames
// timed were not those of a live island.
void CheckStillLive(benchmark::State& state, const std::vector<glm::vec3>& before, int cats) {
    const std::vector<glm::vec3> after = CatPlaces();
    const int walked = CatsMoved(before, after);
    state.counters["cats"] = cats;
    state.counters["walking"] = walked;
    state.counters["places"] = PlacesPrint(after);
    if (walked * 4 < cats) state.SkipWithError("the cats stood still in the timed frames");
}

// One frame of the late-game island once it runs, headless (sound advanced without mixing, the
// pointer still, nothing drawn): the HUD, every facility, 150 decorations and as many live resident
// cats as the argument says.
void BM_LateGameFrame(benchmark::State& state) {
    const int cats = static_cast<int>(state.range(0));
    const std::string dir = PrepareBench(cats);
    engine::Engine engine;
    InstallGame();  // the game assembled as the host assembles it
    engine::NullAudioDevice sound;  // as the headless host takes the sound
    if (const std::string fault = StartLiveIsland(engine, dir, cats); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const std::vector<glm::vec3> before = CatPlaces();
    {
        velmora_bench::ProfiledSection timed;
        for (auto _ : state) engine.Step(1.0f / 60);
    }
    CheckStillLive(state, before, cats);
}
// A fixed half minute of game time per count: one run, long enough to see the cats walk.
BENCHMARK(BM_LateGameFrame)
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

// The same frame as the window runs it at 540 x 960: the island and the HUD drawn off-screen (EGL
// surfaceless on Mesa's software rasteriser) every frame, waited for to the last pixel (glFinish),
// five seconds of game time once the island runs. With VELMORA_BENCH_PICTURE_DIR set, the last frame
// is written there as a PNG.
void BM_LateGameWindowFrame(benchmark::State& state) {
    const int cats = static_cast<int>(state.range(0));
    // As the host draws: the atlas pages live on the GPU once drawn and written.
    struct PagesOnTheGpu {
        PagesOnTheGpu() { atlas_cache::SetLetPixelsGoOnceDrawn(true); }
        ~PagesOnTheGpu() { atlas_cache::SetLetPixelsGoOnceDrawn(false); }
    } pagesOnTheGpu;
    const std::string dir = PrepareBench(cats);
    engine::Engine engine;
    InstallGame();  // the game assembled as the host assembles it
    engine::Screen::SetResolution(540, 960);
    engine::Screen::SetDpi(420.0f);
    engine::Screen::SetSafeArea(engine::Rect{0, 0, 540, 960});
    auto screen = engine::ScreenRenderer::CreateHeadless();
    if (!screen) {
        state.SkipWithError("no EGL surfaceless display");
        return;
    }
    engine::NullAudioDevice sound;
    if (const std::string fault = StartLiveIsland(engine, dir, cats); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    // Drawn from here on, as the window draws every frame (the start is not what is timed).
    screen->Attach(engine);
    engine.set_renderEveryFrame(true);
    engine.Step(1.0f / 60);  // meshes and glyphs on the GPU
    glFinish();
    const std::vector<glm::vec3> before = CatPlaces();
    {
        velmora_bench::ProfiledSection timed;
        for (auto _ : state) {
            engine.Step(1.0f / 60);
            glFinish();
        }
    }
    CheckStillLive(state, before, cats);
    // What the last frame asked of the GL: draw calls, triangles, renderers drawn and culled, and the
    // programs switched to, textures bound and instance uploads among them.
    const engine::WorldRenderer::Stats& drawn = screen->world().stats();
    state.counters["draws"] = drawn.drawCalls;
    state.counters["triangles"] = drawn.triangles;
    state.counters["drawn"] = drawn.renderersDrawn;
    state.counters["culled"] = drawn.renderersCulled;
    state.counters["programs"] = drawn.programChanges;
    state.counters["textures"] = drawn.textureChanges;
    state.counters["uploads"] = drawn.instanceUploads;
    // The last frame for a look, when asked for: VELMORA_BENCH_PICTURE_DIR/late-island-<N>cats.png.
    if (const char* dir = std::getenv("VELMORA_BENCH_PICTURE_DIR"); dir && *dir) {
        const std::string leaf = "late-island-" + std::to_string(cats) + "cats.png";
        screen->SaveLastFrame((std::filesystem::path(dir) / leaf).string());
    }
    screen->Detach();
}
BENCHMARK(BM_LateGameWindowFrame)
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
