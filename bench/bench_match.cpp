// One frame of a full headless match (the play scene after Play: physics, bot behaviour, food
// refills, ranking, clock; no drawing), by population and by time scale. Allocations made
// during the measured frames are counted, so a per-frame allocation shows up in the report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <new>
#include <numeric>
#include <random>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Log.h"
#include "platform/device/FakeDevice.h"
#include "platform/services/NameGenerator.h"
#include "platform/store/MemoryStore.h"
#include "presentation/ArenaTape.h"
#include "scenes/Scenes.h"
#include "world/EnemyGenerator.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Every allocation of the process goes through these, so the report can count them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // malloc and free pair up here
#endif

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Over-aligned types (a transform sits on its own cache lines) come through these.
void* operator new(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const size_t align = size_t(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
using namespace rb;

constexpr double kFrame = 1.0 / 60;

// A match brought to full play: `scale` times 30 bots and about 2,000 food in an arena `scale`
// times the scene's area, so the density stays that of a real match.
struct Match {
  FakeDevice device;
  MemoryStore store;
  HeadlessHost host;
  EnemyGenerator* gen = nullptr;
  size_t food = 0;

  explicit Match(int scale) {
    Log::SetConsoleQuiet(true);
    SetCurrentDevice(&device);
    host.engine().SetStore(&store);
    host.engine().random().Seed(77);
    InstallGame(host.engine());
    host.engine().LoadSceneNow(0);
    for (int i = 0; i < 600 && host.engine().activeSceneName() != "GamePlay"; ++i) host.Step(kFrame);
    host.Step(kFrame);
    store.SetInt(Keys::IOTime, 1'000'000);  // the clock never runs out while we measure
    GameManager* gm = GameManager::instance.Get();
    gen = gm->enemyGenerator->GetComponent<EnemyGenerator>();
    const float grow = std::sqrt(float(scale));
    gen->xCoords = gen->xCoords * grow;
    gen->yCoords = gen->yCoords * grow;
    gen->xIncrement = gen->yIncrement = 1.775f;  // about 2,000 items per scene-sized arena
    gen->noOfEnemiesIO = 30;
    gm->Play();
    for (int i = 0; i < 600 && !gen->doWorkSet(); ++i) host.Step(kFrame);
    // The rest of the bots at once: the spawner's 0.1 s per bot would take minutes at 3,000.
    Random& r = host.engine().random();
    auto draw = [&r](int lo, int hi) { return r.RangeInt(lo, hi); };
    for (int i = 30; i < 30 * scale; ++i) {
      const Template* t = gen->enemies[size_t(r.RangeInt(0, int(gen->enemies.size()) - 1))];
      GameObject* bot = host.engine().Instantiate(*t, gen->ReturnRandomCoords(), 0);
      Stats* s = bot->GetComponent<Stats>();
      s->playerName = NameGenerator::RandomName(r.RangeInt(1, 4), draw);
      s->flagSprite = gen->flags[0];
      gen->Register(*s);
      ++EnemyGenerator::noOfEnemies;
    }
    food = gen->transform().children().size();
    // Past the matchmaking screen into the match proper, bosses scheduled, bots hunting.
    for (int i = 0; i < 60 * 8; ++i) host.Step(kFrame);
  }
  ~Match() {
    Time::SetTimeScale(1);
    SetCurrentDevice(nullptr);
  }
};

void Report(benchmark::State& state, Match& m, uint64_t allocations) {
  const double bots = double(m.gen->characters.size() - 1);
  state.counters["bots"] = bots;
  state.counters["food"] = double(m.food);
  state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
  // Seconds of frame per fish and food item: equal across the populations when the cost is
  // linear in them (the rows for 30, 300 and 3,000 bots run in one process to compare).
  state.counters["s/entity"] = benchmark::Counter(bots + double(m.food), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

// Nanoseconds a load costs right now when each one needs the last, over a 4 MB working set: about
// 15 on this machine while its shared last-level cache is ours, ten times that while other
// tenants fill it. The 3,000-bot frame outgrows the core's own cache and follows it; the 30-bot
// frame fits in it and does not. Taken before and after a row, so its ratio can be read with it.
double LoadLatencyNs() {
  constexpr size_t kLines = (size_t(4) << 20) / 64, kLoads = size_t(1) << 20;
  std::vector<uint32_t> order(kLines);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin() + 1, order.end(), std::mt19937(7));
  std::vector<uint32_t> next(kLines * 16);  // one entry per cache line, in one random cycle
  for (size_t i = 0; i < kLines; ++i) next[size_t(order[i]) * 16] = order[(i + 1) % kLines] * 16;
  uint32_t at = 0;
  for (size_t i = 0; i < kLines; ++i) at = next[at];  // the first lap brings the lines in
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kLoads; ++i) at = next[at];
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(at);
  return took.count() / double(kLoads);
}

void BM_MatchFrame(benchmark::State& state) {
  Match m(int(state.range(0)));
  const double latency = LoadLatencyNs();
  uint64_t before = gAllocations.load();
  for (auto _ : state) m.host.Step(kFrame);
  Report(state, m, gAllocations.load() - before);
  state.counters["4MB load ns"] = (latency + LoadLatencyNs()) / 2;
}
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The 30- and 3,000-bot frames measured side by side, for their ratio per entity: on a shared
// machine the other tenants' use of the last-level cache changes within seconds, and the big
// frame follows it while the small one mostly does not, so rows run one after the other compare
// different machines. Each match lives in a child process of its own on this core; they take
// turns of about 0.1 s for 30 turns each, so both see the same conditions. Reports each size's
// nanoseconds per fish and food item over all its turns, their ratio, and the spread of the
// ratio between neighbouring turns.
struct Turns {
  double ns = 0, frames = 0, entities = 0;
};

void ServeTurns(int scale, int in, int out) {
  Match m(scale);
  const double entities = double(m.gen->characters.size() - 1) + double(m.food);
  char go;
  while (read(in, &go, 1) == 1) {
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::nano> took{};
    double frames = 0;
    do {
      m.host.Step(kFrame);
      ++frames;
      took = std::chrono::steady_clock::now() - start;
    } while (took.count() < 1e8);
    const Turns t{took.count(), frames, entities};
    if (write(out, &t, sizeof t) != ssize_t(sizeof t)) break;
  }
}

struct TurnTaker {
  pid_t pid = -1;
  int go = -1, back = -1;

  explicit TurnTaker(int scale) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      ServeTurns(scale, down[0], up[1]);
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    go = down[1];
    back = up[0];
  }
  bool Take(Turns& t) const {
    const char token = 1;
    return write(go, &token, 1) == 1 && read(back, &t, sizeof t) == ssize_t(sizeof t);
  }
  ~TurnTaker() {
    close(go);
    close(back);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

void BM_MatchScaling(benchmark::State& state) {
  constexpr int kTurns = 30;
  for (auto _ : state) {
    TurnTaker small(1), large(int(state.range(0)));
    Turns a{}, b{}, t{};
    std::vector<double> ratios;
    // Each child answers its first turn only once its match is built.
    for (int i = 0; i <= kTurns; ++i) {
      if (!small.Take(t)) return state.SkipWithError("the 30-bot match failed");
      const double perSmall = t.ns / t.frames / t.entities;
      if (i > 0) a = {a.ns + t.ns, a.frames + t.frames, t.entities};
      if (!large.Take(t)) return state.SkipWithError("the large match failed");
      if (i > 0) b = {b.ns + t.ns, b.frames + t.frames, t.entities};
      if (i > 0) ratios.push_back(t.ns / t.frames / t.entities / perSmall);
    }
    std::sort(ratios.begin(), ratios.end());
    const double small1 = a.ns / a.frames / a.entities, large1 = b.ns / b.frames / b.entities;
    state.counters["ns/entity 30"] = small1;
    state.counters["ns/entity large"] = large1;
    state.counters["ms large"] = b.ns / b.frames / 1e6;
    state.counters["ratio"] = large1 / small1;
    state.counters["turn ratio min"] = ratios.front();
    state.counters["turn ratio med"] = ratios[ratios.size() / 2];
    state.counters["turn ratio max"] = ratios.back();
  }
}
BENCHMARK(BM_MatchScaling)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// The 30- and 300-bot frames with the caches emptied before each: what a frame costs when nothing
// of the last one is still in cache, as at 3,000 bots, where the bots alone are twice the L2 and
// most of a frame misses. Per entity, the gap between these rows and BM_MatchFrame's is what the
// memory hierarchy adds as the arena grows; the work itself is the same.
void BM_MatchFrameColdCache(benchmark::State& state) {
  Match m(int(state.range(0)));
  std::vector<uint64_t> other(size_t(64) << 20 >> 3, 1);  // twice the last-level cache here
  uint64_t sink = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < other.size(); i += 8) sink += other[i];
    state.ResumeTiming();
    m.host.Step(kFrame);
  }
  benchmark::DoNotOptimize(sink);
  Report(state, m, 0);
}
BENCHMARK(BM_MatchFrameColdCache)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The default population with the engine's clock running faster: more physics steps a frame.
void BM_MatchFrameTimeScale(benchmark::State& state) {
  Match m(1);
  Time::SetTimeScale(float(state.range(0)));
  uint64_t before = gAllocations.load();
  for (auto _ : state) m.host.Step(kFrame);
  Report(state, m, gAllocations.load() - before);
}
BENCHMARK(BM_MatchFrameTimeScale)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The arena tape's share of a frame, off (0) and on (1): it must cost little and allocate
// nothing once its ring is full.
void BM_MatchFrameTape(benchmark::State& state) {
  Match m(1);
  ArenaTape* tape = ArenaTape::instance.Get();
  if (!tape) {
    state.SkipWithError("the play scene has no arena tape");
    return;
  }
  tape->SetEnabled(state.range(0) != 0);
  for (int i = 0; i < 60 * 6; ++i) m.host.Step(kFrame);  // fill the ring first
  uint64_t before = gAllocations.load();
  for (auto _ : state) m.host.Step(kFrame);
  Report(state, m, gAllocations.load() - before);
  state.counters["tape frames"] = double(tape->size());
}
BENCHMARK(BM_MatchFrameTape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
