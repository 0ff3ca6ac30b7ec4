// The player's actions as rules, on a late-game save: a query (can the cafe rise a level, can a
// recipe be bought: the save, the tables and the wallet asked), an execute without its write (an
// upgrade, which asks for the write within a moment) and a claim with its one write (a grade reward:
// the received mark and the gems, committed and synced at once).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_game.h"
#include "bench_support.h"
#include "foundation/game_data.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "rules/deco_craft.h"
#include "rules/grade_reward.h"
#include "rules/upgrade_facility.h"

namespace {

// A fresh game over the shipped tables with the late-game save loaded, in a data folder of its own.
struct RuleGame {
    explicit RuleGame(const char* name) {
        velmora_bench::OpenDataFolder("rules", name);
        GameData::Instance()->Initialize();
        PlayData::Load(velmora_bench::WithShippedCats(LateGameSave()));
        cafe = std::make_shared<FacilityData>("scratcher");
        cafe->level = 20;
        PlayData::Data()->facilityDatas.push_back(cafe);
    }
    ~RuleGame() { engine::PlayerPrefs::Close(); }
    engine::Engine engine;
    std::shared_ptr<FacilityData> cafe;
};

void BM_RuleQueryUpgrade(benchmark::State& state) {
    RuleGame game("query-upgrade");
    for (auto _ : state) velmora_bench::KeepResult(rules::CanUpgradeFacility(game.cafe.get(), 200));
}
BENCHMARK(BM_RuleQueryUpgrade);

// The workshop's query walks the recipes owned (the late-game save owns many) and prices the row.
void BM_RuleQueryRecipe(benchmark::State& state) {
    RuleGame game("query-recipe");
    for (auto _ : state) velmora_bench::KeepResult(rules::CanBuyRecipe("[cherryBlossom]paperLantern"));
}
BENCHMARK(BM_RuleQueryRecipe);

// The execute: the query again, the gold spent, the level raised, the write asked for, the event. The
// write itself is the claim's below.
void BM_RuleExecuteUpgrade(benchmark::State& state) {
    RuleGame game("execute-upgrade");
    for (auto _ : state) {
        if (game.cafe->level >= 190) {
            state.PauseTiming();
            game.cafe->level = 20;
            Wallet::SetGold(3.2e18);
            state.ResumeTiming();
        }
        velmora_bench::KeepResult(rules::UpgradeFacility(game.cafe, 200));
    }
    SaveCommit::Tick(SaveCommit::DelaySeconds);
}
BENCHMARK(BM_RuleExecuteUpgrade);

// A claim with its one write: the execute and the commit (serialise, store, sync) of the late save.
void BM_RuleClaimWithCommit(benchmark::State& state) {
    RuleGame game("claim");
    auto cat = PlayData::Data()->residentCatDatas.front();
    cat->grade = 3;
    for (auto _ : state) {
        state.PauseTiming();
        cat->gradeRewardStatus[2] = GradeRewardStatus::Available;
        state.ResumeTiming();
        velmora_bench::KeepResult(rules::ClaimGradeReward(cat, 2));
    }
}
BENCHMARK(BM_RuleClaimWithCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
