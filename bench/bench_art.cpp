// The whole sprite set is drawn at every start, so its cost is start-up time.
#include <benchmark/benchmark.h>

#include "art/sprites/GameArt.h"

static void BM_BuildGameArt(benchmark::State& state) {
  for (auto _ : state) {
    rb::SpriteLibrary library;
    rb::BuildGameArt(library);
    benchmark::DoNotOptimize(library.Size());
  }
}
BENCHMARK(BM_BuildGameArt)->Unit(benchmark::kMillisecond);
