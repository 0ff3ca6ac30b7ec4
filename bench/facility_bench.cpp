// One frame of an island with 20 built facilities earning, each followed by a world label: the
// facilities' own per-frame work (the countdowns, the payouts into the purse, the label refresh)
// and the whole engine frame around it (routines and tweens of the rising payout labels included).
// The countdowns are staggered so some facility pays in most frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "facilities/facility.h"
#include "facilities/facility_template.h"
#include "facilities/world_facility_ui.h"
#include "foundation/game_data.h"
#include "models/models.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "player/play_data.h"
#include "player/wallet.h"

namespace {

struct EarningIsland {
    EarningIsland() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto dir =
            std::filesystem::temp_directory_path() / ("velmora-bench-facility-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        engine::Application::Facts().persistentDataPath = dir.string();
        GameData::Instance()->Initialize();
        PlayData::Load(SaveData{});
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->set_tag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->transform()->set_position({0, 21, -25});
        const auto& rows = GameData::Instance()->facilityBaseDatas;
        for (int i = 0; i < 20; ++i) {
            const auto& row = rows[static_cast<size_t>(i) % rows.size()];
            Facility* f = AttachFacility(models::BuildFacilityBuilding(row.key, 0));
            auto record = std::make_shared<FacilityData>(row.key);
            record->level = 50;
            // Staggered: one payout about every 1/20 of an interval.
            record->remainGoldEarningTime = row.goldEarningInterval * static_cast<float>(i) / 20.0f;
            f->Initialize(record);
            WorldFacilityUI* label = WorldFacilityUI::Build();
            label->Show(f);
            facilities.push_back(f);
            labels.push_back(label);
        }
        engine.StepFrames(2, 1.0f / 60.0f);
    }
    engine::Engine engine;
    std::vector<Facility*> facilities;
    std::vector<WorldFacilityUI*> labels;
};

// The facilities' update and their labels' refresh, called as the frame calls them.
void BM_TwentyFacilitiesEarningUpdate(benchmark::State& state) {
    EarningIsland island;
    int64_t frames = 0;
    for (auto _ : state) {
        // A frame's time step for the countdowns, outside the timed part.
        state.PauseTiming();
        island.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
        for (Facility* f : island.facilities) f->Update();
        for (WorldFacilityUI* l : island.labels) l->LateUpdate();
        ++frames;
    }
    state.counters["facilities"] = 20;
    state.counters["gold"] = Wallet::Golds().Value();
}
BENCHMARK(BM_TwentyFacilitiesEarningUpdate)->Unit(benchmark::kMicrosecond);

// The whole engine frame of that island (no render).
void BM_TwentyFacilitiesEarningFrame(benchmark::State& state) {
    EarningIsland island;
    for (auto _ : state) island.engine.Step(1.0f / 60.0f);
    state.counters["facilities"] = 20;
}
BENCHMARK(BM_TwentyFacilitiesEarningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
