// Windows: the backdrop's capture and blur (all within the frame a window opens), the cameras drawn
// for it, and rebinding a pooled list of 100 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/capture_and_blur_ui.h"
#include "foundation/list_ui.h"
#include "models/showcase_scene.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;

namespace {

// The default backdrop: a 1080 x 1920 frame scaled to 64 x 115, then blurred with radius 2, twice.
void BM_BackdropCaptureAndBlur(benchmark::State& state) {
    PixelImage frame{1080, 1920, std::vector<uint8_t>(1080u * 1920u * 4u)};
    for (size_t i = 0; i < frame.rgba.size(); ++i) frame.rgba[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state) {
        RgbImage small = RgbImage::Downscale(frame, 64, 115);
        RgbImage blurred = CaptureAndBlurUI::Blur(small, 2, 2);
        benchmark::DoNotOptimize(blurred.pixels.data());
    }
}
BENCHMARK(BM_BackdropCaptureAndBlur)->Unit(benchmark::kMicrosecond);

// The blur alone at the radius given: a pass costs the same whatever the radius.
void BM_BoxBlurRadius(benchmark::State& state) {
    RgbImage image(64, 115, glm::vec3(0.5f));
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RgbImage blurred = CaptureAndBlurUI::Blur(image, radius, 2);
        benchmark::DoNotOptimize(blurred.pixels.data());
    }
}
BENCHMARK(BM_BoxBlurRadius)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);

// The model island's main camera drawn straight into the 64 x 115 capture (arg 0), or with the UI
// camera's canvases at screen size (arg 1), as a window opening over the island asks for.
void BM_BackdropCameras(benchmark::State& state) {
    Engine engine;
    auto screen = ScreenRenderer::CreateHeadless();
    if (!screen) {
        state.SkipWithError("no EGL surfaceless display");
        return;
    }
    Camera* main = models::BuildShowcaseScene();
    auto* ui = GameObject::Create("UICamera")->AddComponent<Camera>();
    ui->clearFlags = CameraClearFlags::Depth;
    ui->cullingMask = 0;
    GameObject* hud = GameObject::CreateWith<RectTransform>("HUD");
    auto* canvas = hud->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = ui;
    GameObject* bar = GameObject::CreateWith<RectTransform>("TopBar", hud->transform());
    bar->AddComponent<Image>();
    const bool withUI = state.range(0) == 1;
    for (auto _ : state) {
        auto picture = screen->RenderCamerasNow({main}, withUI ? ui : nullptr, 64, 115);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_BackdropCameras)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

class BenchRow : public ListItemRenderer<int> {
public:
    Ref<Text> label;
    void UpdateUI() override {
        if (label) label->set_text(std::to_string(Data));
    }

protected:
    void BindParts() override {
        ListItemRenderer<int>::BindParts();
        label = FindPart<Text>("Label");
    }
};
class BenchList : public ListUI<BenchRow, int> {};

// ShowList of 100 elements on a list whose pool already holds 100 rows: no object is made.
void BM_PooledListRebind100(benchmark::State& state) {
    Engine engine;
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* listObject = GameObject::CreateWith<RectTransform>("List", canvas->transform());
    GameObject* row = GameObject::CreateWith<RectTransform>("Row", listObject->transform());
    row->AddComponent<Image>();
    row->AddComponent<Button>();
    row->AddComponent<BenchRow>();
    GameObject::CreateWith<RectTransform>("Label", row->transform())->AddComponent<Text>();
    auto* list = listObject->AddComponent<BenchList>();
    std::vector<int> data(100);
    for (int i = 0; i < 100; ++i) data[i] = i;
    list->ShowList(data);
    int shift = 0;
    for (auto _ : state) {
        for (int& d : data) d += ++shift;
        list->ShowList(data);
    }
    benchmark::DoNotOptimize(list->list.size());
}
BENCHMARK(BM_PooledListRebind100)->Unit(benchmark::kMicrosecond);

}  // namespace
