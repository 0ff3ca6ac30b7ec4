// The cats' use of the island at 40 cats on the first island: the slope rays and the link check of
// every cat for one frame (both components' per-frame work, per cat), one gathering that sends the
// nearest free cats to 4 event seats, and one facility decision (the pick among the facilities
// cats use and the free-seat test).
#include <benchmark/benchmark.h>

#include "first_island_bench_stage.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_event_move_manager.h"
#include "cats/cat_jump.h"
#include "cats/cat_manager.h"
#include "cats/slope_checker.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/world_layers.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "player/play_data.h"

using namespace engine;

namespace {

// The first island with its buildings built, and 40 residents standing on it with their tilt on.
struct IslandInUse {
    std::vector<Cat*> cats;
    explicit IslandInUse(int count) {
        LoadFirstIslandForBench("velmora-bench-cats-use");
        FacilityManager* facilities = GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        for (Facility* f : FindObjectsOfType<Facility>()) {
            auto record = std::make_shared<FacilityData>(f->key());
            record->level = 1;
            f->Initialize(record);
            facilities->facilities.emplace_back(f);
        }
        CatManager* roster = GameObject::Create("CatManager")->AddComponent<CatManager>();
        GameObject::Create("CatEventMoveManager")->AddComponent<CatEventMoveManager>();
        const auto& kinds = GameData::Instance()->catBaseDatas;
        Random::Seed(11);
        for (int i = 0; i < count; ++i) {
            auto record = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
            record->type = CatType::resident;
            record->grade = 1;
            Cat* cat = roster->SpawnResidantCat(record, true);
            cat->ai->StopCurrentAction(true);
            cat->ai->SetSlopeCheck(true);
            cats.push_back(cat);
        }
    }
};

void BM_SlopeAndLinkChecksPerCat(benchmark::State& state) {
    Engine engine;
    IslandInUse island(static_cast<int>(state.range(0)));
    engine.StepFrames(30, 1.0f / 60.0f);
    std::vector<std::pair<SlopeChecker*, CatJump*>> parts;
    for (Cat* cat : island.cats)
        parts.emplace_back(cat->ai->slopeChecker.get(), cat->GetComponent<CatJump>());
    for (auto _ : state)
        for (auto& [slope, jump] : parts) {
            slope->Update();
            jump->Update();
        }
    state.counters["per_cat_us"] =
        benchmark::Counter(static_cast<double>(parts.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SlopeAndLinkChecksPerCat)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_CallEventCatFourSeats(benchmark::State& state) {
    Engine engine;
    IslandInUse island(static_cast<int>(state.range(0)));
    engine.StepFrames(30, 1.0f / 60.0f);
    CatEventMoveManager* manager = CatEventMoveManager::Instance();
    std::vector<Ref<Transform>> seats;
    for (int i = 0; i < 4; ++i)
        seats.emplace_back(GameObject::Create("seat" + std::to_string(i))->transform());
    for (auto _ : state) {
        manager->CallEventCat(seats, CatAnimState::sit_event_happy, 5);
        state.PauseTiming();
        for (Cat* cat : island.cats)
            if (cat->ai->currentAction == CatAI::CatAction::eventMove) {
                cat->ai->StopCurrentAction(true);
                cat->ai->currentAction = CatAI::CatAction::idle_normal;
            }
        // A frame passes between two gatherings in play; it sweeps the stopped routines.
        engine.StepFrames(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CallEventCatFourSeats)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_SearchFacilityDecision(benchmark::State& state) {
    Engine engine;
    IslandInUse island(static_cast<int>(state.range(0)));
    engine.StepFrames(30, 1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(CatAI::ChooseFacility());
}
BENCHMARK(BM_SearchFacilityDecision)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
