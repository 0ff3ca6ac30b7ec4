// The shop on a late-game save: the offer lists brought up to date with 50 server offers over 200
// product rows (asked under 1 ms), an eleven-draw of the lucky box with its one write (asked under
// 100 ms of real time) and the grant of a paid purchase through the ledger with its one write
// (asked under 5 ms plus the save); the start-up's restore of the store's non-consumables.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "bench_support.h"
#include "foundation/game_data.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/purchase_store.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "rules/box_draw.h"
#include "rules/shop_purchase.h"
#include "shop/shop_manager.h"

namespace {

// A fresh game over the shipped tables with the late-game save loaded, in a data folder of its own.
struct ShopGame {
    explicit ShopGame(const char* name) {
        velmora_bench::OpenDataFolder("shop", name);
        GameData::Instance()->Initialize();
        PlayData::Load(velmora_bench::WithShippedCats(LateGameSave()));
    }
    ~ShopGame() { engine::PlayerPrefs::Close(); }
    engine::Engine engine;
};

void BM_UpdateEventProducts_50Offers200Rows(benchmark::State& state) {
    ShopGame game("offers");
    auto& rows = GameData::Instance()->shopProducts;
    const size_t shipped = rows.size();
    for (size_t i = shipped; i < 200; ++i) {
        ShopProductData row = rows[i % shipped];
        row.ID = "bench_product_" + std::to_string(i);
        row.category = i % 2 ? ShopProductCategory::costume : ShopProductCategory::package;
        row.visible = true;
        rows.push_back(row);
    }
    ShopManager* shop = engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    shop->Init();
    const auto now = engine::DeviceClock::UtcNow();
    for (int i = 0; i < 50; ++i) {
        EventShopProductInfo offer;
        offer.id = "bench_product_" + std::to_string(shipped + static_cast<size_t>(i));
        offer.p = offer.id;
        offer.start = engine::FormatDateTime(now.AddHours(-1));
        offer.end = engine::FormatDateTime(now.AddHours(i % 3 ? 5 : -5));
        (i % 2 ? shop->eventShopCostumeProductInfos : shop->eventShopPackageProductInfos).push_back(offer);
    }
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        shop->UpdateEventProducts();
        benchmark::DoNotOptimize(shop->packageDataList.size());
    }
}
BENCHMARK(BM_UpdateEventProducts_50Offers200Rows)->Unit(benchmark::kMicrosecond);

// One eleven-draw with its one write (real time: the save's sync is in it).
void BM_ElevenDraw(benchmark::State& state) {
    ShopGame game("draw");
    const ShopProductData* box = GameData::FindShopProduct(rules::RareLuckyBox);
    rules::BoxDraw draw;
    draw.count = 11;
    draw.gemCost = rules::BoxDrawCost(box->price, 11, true, false);
    draw.gemReason = "In app purchase: " + box->ID;
    for (auto _ : state) {
        Wallet::SetGem(draw.gemCost);
        std::vector<RewardBoxData> rewards;
        benchmark::DoNotOptimize(rules::DrawBox(*box, draw, &rewards));
    }
}
BENCHMARK(BM_ElevenDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grant of one paid transaction: the ledger entry, the count and the reward, and its one write.
void BM_GrantPaidPurchase(benchmark::State& state) {
    ShopGame game("grant");
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::GrantPaidPurchase("GPA.bench-" + std::to_string(++n), "gem_100"));
    }
}
BENCHMARK(BM_GrantPaidPurchase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up's restore with the store's five non-consumables owned and a ledger of 200 entries
// that holds them all (the usual start: nothing is granted again). The store's list and the
// frame that answers it.
void BM_RestoreAtStart_5Owned200InLedger(benchmark::State& state) {
    ShopGame game("restore");
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    store.set_shippedCatalogue("data/store_catalogue.json");
    store.Initialize();
    game.engine.StepFrames(2, 1.0f / 60);
    for (int i = 0; i < 200; ++i) rules::GrantPaidPurchase("GPA.old-" + std::to_string(i), "gem_100");
    for (const char* id : {"taste_package_new", "starter_package", "decopackage", "costume_21_cupid",
                           "seasoneventpasspackage"}) {
        std::string bought;
        store.Purchase(id, [&bought](const engine::PurchaseAnswer& a) { bought = a.transaction.transactionId; });
        game.engine.StepFrames(30, 1.0f / 60);
        rules::GrantPaidPurchase(bought, id);
        store.FinishTransaction(bought);
        rules::MarkPurchaseFinished(bought);
    }
    ShopManager* shop = engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    game.engine.StepFrames(3, 1.0f / 60);
    for (auto _ : state) {
        shop->Restore();
        game.engine.StepFrames(1, 1.0f / 60);
    }
    if (PlayData::Data()->purchaseLedger.size() != 205) state.SkipWithError("the restore granted again");
}
BENCHMARK(BM_RestoreAtStart_5Owned200InLedger)->Unit(benchmark::kMicrosecond);

}  // namespace
