// Frame cost of the engine itself: many objects with an every-frame behaviour.
#include <benchmark/benchmark.h>

#include "platform/core/HeadlessHost.h"

namespace {

struct Spinner : rb::Behaviour {
  float angle = 0;
  void OnUpdate() override {
    // At the 1/60 s step used below, this adds about 1.5 to the angle each frame.
    angle += 90.0f * rb::Time::deltaTime();
    transform().SetLocalRotation(angle);
  }
};

struct Idle : rb::Behaviour {};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  rb::HeadlessHost host;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) host.engine().CreateObject("o")->AddComponent<Spinner>();
  // Objects without an every-frame hook must cost nothing per frame.
  for (int i = 0; i < n; ++i) host.engine().CreateObject("idle")->AddComponent<Idle>();
  // One step outside the timed loop keeps the new objects' first frame out of the figures.
  host.Step();
  for (auto _ : state) host.Step(1.0 / 60.0);
  // Only the n spinners count as items, so the rate is per updating object though 2n objects
  // exist.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10'000)->Unit(benchmark::kMicrosecond);

struct Waiter : rb::Behaviour {
  rb::Routine Loop() {
    // 0.1 s is about six steps of 1/60 s, and the routines all start together, so their resumes
    // tend to fall in the same frames.
    for (;;) co_await rb::Wait::GameSeconds(0.1);
  }
};

void BM_FrameWithRoutines(benchmark::State& state) {
  rb::HeadlessHost host;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* w = host.engine().CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Loop());
  }
  for (auto _ : state) host.Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1'000)->Unit(benchmark::kMicrosecond);

}  // namespace
