// World rendering and animation: one frame of a late-game island (terrain, water, 20 buildings,
// 300 decorations, 40 animated cats, 10 particle systems and a HUD) drawn off-screen on Mesa's
// software rasteriser at 1080 x 1920, and the animation update of its cats. The cat count is the
// argument, to show how the cost grows with it.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <string>

#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;

namespace {

void BuildHud() {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("HUD");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 24; ++i) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Button", canvas->transform());
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        rt->set_sizeDelta({120, 120});
        rt->set_anchoredPosition(
            {-450.0f + 130.0f * static_cast<float>(i % 8), 800.0f - 700.0f * static_cast<float>(i / 8)});
        go->AddComponent<Image>()->set_color({1, 1, 1, 0.9f});
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Label", canvas->transform());
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        rt->set_sizeDelta({300, 50});
        rt->set_anchoredPosition(
            {-350.0f + 280.0f * static_cast<float>(i % 3), 880.0f - 60.0f * static_cast<float>(i / 3)});
        auto* t = go->AddComponent<Text>();
        t->set_text("Gold 1,234,567");
        t->fontSize = 32;
    }
}

models::ShowcaseOptions LateGame(int cats) {
    models::ShowcaseOptions o;
    o.buildings = 20;
    o.decorations = 300;
    o.cats = cats;
    o.effects = 10;
    o.stage = 6;
    return o;
}

// CPU time of the render submission (world and UI calls issued); the GPU side is waited out
// (glFinish) outside the timed part and reported as "raster_ms".
void BM_LateGameIslandFrameSubmission(benchmark::State& state) {
    Engine engine;
    auto screen = ScreenRenderer::CreateHeadless();
    if (!screen) {
        state.SkipWithError("no EGL surfaceless display");
        return;
    }
    models::BuildShowcaseScene(LateGame(static_cast<int>(state.range(0))));
    BuildHud();
    engine.StepFrames(10, 1.0f / 60.0f);  // particles flowing, meshes on the GPU
    screen->RenderFrame();
    glFinish();
    double raster = 0, submit = 0, driver = 0, clear = 0, gather = 0, opaque = 0, transparent = 0,
           effects = 0;
    for (auto _ : state) {
        screen->RenderFrame();
        state.PauseTiming();
        submit += screen->world().stats().submitMs;
        const auto& st = screen->world().stats();
        driver += st.driverMs;
        clear += st.clearMs;
        gather += st.gatherMs;
        opaque += st.opaqueMs;
        transparent += st.transparentMs;
        effects += st.effectsMs;
        const auto t0 = std::chrono::steady_clock::now();
        glFinish();
        raster += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    const auto& s = screen->world().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instanced"] = s.instancedDraws;
    state.counters["drawn"] = s.renderersDrawn;
    state.counters["culled"] = s.renderersCulled;
    state.counters["triangles"] = s.triangles;
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["raster_ms"] = raster / n;
    state.counters["world_ms"] = submit / n;
    state.counters["in_driver_ms"] = driver / n;
    state.counters["own_ms"] = (submit - driver) / n;
    state.counters["clear_ms"] = clear / n;
    state.counters["gather_ms"] = gather / n;
    state.counters["opaque_ms"] = opaque / n;
    state.counters["transp_ms"] = transparent / n;
    state.counters["fx_ms"] = effects / n;
}
BENCHMARK(BM_LateGameIslandFrameSubmission)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond);

// One frame's animation update of every cat's animator (a 0.25 s cross-fade in flight on a quarter
// of them, as when cats change what they do).
void BM_LateGameCatAnimationUpdate(benchmark::State& state) {
    Engine engine;
    models::BuildShowcaseScene(LateGame(static_cast<int>(state.range(0))));
    std::vector<Animator*> cats;
    for (Animator* a : FindObjectsOfType<Animator>())
        if (a->name().rfind("Cat_", 0) == 0) cats.push_back(a);
    int frame = 0;
    for (auto _ : state) {
        if (frame % 15 == 0)
            for (size_t i = static_cast<size_t>(frame / 15) % 4; i < cats.size(); i += 4)
                cats[i]->CrossFadeInFixedTime(i % 8 < 4 ? "stand_walk" : "sit_idle_wait", 0.25f);
        for (Animator* a : cats) a->Advance(1.0f / 60.0f);
        ++frame;
    }
    state.counters["cats"] = static_cast<double>(cats.size());
}
BENCHMARK(BM_LateGameCatAnimationUpdate)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
