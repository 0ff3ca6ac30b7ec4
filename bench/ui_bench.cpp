// UI: the event system's hit test over a full screen of widgets, and a layout rebuild of a long list.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

RectTransform* RectOf(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    RectOf(go)->set_sizeDelta(size);
    RectOf(go)->set_anchoredPosition(pos);
    return go;
}

// 5 overlay canvases of 100 widgets each (panels with an image and a label, in a 10 x 10 grid of
// 108 x 192 cells), then hit tests at points spread over the screen.
void BM_HitTest500Widgets(benchmark::State& state) {
    Engine engine;
    for (int c = 0; c < 5; ++c) {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas" + std::to_string(c));
        canvas->AddComponent<Canvas>()->sortingOrder = c;
        canvas->AddComponent<GraphicRaycaster>();
        for (int i = 0; i < 50; ++i) {
            const glm::vec2 pos{-486.0f + 108.0f * static_cast<float>(i % 10) + 10.0f * c,
                                -864.0f + 384.0f * static_cast<float>(i / 10) + 20.0f * c};
            GameObject* panel = MakeRect("Panel", canvas->transform(), pos, {100, 180});
            panel->AddComponent<Image>();
            GameObject* label = MakeRect("Label", panel->transform(), {0, -60}, {90, 40});
            label->AddComponent<Text>()->set_text("Label");
        }
    }
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> results;
    int i = 0;
    size_t hits = 0;
    for (auto _ : state) {
        const glm::vec2 p{static_cast<float>((i * 97) % 1080), static_cast<float>((i * 193) % 1920)};
        results = EventSystem::RaycastAllAt(p);
        hits += results.size();
        ++i;
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["hits_per_test"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(std::max(i, 1)));
}
BENCHMARK(BM_HitTest500Widgets);

// A vertical list of 200 rows (each an image, a label and an icon in a horizontal group) in a
// content size fitter; every iteration changes one label and rebuilds the whole layout.
void BM_LayoutRebuild200Rows(benchmark::State& state) {
    Engine engine;
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* content = MakeRect("Content", canvas->transform(), {0, 0}, {1000, 0});
    RectOf(content)->set_pivot({0.5f, 1});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 8;
    v->padding = {10, 10, 10, 10};
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<Text*> labels;
    for (int r = 0; r < 200; ++r) {
        GameObject* row = MakeRect("Row", content->transform(), {0, 0}, {100, 100});
        row->AddComponent<Image>();
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->childForceExpandWidth = false;
        h->spacing = 12;
        row->AddComponent<LayoutElement>()->set_preferredHeight(120);
        GameObject* icon = MakeRect("Icon", row->transform(), {0, 0}, {1, 1});
        Sprite s;
        s.name = "icon";
        s.size = {96, 96};
        icon->AddComponent<Image>()->set_sprite(s);
        GameObject* label = MakeRect("Label", row->transform(), {0, 0}, {1, 1});
        auto* t = label->AddComponent<Text>();
        t->fontSize = 36;
        t->set_text("Row " + std::to_string(r));
        labels.push_back(t);
    }
    int i = 0;
    for (auto _ : state) {
        labels[static_cast<size_t>(i % 200)]->set_text("Changed " + std::to_string(i));
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(content));
        ++i;
        benchmark::DoNotOptimize(RectOf(content)->rect().height);
    }
}
BENCHMARK(BM_LayoutRebuild200Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
