// The shop's windows: the shop opening with 40 rows in each of its six lists (asked under 30 ms:
// the template, the season and decoration offers, every row filled), the shop button's badges
// refreshed as the HUD does once a second (asked under 20 µs) and the lucky box window's first
// frame (asked under 50 ms: the template, the display cat spawned in its cap, the buttons and the
// mileage, one frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "bench_game.h"
#include "bench_support.h"
#include "cats/cat_manager.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "records/suggestion_shop_data.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_manager.h"
#include "shop/price_button.h"
#include "shop/shop_popup.h"

using namespace engine;

namespace {

// The game's tables, a player past the tutorial with a running suggestion offer, the window layers,
// the shop manager and the cat roster, in a data folder of its own.
struct ShopStage {
    ShopManager* shop = nullptr;
    explicit ShopStage(const char* name) {
        Log::SetStderrLevel(LogLevel::Error);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("velmora-bench-shopwindow-" + std::to_string(getpid())) / name;
        std::filesystem::create_directories(dir);
        Application::Facts().persistentDataPath = dir.string();
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        GameDataManager::Init();
        PlayData::Load();
        PlayData::Data()->tutorialProgress = 2047;
        PlayData::Data()->suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_ship01"));
        InstallCatLinks();
        PopupManager::Build();
        RewardPopup::RegisterTemplate();
        ShopPopup::RegisterTemplates();
        GameObject::Create("CatManager")->AddComponent<CatManager>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<Camera>();
        shop = GameObject::Create("ShopManager")->AddComponent<ShopManager>();
        shop->Init();
    }
    // Forty rows in each list (the rows of the list's group, again and again).
    void FortyRowsEach() {
        for (auto& [category, list] : shop->productTable) {
            if (list->empty()) continue;
            const ShopManager::ProductList rows = *list;
            list->clear();
            for (size_t i = 0; i < 40; ++i) list->push_back(rows[i % rows.size()]);
        }
    }
};

void BM_OpenShopWith6x40Rows(benchmark::State& state) {
    Engine engine;
    ShopStage stage("open");
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        state.PauseTiming();
        stage.FortyRowsEach();
        state.ResumeTiming();
        auto* window = PopupManager::Instance()->CreatePopupAs<ShopPopup>(ShopPopup::TemplatePath);
        window->Show();
        velmora_bench::KeepResult(window);
        velmora_bench::CloseUntimed(state, engine, window);
    }
}
BENCHMARK(BM_OpenShopWith6x40Rows)->Unit(benchmark::kMillisecond);

void BM_ShopButtonRefresh(benchmark::State& state) {
    Engine engine;
    ShopStage stage("button");
    GameObject* button = GameObject::CreateWith<RectTransform>("ShopButton");
    ShopButton* badges = ShopButton::AttachTo(button);
    engine.StepFrames(1, 1.0f / 60.0f);
    for (auto _ : state) {
        badges->UpdateUI();
        velmora_bench::KeepResult(badges->suggestion->activeSelf());
    }
}
BENCHMARK(BM_ShopButtonRefresh)->Unit(benchmark::kMicrosecond);

void BM_LuckyBoxWindowFirstFrame(benchmark::State& state) {
    Engine engine;
    ShopStage stage("luckybox");
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        ShopLuckyBoxPopup* window = ShopLuckyBoxPopup::Open();
        engine.StepFrames(1, 1.0f / 60.0f);
        velmora_bench::KeepResult(window);
        velmora_bench::CloseUntimed(state, engine, window, 2);
    }
}
BENCHMARK(BM_LuckyBoxWindowFirstFrame)->Unit(benchmark::kMillisecond);

// One price shown on a row's price button: the text, the icon and the button's layout at once.
void BM_PriceButtonUpdatePrice(benchmark::State& state) {
    Engine engine;
    ShopStage stage("price");
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    PriceButton* button = PriceButton::Build(canvas, "BuyButton");
    engine.StepFrames(1, 1.0f / 60.0f);
    int value = 0;
    for (auto _ : state) {
        button->UpdatePrice(PriceData{CurrencyType::Gem, ++value % 500});
        velmora_bench::KeepResult(button->priceText->text().size());
    }
}
BENCHMARK(BM_PriceButtonUpdatePrice)->Unit(benchmark::kMicrosecond);

}  // namespace
