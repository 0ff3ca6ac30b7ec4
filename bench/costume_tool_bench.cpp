// The costume fitting tool of development builds: its start (the scene built, the nineteen cats, the
// part templates and their instances on the first cat, the window, the first two frames), a change of
// cat (the worn parts moved over with that mesh's fits, the animation buttons rebuilt) and a 512-pixel
// cat thumbnail (drawn headless, read back and written as PNG). A build for players has none of it.
#include <benchmark/benchmark.h>

#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "devtools/costume_tool/costume_tool_files.h"
#include "devtools/costume_tool/costume_tool_manager.h"
#include "devtools/costume_tool/costume_tool_scene.h"
#include "devtools/costume_tool/costume_tool_ui.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_renderer.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The facts of a development run (each engine starts its own), the shipped content, a desktop screen.
void Prepare() {
    const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-costume-tool";
    std::filesystem::create_directories(dir);
    Application::Facts().persistentDataPath = dir.string();
    Application::Facts().isDevelopmentBuild = true;
    Resources::SetContentRoot(VELMORA_CONTENT_DIR);
    Screen::SetResolution(1920, 1080);
    costume_tool_files::SetFolderFromCommandLine("");
}

void BM_CostumeToolStart(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        Prepare();
        CostumeToolManager* tool = BuildCostumeToolScene();
        engine.StepFrames(2, kFrame);
        state.PauseTiming();
        if (!tool || tool->costumeInstances.empty()) {
            state.SkipWithError("the tool made no part instances");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CostumeToolStart)->Unit(benchmark::kMillisecond);

void BM_CostumeToolChangeCat(benchmark::State& state) {
    Engine engine;
    Prepare();
    CostumeToolManager* tool = BuildCostumeToolScene();
    if (!tool) {
        state.SkipWithError("no tool");
        return;
    }
    engine.StepFrames(2, kFrame);
    // Worn: a hat, glasses and a bracelet on both fore legs.
    for (const char* key : {"topHat", "roundGlasses", "watch"})
        for (CostumePartListItem* row : tool->ui->costumeList->GetList())
            if (row->name == key) tool->OnClickItem(row);
    tool->OnAnimationButtonClick("sit_idle_wait");
    for (auto _ : state) {
        tool->ChangeCat(1);
        velmora_bench::KeepResult(tool->currentCat.get());
    }
}
BENCHMARK(BM_CostumeToolChangeCat)->Unit(benchmark::kMillisecond);

void BM_CostumeTool512Thumbnail(benchmark::State& state) {
    Engine engine;
    Prepare();
    std::unique_ptr<ScreenRenderer> screen = ScreenRenderer::CreateHeadless();
    if (!screen) {
        state.SkipWithError("no headless rendering on this machine");
        return;
    }
    screen->Attach(engine);
    CostumeToolManager* tool = BuildCostumeToolScene();
    if (!tool) {
        state.SkipWithError("no tool");
        return;
    }
    engine.StepFrames(2, kFrame);
    tool->ui->ToggleThumbnail();
    engine.StepFrames(1, kFrame);
    for (auto _ : state) {
        tool->OnSaveCatThumbnailButtonClick();
        velmora_bench::KeepResult(tool->thumbnailCamera->lastSavedPath.size());
    }
    if (tool->thumbnailCamera->lastSavedPath.empty()) state.SkipWithError("no thumbnail was written");
    screen->Detach();
}
BENCHMARK(BM_CostumeTool512Thumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
