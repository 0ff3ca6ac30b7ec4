// The cats' behaviour on the first island's navigation mesh: one engine step with 10, 40 and 80
// thinking residents (the think loop, idling and wandering with the walk, run and stall checks),
// against the same cats with their behaviour off and the bench itself sending their agents to new
// points: the crowd's own cost. The difference of the two per_cat_us counters is the game's work per
// cat and frame. allocs_per_frame counts the heap allocations of a step (decisions allocate their
// small tables; a frame without decisions should allocate nothing). BM_CatManagerInit spawns 40
// saved residents.
#include <benchmark/benchmark.h>

#include "first_island_bench_stage.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/world_layers.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"

using namespace engine;

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counts every allocation of the bench program (a relaxed add: no measurable cost of its own). Kept
// out of line, so callers see the replaced pair and never a bare malloc or free.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The array forms too, so that every new and its delete meet the same allocator.
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// The first island's ground and mesh, the save's tutorial done, and `count` residents.
struct IslandWithCats {
    std::vector<Cat*> cats;
    IslandWithCats(int count, bool thinking) {
        LoadFirstIslandForBench("velmora-bench-cats-ai");
        CatManager* roster = GameObject::Create("CatManager")->AddComponent<CatManager>();
        const auto& kinds = GameData::Instance()->catBaseDatas;
        Random::Seed(11);
        for (int i = 0; i < count; ++i) {
            auto record = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
            record->type = CatType::resident;
            record->grade = 1;
            Cat* cat = roster->SpawnResidantCat(record, true);
            if (!thinking) cat->ai->StopCurrentAction(true);
            cats.push_back(cat);
        }
    }
    // Without behaviour: every cat that stands gets a new point to walk to, as wandering would.
    void DriveAgents() {
        for (Cat* cat : cats) {
            NavMeshAgent* agent = cat->ai->navMeshAgent.get();
            if (agent->remainingDistance() > 0.1f) continue;
            agent->set_isStopped(false);
            agent->SetDestination(cat->ai->GetRandomPosition(cat->transform()->position(), 8));
        }
    }
};

void Report(benchmark::State& state, size_t cats, long allocations) {
    const double n = static_cast<double>(cats);
    state.counters["cats"] = n;
    state.counters["per_cat_us"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_ThinkingResidentsFrame(benchmark::State& state) {
    Engine engine;
    IslandWithCats island(static_cast<int>(state.range(0)), true);
    engine.StepFrames(120, 1.0f / 60.0f);
    const long before = gAllocations.load();
    for (auto _ : state) engine.StepFrames(1, 1.0f / 60.0f);
    Report(state, island.cats.size(), gAllocations.load() - before);
}
BENCHMARK(BM_ThinkingResidentsFrame)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_CrowdOnlyFrame(benchmark::State& state) {
    Engine engine;
    IslandWithCats island(static_cast<int>(state.range(0)), false);
    engine.StepFrames(120, 1.0f / 60.0f);
    const long before = gAllocations.load();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) island.DriveAgents();
        engine.StepFrames(1, 1.0f / 60.0f);
    }
    Report(state, island.cats.size(), gAllocations.load() - before);
}
BENCHMARK(BM_CrowdOnlyFrame)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_CatManagerInit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine;
            IslandWithCats island(0, true);
            SaveData* save = PlayData::Data();
            const auto& kinds = GameData::Instance()->catBaseDatas;
            save->residentCatDatas.clear();
            for (int i = 0; i < state.range(0); ++i) {
                auto record = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
                record->type = CatType::resident;
                record->grade = 1;
                save->residentCatDatas.push_back(record);
            }
            CatManager* roster = CatManager::Instance();
            state.ResumeTiming();
            roster->Init();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatManagerInit)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
