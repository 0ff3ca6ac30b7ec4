// Costumes: a cat putting on the six parts of its saved worn list, the dress-up window opened on a
// cat given 200 parts, and one give and one return of a part (each with its save).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "bench_support.h"
#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade.h"
#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data_manager.h"
#include "foundation/popup_manager.h"
#include "models/models.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

// Builds one resident cat by hand. An Engine must already exist in the caller, because the
// constructor creates game objects; each benchmark therefore declares its Engine first.
struct CostumeStage {
    Cat* cat = nullptr;
    explicit CostumeStage() {
        const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-costume";
        std::filesystem::create_directories(dir);
        // Set before PlayData::Load, so loading and later saves use the bench folder.
        Application::Facts().persistentDataPath = dir.string();
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        GameDataManager::Init();
        PlayData::Load();
        PlayData::Data()->tutorialProgress = 2047;
        CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
        InstallCatLinks();
        models::RegisterModelTemplates();
        PopupManager::Build();
        GameObject::Create("CatManager")->AddComponent<CatManager>();
        GameObject* go = Instantiate(Resources::Load("Cat/cat"));
        cat = go->GetComponent<Cat>();
        auto record = std::make_shared<CatData>("ashort");
        record->type = CatType::resident;
        record->grade = 3;
        cat->Initialize(record, false);
        // The cat is instantiated directly rather than spawned by the manager, so it is entered in
        // the roster here.
        CatManager::Instance()->cats.emplace_back(cat);
    }
    // Gives the "Model" child under the renderer's target transform, or null when the renderer,
    // the target or the child is absent.
    Transform* Model() const {
        Transform* skin = cat->catRenderer ? cat->catRenderer->targetTransform.get() : nullptr;
        return skin ? skin->Find("Model") : nullptr;
    }
};

void BM_CatCostumeInitWithSixParts(benchmark::State& state) {
    Engine engine;
    CostumeStage stage;
    const std::vector<std::string> worn = {"[deliverySet]cap", "[royalSet]pearlNecklace", "[magicSet]cape",
                                           "roundGlasses", "foxMask", "[royalSet]bangle"};
    for (auto _ : state) {
        state.PauseTiming();
        auto* costume = stage.cat->gameObject()->AddComponent<CatCostume>();
        // Written again each round, so Init starts from the same six parts whatever the last
        // round's removal left in the record.
        stage.cat->data->equippedCostumes = worn;
        state.ResumeTiming();
        costume->Init(stage.cat->data, stage.Model());
        velmora_bench::KeepResult(costume->equippedCostumeMap.size());
        state.PauseTiming();
        // Parts come off while the component still exists. It is then destroyed at once, because
        // no frame runs in this loop to finish a deferred destroy before the next round adds
        // another.
        for (CostumeCategory c : WearableCostumeCategories()) costume->RemoveCostume(c);
        DestroyImmediate(costume);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatCostumeInitWithSixParts)->Unit(benchmark::kMicrosecond);

void BM_DressUpWindowWith200Parts(benchmark::State& state) {
    Engine engine;
    CostumeStage stage;
    // 200 parts: the catalogue's rows copied under new keys, all given to the cat.
    CostumeData& table = *CostumeData::Instance();
    const std::vector<CostumePartData> rows = table.costumePartList;
    for (int i = 0; table.costumePartList.size() < 200; ++i) {
        CostumePartData copy = rows[static_cast<size_t>(i) % rows.size()];
        copy.name += "_" + std::to_string(i);
        table.costumePartList.push_back(copy);
    }
    for (const auto& part : table.costumePartList) stage.cat->data->costumes.push_back(part.name);
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        CatCostumePopup* window = CatCostumePopup::Open(stage.cat);
        velmora_bench::KeepResult(window);
        velmora_bench::CloseUntimed(state, engine, window);
    }
}
BENCHMARK(BM_DressUpWindowWith200Parts)->Unit(benchmark::kMillisecond);

void BM_GiveAndReturnAPart(benchmark::State& state) {
    Engine engine;
    CostumeStage stage;
    const CostumePartData* cap = CostumeData::Instance()->Find("[deliverySet]cap");
    Wallet::AddCostumeItem(cap->name, 1, "bench");
    for (auto _ : state) {
        velmora_bench::KeepResult(costume_trade::Give(*stage.cat->data, {cap}).size());
        velmora_bench::KeepResult(costume_trade::Return(*stage.cat->data, nullptr, {cap}).size());
    }
}
BENCHMARK(BM_GiveAndReturnAPart)->Unit(benchmark::kMillisecond);

}  // namespace
