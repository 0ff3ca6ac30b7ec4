// The cats' animation update with their CatAnimator: every cat's locomotion parameters and its
// model's animator for one frame, with a quarter of the cats taking a new request every quarter
// second (a stance change, a three-phase state, a wait with blinking) as cats do when they change
// what they do. "direct" runs the two updates by hand; "frame" is a whole engine step of a scene
// holding only the cats (their behaviour parts, speech, world UI and request routines included).
// The counter per_cat_us is the cost of one cat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "foundation/game_data_manager.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "player/play_data.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

const CatAnimState kRequests[] = {CatAnimState::stand_walk, CatAnimState::sit_idle_wait,
                                  CatAnimState::sit_facility_drinkshop_start, CatAnimState::lie_idle_groom01};

struct CatsOnStage {
    std::vector<Cat*> cats;
    explicit CatsOnStage(int count) {
        // A data folder of the bench's own, never the player's.
        const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-cats";
        std::filesystem::create_directories(dir);
        Application::Facts().persistentDataPath = dir.string();
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        GameDataManager::Init();
        PlayData::Load();
        InstallCatLinks();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<Camera>();
        const char* kinds[] = {"ashort", "butter", "coco", "dotori", "miso", "nabi"};
        for (int i = 0; i < count; ++i) {
            GameObject* go = Instantiate(Resources::Load("Cat/cat"));
            go->transform()->set_position({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
            Cat* cat = go->GetComponent<Cat>();
            cat->Initialize(std::make_shared<CatData>(kinds[i % 6]), false);
            cat->animator->StartAni(kRequests[i % 4]);
            cats.push_back(cat);
        }
    }
    // A quarter of the cats take a new request (every 15th frame).
    void Requests(int frame) {
        if (frame % 15 != 0) return;
        for (size_t i = static_cast<size_t>(frame / 15) % 4; i < cats.size(); i += 4)
            cats[i]->animator->StartAni(kRequests[(i + static_cast<size_t>(frame)) % 4]);
    }
};

void BM_CatAnimatorUpdateDirect(benchmark::State& state) {
    Engine engine;
    CatsOnStage stage(static_cast<int>(state.range(0)));
    engine.StepFrames(2, 1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        stage.Requests(frame++);
        for (Cat* cat : stage.cats) {
            cat->animator->Update();
            cat->catRenderer->animator->Advance(1.0f / 60.0f);
        }
    }
    const double n = static_cast<double>(stage.cats.size());
    state.counters["cats"] = n;
    state.counters["per_cat_us"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CatAnimatorUpdateDirect)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_CatAnimatorUpdateFrame(benchmark::State& state) {
    Engine engine;
    CatsOnStage stage(static_cast<int>(state.range(0)));
    engine.StepFrames(2, 1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        stage.Requests(frame++);
        engine.StepFrames(1, 1.0f / 60.0f);
    }
    const double n = static_cast<double>(stage.cats.size());
    state.counters["cats"] = n;
    state.counters["per_cat_us"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CatAnimatorUpdateFrame)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
