// The cat detail window and petting: opening the window for a visitor with its invite conditions
// (the template built, the layout, the condition rows, the cat's line), one frame of a running rub
// with the finger on the rub point (the ray against the rub points, the gauge, the hair) and one
// held feed step (a treat, the experience, the eating reaction and the window redrawn).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "bench_support.h"
#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "player/play_data.h"
#include "player/wallet.h"

using namespace engine;

namespace {

struct CatWindowStage {
    Cat* cat = nullptr;
    Camera* camera = nullptr;
    explicit CatWindowStage(CatType type) {
        const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-catwindow";
        std::filesystem::create_directories(dir);
        Application::Facts().persistentDataPath = dir.string();
        Resources::SetContentRoot(VELMORA_CONTENT_DIR);
        GameDataManager::Init();
        PlayData::Load();
        PlayData::Data()->tutorialProgress = 2047;
        InstallCatLinks();
        PopupManager::Build();
        GameObject::Create("CatManager")->AddComponent<CatManager>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->set_position({0, 1.2f, 4});
        cam->transform()->LookAt(glm::vec3(0, 0.8f, 0));
        GameObject* go = Instantiate(Resources::Load("Cat/cat"));
        cat = go->GetComponent<Cat>();
        auto record = std::make_shared<CatData>("ashort");
        record->type = type;
        record->grade = type == CatType::resident ? 1 : 0;
        cat->Initialize(record, false);
        CatManager::Instance()->cats.emplace_back(cat);
    }
    CatInteraction* Petting() const { return cat->gameObject()->GetComponent<CatInteraction>(); }
};

void BM_OpenCatInfoPopupWithInviteConditions(benchmark::State& state) {
    Engine engine;
    CatWindowStage stage(CatType::guest);
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        CatInfoPopup* window = CatInfoPopup::Open(stage.cat, false);
        velmora_bench::KeepResult(window);
        velmora_bench::CloseUntimed(state, engine, window);
    }
}
BENCHMARK(BM_OpenCatInfoPopupWithInviteConditions)->Unit(benchmark::kMillisecond);

// One frame of a rub with the mouse held on the rub point (the rest of the frame is the engine's).
void BM_RubFrame(benchmark::State& state) {
    Engine engine;
    CatWindowStage stage(CatType::resident);
    engine.StepFrames(2, 1.0f / 60.0f);
    CatInfoPopup::Open(stage.cat, false);
    CatInteraction* petting = stage.Petting();
    petting->interActionState = CatInteraction::InteractionState::rub;
    petting->TryInteraction();
    engine.StepFrames(240, 1.0f / 60.0f);
    GameObject* point = petting->catInteractionCollision[petting->rubPointIndex].get();
    const glm::vec3 screen = stage.camera->WorldToScreenPoint(point->transform()->position());
    InputSnapshot input;
    input.mousePresent = true;
    input.mousePosition = {screen.x, screen.y};
    input.mouseDelta = {6, 0};
    input.mouseHeld = 1;
    // The finger stays on the rub point and rubs to and fro, frame after frame.
    auto frame = std::make_shared<int>(0);
    engine.AddHook(FramePhase::Input, [input, frame]() mutable {
        const float step = (++*frame / 4) % 2 == 0 ? 6.0f : -6.0f;
        input.mousePosition.x += step;
        input.mouseDelta = {step, 0};
        Input::SetSnapshot(input);
    });
    for (auto _ : state) {
        // The gauge never fills, so every frame is a rubbing one.
        petting->rubGauge = 0;
        engine.StepFrames(1, 1.0f / 60.0f);
    }
    // The growth of the last frame: above 0 when the finger was on the rub point.
    state.counters["growth"] = petting->rubGauge;
}
BENCHMARK(BM_RubFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the window open and the cat waiting, without a rub: the difference to
// BM_RubFrame is what the rub costs.
void BM_FrameWithoutRub(benchmark::State& state) {
    Engine engine;
    CatWindowStage stage(CatType::resident);
    engine.StepFrames(2, 1.0f / 60.0f);
    CatInfoPopup::Open(stage.cat, false);
    CatInteraction* petting = stage.Petting();
    petting->TryInteraction();
    engine.StepFrames(240, 1.0f / 60.0f);
    for (auto _ : state) engine.StepFrames(1, 1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithoutRub)->Unit(benchmark::kMicrosecond);

void BM_HeldFeedStep(benchmark::State& state) {
    Engine engine;
    CatWindowStage stage(CatType::resident);
    engine.StepFrames(2, 1.0f / 60.0f);
    CatInfoPopup* window = CatInfoPopup::Open(stage.cat, false);
    engine.StepFrames(2, 1.0f / 60.0f);
    for (auto _ : state) {
        state.PauseTiming();
        Wallet::AddChuru(1, "default");
        stage.cat->data->level = 1;
        stage.cat->data->xp = 0;
        state.ResumeTiming();
        window->AddXp();
    }
}
BENCHMARK(BM_HeldFeedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
