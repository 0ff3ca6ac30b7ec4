// The shop on a late-game save: the offer lists brought up to date with 50 server offers over 200
// product rows (asked under 1 ms), an eleven-draw of the lucky box with its one write (asked under
// 100 ms of real time) and the grant of a paid purchase through the ledger with its one write
// (asked under 5 ms plus the save).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "foundation/game_data.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "rules/box_draw.h"
#include "rules/shop_purchase.h"
#include "shop/shop_manager.h"

namespace {

SaveData ShippedCats(SaveData save) {
    const auto& kinds = GameData::Instance()->catBaseDatas;
    auto& cats = save.residentCatDatas;
    if (cats.size() > kinds.size()) cats.resize(kinds.size());
    for (size_t i = 0; i < cats.size(); ++i) cats[i]->key = kinds[i].key;
    return save;
}

// A fresh game over the shipped tables with the late-game save loaded, in a data folder of its own.
struct ShopGame {
    explicit ShopGame(const char* name) {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto path = std::filesystem::temp_directory_path() /
                          ("velmora-bench-shop-" + std::to_string(getpid())) / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::Application::Facts().persistentDataPath = path.string();
        engine::PlayerPrefs::Open(path.string());
        GameData::Instance()->Initialize();
        PlayData::Load(ShippedCats(LateGameSave()));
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

}  // namespace
