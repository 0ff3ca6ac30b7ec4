// One frame with many running tweens: move tweens on their own transforms, endless yoyo loops so
// that every frame of the run does the same work.
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/tween.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void MakeObjects(int n, bool withTweens, engine::Ease ease = engine::Ease::Unset) {
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::GameObject::Create("cube" + std::to_string(i));
        if (withTweens)
            engine::DOMove(go->transform(), {static_cast<float>(i), 1.0f, 2.0f}, 1.0f + 0.001f * i)
                .SetEase(ease)
                .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// Second argument: 0 the default ease (out-quad), 1 in-out-sine (a cosine per tween and frame).
void BM_TweenFrameMoves(benchmark::State& state) {
    engine::Engine e;
    MakeObjects(static_cast<int>(state.range(0)), true,
                state.range(1) == 0 ? engine::Ease::Unset : engine::Ease::InOutSine);
    e.Step(kFrame);  // starts them all (start values read)
    for (auto _ : state) e.Step(kFrame);
    state.counters["tweens"] = engine::DOTween::TotalPlayingTweens();
}
BENCHMARK(BM_TweenFrameMoves)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

// The same frame without tweens: what the engine's own frame costs with as many objects.
void BM_TweenFrameBaseline(benchmark::State& state) {
    engine::Engine e;
    MakeObjects(static_cast<int>(state.range(0)), false);
    e.Step(kFrame);
    for (auto _ : state) e.Step(kFrame);
}
BENCHMARK(BM_TweenFrameBaseline)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A sequence per object (move, then scale, looping), for the cost of driving nested tweens.
void BM_TweenFrameSequences(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = engine::GameObject::Create("seq" + std::to_string(i))->transform();
        engine::Sequence s = engine::DOTween::Sequence();
        s.Append(engine::DOMoveY(t, 2.0f, 0.5f))
            .Append(engine::DOScale(t, 1.5f, 0.5f))
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    e.Step(kFrame);
    for (auto _ : state) e.Step(kFrame);
}
BENCHMARK(BM_TweenFrameSequences)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
