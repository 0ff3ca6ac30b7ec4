// The layout update: a list of 200 rows in a fitted column (each row an icon and a label in a
// horizontal group) on a canvas, updated with nothing changed and with one label changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

RectTransform* RectOf(GameObject* go) {
    return dynamic_cast<RectTransform*>(go->transform());
}

struct RowList {
    Engine engine;
    std::vector<Text*> labels;
    RectTransform* content = nullptr;

    RowList() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::CreateWith<RectTransform>("Content", canvas->transform());
        content = RectOf(go);
        content->set_sizeDelta({1000, 0});
        content->set_pivot({0.5f, 1});
        auto* v = go->AddComponent<VerticalLayoutGroup>();
        v->spacing = 8;
        v->childForceExpandHeight = false;
        go->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int r = 0; r < 200; ++r) {
            GameObject* row = GameObject::CreateWith<RectTransform>("Row", content);
            auto* h = row->AddComponent<HorizontalLayoutGroup>();
            h->childForceExpandWidth = false;
            h->spacing = 12;
            row->AddComponent<LayoutElement>()->set_preferredHeight(120);
            Sprite s;
            s.name = "icon";
            s.size = {96, 96};
            GameObject::CreateWith<RectTransform>("Icon", row->transform())
                ->AddComponent<Image>()
                ->set_sprite(s);
            auto* t = GameObject::CreateWith<RectTransform>("Label", row->transform())->AddComponent<Text>();
            t->fontSize = 36;
            t->set_text("Row " + std::to_string(r));
            labels.push_back(t);
        }
        Canvas::ForceUpdateCanvases();
    }
};

// Nothing changed: the update compares the watched settings and finds nothing marked.
void BM_LayoutUpdateNothingChanged(benchmark::State& state) {
    RowList list;
    const uint64_t before = LayoutRebuilder::rebuildCount();
    for (auto _ : state) Canvas::ForceUpdateCanvases();
    state.counters["rebuilds"] = static_cast<double>(LayoutRebuilder::rebuildCount() - before);
}
BENCHMARK(BM_LayoutUpdateNothingChanged)->Unit(benchmark::kMicrosecond);

// One label of the list changed: its column is rebuilt once (the column is the layout root).
void BM_LayoutUpdateOneLabelChanged(benchmark::State& state) {
    RowList list;
    int i = 0;
    for (auto _ : state) {
        list.labels[static_cast<size_t>(i % 200)]->set_text("Changed " + std::to_string(i));
        Canvas::ForceUpdateCanvases();
        ++i;
    }
    benchmark::DoNotOptimize(list.content->rect().height);
}
BENCHMARK(BM_LayoutUpdateOneLabelChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
