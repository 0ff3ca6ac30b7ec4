// The collection's windows and the trade: the inventory opened on 120 held items, the costume book
// opened on a catalogue of 200 parts, and one trade of cat items for catnip with its save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "bench_support.h"
#include "costumes/costume_book_popup.h"
#include "costumes/costume_data.h"
#include "costumes/inventory_popup.h"
#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "rules/item_trade.h"

using namespace engine;

namespace {

struct CollectionStage {
    explicit CollectionStage(const char* name) {
        const auto dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(dir);
        Application::Facts().persistentDataPath = dir.string();
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        GameDataManager::Init();
        PlayData::Load();
        PlayData::Data()->tutorialProgress = 2047;
        CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
        PopupManager::Build();
    }
};

void BM_InventoryWith120Items(benchmark::State& state) {
    Engine engine;
    CollectionStage stage("velmora-bench-inventory");
    // 120 held items: the item table's rows copied under new keys until there are 120 of them.
    auto& rows = GameData::Instance()->invenItems;
    const std::vector<InvenItemInfo> original = rows;
    for (int i = 0; rows.size() < 120; ++i) {
        InvenItemInfo copy = original[static_cast<size_t>(i) % original.size()];
        copy.name += "_" + std::to_string(i);
        copy.isHidden = false;
        rows.push_back(copy);
    }
    for (const InvenItemInfo& row : rows) PlayData::Data()->invenItems.push_back(std::make_shared<InvenItemData>(row.name, 3));
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        InventoryPopup* window = InventoryPopup::Open();
        velmora_bench::KeepResult(window->itemRows.size());
        velmora_bench::CloseUntimed(state, engine, window);
    }
}
BENCHMARK(BM_InventoryWith120Items)->Unit(benchmark::kMillisecond);

void BM_CostumeBookWith200Parts(benchmark::State& state) {
    Engine engine;
    CollectionStage stage("velmora-bench-book");
    CostumeData& table = *CostumeData::Instance();
    const std::vector<CostumePartData> rows = table.costumePartList;
    for (int i = 0; table.costumePartList.size() < 200; ++i) {
        CostumePartData copy = rows[static_cast<size_t>(i) % rows.size()];
        copy.name += "_" + std::to_string(i);
        copy.isOpen = true;
        table.costumePartList.push_back(copy);
    }
    // Half of them owned: in stock or given to a resident.
    auto cat = std::make_shared<CatData>("ashort");
    cat->type = CatType::resident;
    for (size_t i = 0; i < table.costumePartList.size(); i += 2) {
        const std::string& key = table.costumePartList[i].name;
        if (i % 4 == 0)
            PlayData::Data()->costumeItems.push_back(std::make_shared<InvenItemData>(key, 1));
        else
            cat->costumes.push_back(key);
    }
    PlayData::Data()->residentCatDatas.push_back(cat);
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        CostumeBookPopup* book = CostumeBookPopup::Open();
        velmora_bench::KeepResult(book->shownItems.size());
        velmora_bench::CloseUntimed(state, engine, book);
    }
}
BENCHMARK(BM_CostumeBookWith200Parts)->Unit(benchmark::kMillisecond);

// One purchase of three items with its one save, and the arithmetic and checks alone.
void BM_TradeWithItsSave(benchmark::State& state) {
    Engine engine;
    CollectionStage stage("velmora-bench-trade");
    rules::TradeCart cart;
    cart.Set("woolBall_00", 3);
    for (auto _ : state) {
        state.PauseTiming();
        Wallet::AddCatnip(100, "bench");
        state.ResumeTiming();
        velmora_bench::KeepResult(rules::Trade(TradeMode::Buy, cart).Done());
    }
}
BENCHMARK(BM_TradeWithItsSave)->Unit(benchmark::kMillisecond);

void BM_TradeChecksAndTotal(benchmark::State& state) {
    Engine engine;
    CollectionStage stage("velmora-bench-trade-check");
    Wallet::AddCatnip(100000, "bench");
    rules::TradeCart cart;
    for (const char* key : {"woolBall_00", "woolBall_01", "fishToy_00", "fishToy_01", "featherToy_00", "catTower_00"})
        cart.Set(key, 9);
    for (auto _ : state) {
        velmora_bench::KeepResult(rules::CanTrade(TradeMode::Buy, cart).Done());
        velmora_bench::KeepResult(rules::TradeTotal(TradeMode::Buy, cart));
    }
}
BENCHMARK(BM_TradeChecksAndTotal)->Unit(benchmark::kMicrosecond);

}  // namespace
