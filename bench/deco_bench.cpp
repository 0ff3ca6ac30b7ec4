// The decoration rules on a late-game player: 40 complete sets of six (240 recipes owned) and 300
// placed copies over three islands. The set bonus is asked by every facility's earning, the budget
// by every placement check; and the workshop's set window opened with its 40 cards and laid out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "decorations/deco_manager.h"
#include "decorations/deco_set_popup.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "player/play_data.h"

namespace {

constexpr int kSets = 40;
constexpr int kPerSet = 6;

struct LateWorkshop {
    LateWorkshop() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto dir =
            std::filesystem::temp_directory_path() / ("velmora-bench-deco-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        engine::Application::Facts().persistentDataPath = dir.string();
        GameData* data = GameData::Instance();
        data->Initialize();
        // The shipped rows first (the island defaults among them), then 40 sets of six.
        for (int s = 0; s < kSets; ++s)
            for (int i = 0; i < kPerSet; ++i) {
                DecoItem row;
                row.setName = "set" + std::to_string(s);
                row.name = "[" + row.setName + "]piece" + std::to_string(i);
                row.cost = 1 + i;
                row.maxCount = 5;
                row.recipe_gem = 10;
                row.cloth = 50;
                data->decoItems.push_back(row);
            }
        SaveData save;
        for (int s = 0; s < kSets; ++s)
            for (int i = 0; i < kPerSet; ++i)
                save.decoRecipes.push_back("[set" + std::to_string(s) + "]piece" + std::to_string(i));
        for (int i = 0; i < 300; ++i) {
            auto d = std::make_shared<InstalledDecoData>();
            d->name = "[set" + std::to_string(i % kSets) + "]piece" + std::to_string(i % kPerSet);
            d->islandIndex = i % 3;
            save.decoData.installedDecos.push_back(d);
        }
        PlayData::Load(save);
        manager = engine::GameObject::Create("DecoManager")->AddComponent<DecoManager>();
    }
    engine::Engine engine;
    DecoManager* manager = nullptr;
};

void BM_GoldBonus(benchmark::State& state) {
    LateWorkshop workshop;
    if (workshop.manager->GetCompletedSetCount() != kSets) state.SkipWithError("the sets are not complete");
    for (auto _ : state) benchmark::DoNotOptimize(workshop.manager->GoldBonus());
}
BENCHMARK(BM_GoldBonus)->Unit(benchmark::kMicrosecond);

void BM_GetCurrentDecoCost(benchmark::State& state) {
    LateWorkshop workshop;
    const DecoData& deco = PlayData::Data()->decoData;
    for (auto _ : state) benchmark::DoNotOptimize(deco.GetCurrentDecoCost());
}
BENCHMARK(BM_GetCurrentDecoCost)->Unit(benchmark::kMicrosecond);

// Opening the set window (its 40 cards bound and drawn) and its first frame, which lays it out.
// Closing it again, before the next opening, is not timed.
void BM_DecoSetWindow40Sets(benchmark::State& state) {
    LateWorkshop workshop;
    engine::Screen::SetResolution(1080, 1920);
    // The bench sets have names like the shipped ones, in every language.
    auto& strings = LocaleData::Instance()->stringList;
    for (int s = 0; s < kSets; ++s) {
        StringData row;
        row.stringKey = "decoSet.set" + std::to_string(s);
        const std::string name = "Garden set " + std::to_string(s + 1);
        for (std::string* column :
             {&row.Korean, &row.English, &row.Japanese, &row.ChineseSimplified, &row.ChineseTraditional,
              &row.Russian, &row.French, &row.German, &row.Spanish, &row.Portuguese})
            *column = name;
        strings.push_back(row);
    }
    StringData::InitTable(strings);
    // And pictures: the shipped sets' pictures in turn.
    ImageData* images = ImageData::Instance();
    const char* pictures[] = {"DecoSet.cherryBlossom", "DecoSet.summer", "DecoSet.seaside", "DecoSet.fall"};
    for (int s = 0; s < kSets; ++s)
        images->keySpriteMap.Add("DecoSet.set" + std::to_string(s), ImageData::Get(pictures[s % 4]));
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    PopupManager* popups = PopupManager::Build();
    RegisterDecoPopupTemplates();
    workshop.engine.StepFrames(1, 1.0f / 60.0f);
    for (auto _ : state) {
        auto* window = dynamic_cast<DecoSetPopup*>(popups->OpenPopup(DecoSetPopup::TemplatePath));
        workshop.engine.StepFrames(1, 1.0f / 60.0f);
        state.PauseTiming();
        if (!window || window->setList->decoSetIcons.size() < kSets) {
            state.SkipWithError("the window did not open");
            break;
        }
        // Closing is not part of opening: the window goes at the end of the next frame.
        window->Dismiss();
        workshop.engine.StepFrames(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecoSetWindow40Sets)->Unit(benchmark::kMillisecond);

}  // namespace
