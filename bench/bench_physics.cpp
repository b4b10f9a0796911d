// The physics world on the game's workload: fish that move every step among static food dots,
// with the arena growing with the population so that density stays as in a real match.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using rb::ColliderDesc;
using rb::ColliderId;
using rb::PhysicsWorld;
using rb::Vec2;

constexpr uint32_t kFishLayer = 3;
constexpr uint32_t kFoodLayer = 5;

struct Arena {
  PhysicsWorld world;
  std::vector<ColliderId> fish;
  std::vector<Vec2> fishPos;
  std::vector<Vec2> walk;  // precomputed steps, so the timing is the world's and not the dice's
  size_t walkAt = 0;
  float half = 0;
  rb::Random rng{1234};

  // 30 fish and 2,000 dots in 600 x 600 units; `scale` multiplies the population and the area.
  // `mixed`: the fish are added among the dots, so that their records lie scattered as in a
  // match where food and fish come and go.
  explicit Arena(int scale, bool mixed = false) {
    half = 300.0f * std::sqrt(float(scale));
    const int dots = 2000 * scale, fishCount = 30 * scale;
    auto addFish = [&] {
      ColliderDesc d;
      d.radius = rng.Range(0.5f, 3.0f);
      d.layer = kFishLayer;
      d.userData = uint64_t(1000000 + fish.size());
      d.bodyUserData = d.userData;
      fishPos.push_back(RandomPoint());
      fish.push_back(world.Add(d, fishPos.back(), rng.Range(0, 360)));
    };
    for (int i = 0; i < dots; ++i) {
      ColliderDesc d;
      d.radius = 0.3f;
      d.layer = kFoodLayer;
      d.userData = uint64_t(i + 1);
      world.Add(d, RandomPoint());
      if (mixed && rng.Range(0.0f, 1.0f) * float(dots - i) < float(fishCount) - float(fish.size())) addFish();
    }
    while (fish.size() < size_t(fishCount)) addFish();
    if (mixed) {
      // Listed in the order they were made, not in the order of their records.
      for (size_t i = fish.size() - 1; i > 0; --i) std::swap(fish[i], fish[size_t(rng.RangeInt(0, int(i)))]);
      for (size_t i = 0; i < fish.size(); ++i) fishPos[i] = world.Center(fish[i]);
    }
    for (int i = 0; i < 1 << 16; ++i) walk.push_back({rng.Range(-0.3f, 0.3f), rng.Range(-0.3f, 0.3f)});
    world.Step();
  }
  Vec2 RandomPoint() { return {rng.Range(-half, half), rng.Range(-half, half)}; }
  void MoveFish() {
    for (size_t i = 0; i < fish.size(); ++i) {
      Vec2& p = fishPos[i];
      p += walk[walkAt++ & (walk.size() - 1)];
      p = {rb::math::Clamp(p.x, -half, half), rb::math::Clamp(p.y, -half, half)};
      world.SetPose(fish[i], p);
    }
  }
};

void BM_Step(benchmark::State& state) {
  Arena arena(int(state.range(0)));
  size_t begins = 0;
  for (auto _ : state) {
    arena.MoveFish();
    begins += arena.world.Step().size();
  }
  state.counters["dots"] = double(2000 * state.range(0));
  state.counters["fish"] = double(30 * state.range(0));
  state.counters["begins/step"] = double(begins) / double(state.iterations());
}
BENCHMARK(BM_Step)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The largest world as a match steps it: the rest of the frame has pushed the world out of the
// caches by the time of the next step, and the fish records lie among the food's.
void BM_StepColdCache(benchmark::State& state) {
  Arena arena(100, true);
  std::vector<uint64_t> other(size_t(64) << 20 >> 3, 1);  // twice the last-level cache here
  uint64_t sink = 0;
  size_t begins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arena.MoveFish();
    for (size_t i = 0; i < other.size(); i += 8) sink += other[i];
    state.ResumeTiming();
    begins += arena.world.Step().size();
  }
  benchmark::DoNotOptimize(sink);
  state.counters["begins/step"] = double(begins) / double(state.iterations());
}
BENCHMARK(BM_StepColdCache)->Unit(benchmark::kMicrosecond);

// 3,000 circle queries of radius 80 on the fish layer, five hits at most each, in the largest
// world: one bot-detection pass of a big match.
void BM_Queries(benchmark::State& state) {
  Arena arena(100);
  std::vector<Vec2> centres;
  for (int i = 0; i < 3000; ++i) centres.push_back(arena.RandomPoint());
  ColliderId hits[5];
  size_t total = 0;
  for (auto _ : state) {
    for (Vec2 c : centres) total += size_t(arena.world.OverlapCircle(c, 80, 1u << kFishLayer, hits, 5));
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits/query"] = double(total) / double(state.iterations() * centres.size());
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

}  // namespace
