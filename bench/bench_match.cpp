// One frame of a full headless match (the play scene after Play: physics, bot behaviour, food
// refills, ranking, clock; no drawing), by population and by time scale. Allocations made
// during the measured frames are counted, so a per-frame allocation shows up in the report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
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

// Matches taking turns. On a shared machine the other tenants' use of the last-level cache
// changes within seconds, and a big frame follows it while a small one mostly does not, so rows
// run one after the other compare different machines. Here each match lives in a process of
// its own on this core, started afresh from a benchmark binary, and the matches take turns of
// about 0.1 s: both see the same conditions, and a ratio between them holds.
struct Turn {
  double ns = 0, frames = 0, entities = 0;
};

// The served side (BM_MatchTurns in a child process): builds the match, then plays one turn
// for every byte read from `in` and answers with its figures on `out`.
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
    const Turn t{took.count(), frames, entities};
    if (write(out, &t, sizeof t) != ssize_t(sizeof t)) break;
  }
}

constexpr const char* kTurnFds = "REEFBITE_BENCH_TURN_FDS";

// Listed only in the child processes, which have the pipes' ends in kTurnFds.
void BM_MatchTurns(benchmark::State& state) {
  int in = -1, out = -1;
  if (std::sscanf(std::getenv(kTurnFds), "%d,%d", &in, &out) != 2) {
    state.SkipWithError("no pipes to serve turns on");
    return;
  }
  for (auto _ : state) ServeTurns(int(state.range(0)), in, out);
}

// The asking side: runs `binary`'s BM_MatchTurns/`scale` in a child process.
class TurnTaker {
 public:
  TurnTaker(const std::string& binary, int scale) {
    int down[2], up[2];
    if (pipe(down) != 0) return;
    if (pipe(up) != 0) {
      close(down[0]);
      close(down[1]);
      return;
    }
    const std::string filter = "--benchmark_filter=^BM_MatchTurns/" + std::to_string(scale) + "/";
    const std::string fds = std::to_string(down[0]) + "," + std::to_string(up[1]);
    std::signal(SIGPIPE, SIG_IGN);  // a child that died fails Take() instead
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      setenv(kTurnFds, fds.c_str(), 1);
      if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDOUT_FILENO);
      execl(binary.c_str(), binary.c_str(), filter.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(down[0]);
    close(up[1]);
    go_ = down[1];
    back_ = up[0];
  }
  TurnTaker(const TurnTaker&) = delete;
  TurnTaker& operator=(const TurnTaker&) = delete;
  ~TurnTaker() {
    if (go_ >= 0) close(go_);
    if (back_ >= 0) close(back_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // The child's next turn; false once it has failed or gone.
  bool Take(Turn& t) const {
    const char token = 1;
    return pid_ > 0 && write(go_, &token, 1) == 1 && read(back_, &t, sizeof t) == ssize_t(sizeof t);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1, back_ = -1;
};

// Thirty turns each for A and B, after a first one each (which waits for its match to be
// built): the cost per entity of each over all its turns, and the spread of the B : A ratio
// between neighbouring turns. Who goes first alternates.
bool TakeTurns(benchmark::State& state, const TurnTaker& a, const TurnTaker& b, const char* ratioName) {
  constexpr int kTurns = 30;
  Turn sumA, sumB, t;
  std::vector<double> ratios;
  for (int i = 0; i <= kTurns; ++i) {
    double perA = 0, perB = 0;
    for (int k = 0; k < 2; ++k) {
      const bool isA = (k == 0) == (i % 2 == 0);
      if (!(isA ? a : b).Take(t)) {
        state.SkipWithError("a match taking turns failed (see its output above)");
        return false;
      }
      Turn& sum = isA ? sumA : sumB;
      (isA ? perA : perB) = t.ns / t.frames / t.entities;
      if (i > 0) sum = {sum.ns + t.ns, sum.frames + t.frames, t.entities};
    }
    if (i > 0) ratios.push_back(perB / perA);
  }
  std::sort(ratios.begin(), ratios.end());
  const double perA = sumA.ns / sumA.frames / sumA.entities, perB = sumB.ns / sumB.frames / sumB.entities;
  state.counters["A ms"] = sumA.ns / sumA.frames / 1e6;
  state.counters["B ms"] = sumB.ns / sumB.frames / 1e6;
  state.counters["A ns/entity"] = perA;
  state.counters["B ns/entity"] = perB;
  state.counters[ratioName] = perB / perA;
  state.counters["turns min"] = ratios.front();
  state.counters["turns median"] = ratios[ratios.size() / 2];
  state.counters["turns max"] = ratios.back();
  return true;
}

std::string ThisBinary() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// The 30-bot match (A) against the `scale`-times one (B) of this build: how far from linear
// the cost per entity grows.
void BM_MatchScaling(benchmark::State& state) {
  for (auto _ : state) {
    const std::string self = ThisBinary();
    TurnTaker small(self, 1), large(self, int(state.range(0)));
    if (!TakeTurns(state, small, large, "B:A per entity")) return;
  }
}
BENCHMARK(BM_MatchScaling)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// Two builds of this benchmark at the same scale, named by REEFBITE_BENCH_BUILDS="A B": what a
// change does to a frame, free of the machine's drift. Listed only with the variable set.
constexpr const char* kBuilds = "REEFBITE_BENCH_BUILDS";

void BM_MatchBuilds(benchmark::State& state) {
  std::istringstream builds(std::getenv(kBuilds));
  std::string a, b;
  if (!(builds >> a >> b)) {
    state.SkipWithError("REEFBITE_BENCH_BUILDS names two bench_match binaries: \"A B\"");
    return;
  }
  for (auto _ : state) {
    TurnTaker first(a, int(state.range(0))), second(b, int(state.range(0)));
    if (!TakeTurns(state, first, second, "B:A")) return;
  }
}

[[maybe_unused]] const bool kTurnsListed = [] {
  if (std::getenv(kTurnFds)) benchmark::RegisterBenchmark("BM_MatchTurns", BM_MatchTurns)->Arg(1)->Arg(100)->Iterations(1);
  if (std::getenv(kBuilds))
    benchmark::RegisterBenchmark("BM_MatchBuilds", BM_MatchBuilds)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);
  return true;
}();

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
