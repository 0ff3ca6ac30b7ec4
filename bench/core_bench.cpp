// One frame of the engine: objects with updating components and waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    // Adds up the frame's time step, so each of an object's three Spinners has a small write to do
    // per frame.
    void Update() override { angle_ += Time::deltaTime(); }
    float angle_ = 0;
};

// Loops without end, so the routine stays pending. At 1/60 s a step, a 1000 s wait takes about
// 60000 steps to run out.
Routine Waiting(float seconds) {
    for (;;) co_await WaitForSeconds{seconds};
}

void BM_Frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Object");
        go->AddComponent<Spinner>();
        go->AddComponent<Spinner>();
        auto* c = go->AddComponent<Spinner>();
        c->StartRoutine(Waiting(1000.0f));
    }
    // One untimed frame, so work that only a first frame does stays out of the measurement.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(250)->Arg(1000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
