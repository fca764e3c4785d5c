// Cost of one frame's resume phase with 10,000 running sequences, and of a
// whole engine frame around it.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"

namespace {

struct Host : eng::Behaviour {};

eng::Sequence pulse(int& counter, float seconds) {
    while (true) {
        co_await eng::WaitSeconds{seconds};
        ++counter;
    }
}

void BM_Resume10000Sequences(benchmark::State& state) {
    eng::Engine engine;
    auto& host = engine.scene().createObject("host").addComponent<Host>();
    int counter = 0;
    // A mix of waits: a third resume every frame, the rest every few frames.
    for (int i = 0; i < 10000; ++i) host.StartSequence(pulse(counter, (i % 3) * 0.05f));
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Sequences)->Unit(benchmark::kMicrosecond);

void BM_Start10000Sequences(benchmark::State& state) {
    eng::Engine engine;
    auto& host = engine.scene().createObject("host").addComponent<Host>();
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) host.StartSequence(pulse(counter, 1.0f));
        state.PauseTiming();
        host.StopAllSequences();
        engine.frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start10000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
