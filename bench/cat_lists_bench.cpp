// The cat windows and the hair balls: the all-kinds tab of the cat list with 100 kinds and 40
// residents (the merge with the visitors' and residents' records, the stable sort by rarity, and the
// pooled rows with their invite conditions), a pass of the petting requests over 40 residents, and
// the offline batch of 20 hair balls (positions on the navigation mesh, the template, the colour of
// a cat).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_interaction_manager.h"
#include "cats/cat_manager.h"
#include "cats/cats_popup.h"
#include "cats/hair_ball.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/save_data.h"

using namespace engine;

namespace {

void LoadContent(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    Application::Facts().persistentDataPath = dir.string();
    Resources::SetContentRoot(VELMORA_CONTENT_DIR);
    GameDataManager::Init();
    PlayData::Load();
    InstallCatLinks();
}

// The shipped kinds copied up to `kinds` rows, and `residents` of them living on the island.
void ManyKinds(int kinds, int residents) {
    GameData* data = GameData::Instance();
    const std::vector<CatBaseData> shipped = data->catBaseDatas;
    for (int i = static_cast<int>(shipped.size()); i < kinds; ++i) {
        CatBaseData row = shipped[static_cast<size_t>(i) % shipped.size()];
        row.key += "_" + std::to_string(i);
        data->catBaseDatas.push_back(row);
    }
    CatBaseData::InitTable(data->catBaseDatas);
    SaveData& save = *PlayData::Data();
    save.residentCatDatas.clear();
    for (int i = 0; i < residents; ++i) {
        // Every other kind while there are enough of them, then round again.
        const size_t kind = (static_cast<size_t>(i) * 2) % data->catBaseDatas.size();
        auto cat = std::make_shared<CatData>(data->catBaseDatas[kind].key);
        cat->type = CatType::resident;
        cat->level = 1 + i % 30;
        cat->grade = 1 + i % 5;
        save.residentCatDatas.push_back(cat);
    }
}

void BM_CatsPopupAllKindsTab(benchmark::State& state) {
    Engine engine;
    LoadContent("velmora-bench-catlists");
    Screen::SetResolution(1080, 1920);
    ManyKinds(100, 40);
    PopupManager::Build();
    // The island's managers the rows' invite conditions ask, as in the main scene.
    GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
    GameObject::Create("CatManager")->AddComponent<CatManager>();
    CatsPopup* window = CatsPopup::Open();
    engine.StepFrames(3, 1.0f / 60.0f);
    window->sortMode = CatSortMode::Rarity;
    window->UpdateList(true);  // the pool holds its rows from here on
    for (auto _ : state) window->UpdateList(true);
    state.counters["rows"] = static_cast<double>(GameData::Instance()->catBaseDatas.size());
}
BENCHMARK(BM_CatsPopupAllKindsTab)->Unit(benchmark::kMillisecond);

void BM_OfflineHairBalls(benchmark::State& state) {
    Engine engine;
    LoadContent("velmora-bench-hairballs");
    ManyKinds(20, 20);
    CatManager* cats = GameObject::Create("CatManager")->AddComponent<CatManager>();
    for (int i = 0; i < 4; ++i) {
        Cat* cat = Instantiate(Resources::Load("Cat/cat"))->GetComponent<Cat>();
        cat->Initialize(PlayData::Data()->residentCatDatas[static_cast<size_t>(i)], false);
        cats->cats.emplace_back(cat);
    }
    HairBallManager* manager = GameObject::Create("HairBallManager")->AddComponent<HairBallManager>();
    HairBallManager::RegisterTemplates();
    for (auto _ : state) {
        manager->MakeOfflineHairBall(300.0f);
        state.PauseTiming();
        manager->DestroyAll();
        engine.StepFrames(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["hairballs"] = HairBallManager::MAX_HAIRBALL_COUNT;
}
BENCHMARK(BM_OfflineHairBalls)->Unit(benchmark::kMillisecond);

// A pass of the petting requests over 40 live residents at its dearest: the pause is over and a
// request is missing, so every resident is looked at and one is drawn.
void BM_PettingRequestPass(benchmark::State& state) {
    Engine engine;
    LoadContent("velmora-bench-requests");
    ManyKinds(80, 40);
    CatManager* cats = GameObject::Create("CatManager")->AddComponent<CatManager>();
    for (const auto& record : PlayData::Data()->residentCatDatas) {
        Cat* cat = Instantiate(Resources::Load("Cat/cat"))->GetComponent<Cat>();
        cat->Initialize(record, false);
        cat->ai->currentAction = CatAI::CatAction::idle_normal;
        cats->cats.emplace_back(cat);
    }
    auto* manager = GameObject::Create("CatInteractionManager")->AddComponent<CatInteractionManager>();
    int added = 0;
    for (auto _ : state) {
        manager->requestRubCat.clear();
        manager->remainCoolTime = 0;
        manager->UpdatePass();
        added += static_cast<int>(manager->requestRubCat.size());
    }
    if (added == 0) state.SkipWithError("no request was added: the pass measured nothing");
    state.counters["residents"] = static_cast<double>(cats->ResidentCats().size());
}
BENCHMARK(BM_PettingRequestPass)->Unit(benchmark::kMicrosecond);

}  // namespace
