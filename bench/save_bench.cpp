// Writing and reading a late-game save: three islands of facilities, 40 cats with costumes and
// poses, 300 decorations and every quest list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "late_game_save.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "player/save_data.h"

namespace {

void BM_SaveSerialize(benchmark::State& state) {
    engine::Engine engine;
    engine::Log::SetStderrLevel(engine::LogLevel::Error);  // the recipe warning of every parse is not what we measure
    SaveData save = LateGameSave();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = save.ToJsonText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveSerialize)->Unit(benchmark::kMicrosecond);

void BM_SaveParse(benchmark::State& state) {
    engine::Engine engine;
    engine::Log::SetStderrLevel(engine::LogLevel::Error);  // the recipe warning of every parse is not what we measure
    const std::string text = LateGameSave().ToJsonText();
    for (auto _ : state) {
        auto parsed = SaveData::LoadFromString(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveParse)->Unit(benchmark::kMicrosecond);

}  // namespace
