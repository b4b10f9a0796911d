// The store's costs a player meets: opening it at every start (checks included) and a write in
// play, the first one after a scene load included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/SqliteStore.h"

namespace {

// A store shaped like a played installation: the settings, counters, 60 fish and the board.
struct PlayedStore {
  std::string dir, path;
  PlayedStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reefbite-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    path = dir + "/store.sqlite3";
    auto s = rb::SqliteStore::Open(path, nullptr);
    for (int i = 0; i < 60; ++i) s->SetInt("Fish" + std::to_string(i), i % 2);
    for (int n = 1; n <= 10; ++n) {
      s->SetString("Rank" + std::to_string(n) + "Name", "Player_" + std::to_string(n));
      s->SetInt("Rank" + std::to_string(n) + "Value", 1000 * n);
    }
    for (const char* key : {"coins", "Gems", "EnemiesKilled", "gameLevel", "IOTime", "UserSession"})
      s->SetInt(key, 12345);
  }
  ~PlayedStore() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_StoreOpen(benchmark::State& state) {
  PlayedStore played;
  for (auto _ : state) benchmark::DoNotOptimize(rb::SqliteStore::Open(played.path, nullptr));
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

void BM_StoreWrite(benchmark::State& state) {
  PlayedStore played;
  auto s = rb::SqliteStore::Open(played.path, nullptr);
  int i = 0;
  for (auto _ : state) s->SetInt("coins", ++i);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

// A scene load folds the log in; the next write starts a fresh one.
void BM_StoreWriteAfterCheckpoint(benchmark::State& state) {
  PlayedStore played;
  auto s = rb::SqliteStore::Open(played.path, nullptr);
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s->Checkpoint();
    state.ResumeTiming();
    s->SetInt("coins", ++i);
  }
}
BENCHMARK(BM_StoreWriteAfterCheckpoint)->Unit(benchmark::kMicrosecond);

}  // namespace
