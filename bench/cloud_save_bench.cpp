// What a cloud save of a grown save (200 KB of save text) costs the main thread: the call that
// hands the write to the cloud store's worker, and the frame that delivers its answer. The store's
// own SQLite work runs on the worker and is left out (waited for with the timer paused).
#include <filesystem>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/services/cloud_account.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_CloudSaveMainThread200KB(benchmark::State& state) {
    engine::Engine engine;
    const auto dir = std::filesystem::temp_directory_path() / "velmora-cloud-save-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::Facts().persistentDataPath = dir.string();
    engine::CloudAccount& cloud = engine::CloudAccount::Instance();
    std::optional<std::string> uid;
    cloud.SignInAnonymouslyAsync([&](const engine::CloudSignInResult& r) {
        if (!r.IsFaulted) uid = r.user.UserId;
    });
    cloud.WaitIdle();
    engine.Step(kFrame);
    if (!uid) {
        state.SkipWithError("the anonymous sign-in failed");
        return;
    }
    const std::string save(200 * 1024, 'x');
    bool answered = false;
    for (auto _ : state) {
        cloud.SetDocumentAsync(engine::CloudAccount::kUsers, *uid, engine::CloudJson{{"save_data", save}},
                               [&](const engine::CloudWriteResult& r) { answered = !r.IsFaulted; });
        state.PauseTiming();
        cloud.WaitIdle();
        state.ResumeTiming();
        engine.Step(kFrame);
        benchmark::DoNotOptimize(answered);
    }
    if (!answered) state.SkipWithError("the cloud save was refused");
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_CloudSaveMainThread200KB)->Unit(benchmark::kMillisecond);
