// Rendering: one UI frame of 500 images and 100 texts drawn off-screen (EGL surfaceless on Mesa),
// including the read-back fence (glFinish), at the default 1080 x 1920 screen.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;

namespace {

GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    // The cast relies on CreateWith having given the object a RectTransform as its transform.
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return go;
}

void BM_RenderUIFrame500Images100Texts(benchmark::State& state) {
    Engine engine;
    auto screen = ScreenRenderer::CreateHeadless();
    if (!screen) {
        state.SkipWithError("no EGL surfaceless display");
        return;
    }
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 500; ++i) {
        // Twenty columns 50 apart and 25 rows 72 apart; at 46 x 68 each image keeps a gap of 4 to
        // its neighbours, so the images don't overlap one another.
        const glm::vec2 pos{-500.0f + 50.0f * static_cast<float>(i % 20),
                            -900.0f + 72.0f * static_cast<float>(i / 20)};
        Image* img = MakeRect("Image", canvas->transform(), pos, {46, 68})->AddComponent<Image>();
        // Red rises slightly with each image, and every third one is translucent, so the frame
        // mixes blended and opaque colours.
        img->set_color({0.2f + 0.001f * static_cast<float>(i), 0.5f, 0.8f, i % 3 == 0 ? 0.7f : 1.0f});
    }
    for (int i = 0; i < 100; ++i) {
        const glm::vec2 pos{-400.0f + 200.0f * static_cast<float>(i % 5),
                            -900.0f + 90.0f * static_cast<float>(i / 5)};
        auto* text = MakeRect("Text", canvas->transform(), pos, {190, 40})->AddComponent<Text>();
        // The texts run from "Gold 1000" to "Gold 4663". They differ but share one word and the
        // digits, so a single warm-up frame meets every glyph.
        text->set_text("Gold " + std::to_string(1000 + i * 37));
        text->fontSize = 28;
    }
    screen->RenderFrame();  // glyphs into the atlas once
    for (auto _ : state) {
        screen->RenderFrame();
        // Waits until the GL commands have completed; without it the loop could time little more
        // than their submission.
        glFinish();
    }
}
BENCHMARK(BM_RenderUIFrame500Images100Texts)->Unit(benchmark::kMillisecond);

}  // namespace
