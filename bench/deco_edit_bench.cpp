// The placement editor's geometry on the first island's own placement areas, and the edit mode's
// reset: the footprint check of a 4 x 4 box (64 cells and the centre probe) as every drag step runs
// it (aim under 1 ms), the worst first spot (a water search from far out that walks the whole way,
// tries every footprint and pulls in eleven times; aim under 3 ms), and the reset with 300 placed
// decorations (aim under 200 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "decorations/deco_area.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_templates.h"
#include "decorations/edit_mode_popup.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/world_layers.h"
#include "models/models.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "world/default_deco_info.h"
#include "world/environment_manager.h"

namespace {

struct EditIsland {
    EditIsland() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto dir =
            std::filesystem::temp_directory_path() / ("velmora-bench-decoedit-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        engine::Application::Facts().persistentDataPath = dir.string();
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        island = engine::GameObject::Create("velmora01");
        models::BuildDecoAreas(island, "velmora01", WorldLayers::DecoArea, {});
        mask = DecoArea::LayerMaskOf();
    }
    void SwitchOn(const std::string& group) {
        island->transform()->Find("DecoAreas/" + group)->gameObject()->SetActive(true);
        engine::Physics::SyncTransforms();
    }
    engine::Engine engine;
    engine::GameObject* island = nullptr;
    int mask = -1;
};

void BM_FootprintCheck4x4(benchmark::State& state) {
    EditIsland world;
    world.SwitchOn(DecoArea::GroundGroup);
    engine::GameObject* deco = engine::GameObject::Create("deco");
    auto* box = deco->AddComponent<engine::BoxCollider>();
    box->set_size({4, 1, 4});
    engine::Physics::SyncTransforms();
    if (!DecoArea::CheckFootprint({0, 0, 0}, {box}, world.mask).installAble)
        state.SkipWithError("the box does not fit on the grass");
    for (auto _ : state) benchmark::DoNotOptimize(DecoArea::CheckFootprint({0, 0, 0}, {box}, world.mask));
}
BENCHMARK(BM_FootprintCheck4x4)->Unit(benchmark::kMicrosecond);

void BM_WorstFirstSpot(benchmark::State& state) {
    EditIsland world;
    world.SwitchOn(DecoArea::WaterGroup);
    engine::GameObject* deco = engine::GameObject::Create("deco");
    auto* box = deco->AddComponent<engine::BoxCollider>();
    // Wider than any gap: every footprint try is refused, so all twenty run.
    box->set_size({30, 1, 30});
    // Far behind the island: the probe walks about 150 steps to the harbour water.
    const glm::vec3 floor{40, 0, 110};
    for (auto _ : state) {
        const DecoArea::WaterSpot spot = DecoArea::WaterSearch(floor, {box}, world.mask, deco);
        benchmark::DoNotOptimize(DecoArea::PullIn(spot.position + glm::vec3(900, 0, 900), world.mask));
    }
}
BENCHMARK(BM_WorstFirstSpot)->Unit(benchmark::kMicrosecond);

void BM_ResetWith300Placed(benchmark::State& state) {
    EditIsland world;
    engine::Screen::SetResolution(1080, 1920);
    StringData::InitTable(LocaleData::Instance()->stringList);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    PopupManager::Build();
    RegisterDecoTemplates();
    engine::GameObject* parent = engine::GameObject::Create("Deco");
    // A late-game player has reached all three islands; the reset reads each one's own list of
    // pre-placed decorations (none here).
    world.island->AddComponent<DefaultDecoInfo>()->islandIndex = 0;
    for (int i = 1; i < 3; ++i)
        engine::GameObject::Create(EnvironmentManager::islandNames()[static_cast<size_t>(i)])
            ->AddComponent<DefaultDecoInfo>()
            ->islandIndex = i;
    PlayData::Load(SaveData{});
    engine::GameObject::Create("DecoManager")->AddComponent<DecoManager>();
    EnvironmentManager::Instance();
    EditModePopup* window = EditModePopup::Open();
    world.engine.StepFrames(2, 1.0f / 60.0f);
    if (!window) state.SkipWithError("the edit mode did not open");
    const char* names[] = {"bench", "flowerPot", "lantern", "[summer]parasol", "[fall]pumpkin"};
    for (auto _ : state) {
        state.PauseTiming();
        DecoData& deco = PlayData::Data()->decoData;
        for (int i = 0; i < 300; ++i) {
            const DecoItem* row = GameData::FindDecoItem(names[i % 5]);
            engine::GameObject* go =
                engine::Instantiate(engine::Resources::Load(row->PrefabPath()), parent->transform());
            go->transform()->set_position(
                {static_cast<float>(i % 20) - 10, 0.6f, static_cast<float>(i / 20) - 7});
            // The records a late save brings, built as the island's set-up builds them (placing
            // each through the editor would write the save 300 times before every round).
            auto placed = std::make_shared<InstalledDecoData>();
            placed->name = row->name;
            placed->x = go->transform()->position().x;
            placed->z = go->transform()->position().z;
            placed->y = 0.6f;
            placed->obj = engine::Ref<engine::GameObject>(go);
            placed->set_decoItem(row);
            deco.installedDecos.push_back(placed);
        }
        state.ResumeTiming();
        window->ResetToDefaultSet();
        state.PauseTiming();
        int stored = 0;
        for (const auto& stack : deco.inventoryDecos)
            if (stack) stored += stack->count;
        if (stored != 300) state.SkipWithError("the reset did not store every placed copy");
        world.engine.StepFrames(1, 1.0f / 60.0f);
        deco.inventoryDecos.clear();
        deco.installedDecos.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResetWith300Placed)->Unit(benchmark::kMillisecond);

}  // namespace
