// What a frame of the real match costs to draw: the play scene brought to mid-match (real
// camera, zoom, water, food, bots, name tags and the match UI), drawn by the software renderer
// into an offscreen surface, in both orientations, with the player at its size 10 s in and at
// the size cap (the widest view). Run it on one core (taskset -c 0) to read the figure a
// player without a GPU gets.
//
// With a display (DISPLAY set, e.g. under Xvfb) the same frame is also drawn in a window by
// SDL's software renderer and by OpenGL, reporting the process's CPU time per frame (the
// OpenGL rasteriser may use threads of its own), which is how the game picks its renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <set>
#include <string>

#include "common/Keys.h"
#include "fish/PlayerStat.h"
#include "match/GameManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Log.h"
#include "platform/device/FakeDevice.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/store/MemoryStore.h"
#include "scenes/Scenes.h"

namespace {

using namespace rb;

constexpr double kFrame = 1.0 / 60;

// The play scene `seconds` into a match of the default population. `capped`: the player is
// grown to the size cap and the camera has finished zooming out.
struct LiveMatch {
  FakeDevice device;
  MemoryStore store;
  HeadlessHost host;
  DrawList list;

  LiveMatch(bool portrait, bool capped, double seconds = 10) {
    Log::SetConsoleQuiet(true);
    device.SetOrientation(portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
    SetCurrentDevice(&device);
    if (portrait) store.SetInt(Keys::isPortrait, 1);
    host.engine().SetStore(&store);
    host.engine().SetScreenSize(portrait ? 720 : 1280, portrait ? 1280 : 720);
    host.engine().random().Seed(77);
    InstallGame(host.engine());
    host.engine().LoadSceneNow(0);
    for (int i = 0; i < 600 && host.engine().activeSceneName() != "GamePlay"; ++i) host.Step(kFrame);
    host.Step(kFrame);
    store.SetInt(Keys::IOTime, 1'000'000);  // the match clock never runs out while we measure
    GameManager* gm = GameManager::instance.Get();
    gm->Play();
    Run(seconds);
    if (capped) {
      if (PlayerStat* ps = GameManager::playerStats.Get()) ps->SetLevel(5000);
      Run(6);  // the camera eases out to the new size
    }
  }
  ~LiveMatch() { SetCurrentDevice(nullptr); }

  void Run(double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (PlayerStat* ps = GameManager::playerStats.Get()) ps->immune = true;  // stays alive to be drawn
      host.Step(kFrame);
    }
  }
  const DrawList& Build() {
    host.engine().render().BuildDrawList(list);
    return list;
  }
  int width() { return host.engine().screenWidth(); }
  int height() { return host.engine().screenHeight(); }
};

void Label(benchmark::State& state) {
  state.SetLabel(std::string(state.range(0) ? "portrait" : "landscape") + (state.range(1) ? ", size cap" : ", 10 s in"));
}

// Building the draw list and drawing it, as the window does each frame (the simulation is
// bench_match's).
void BM_MatchFrameSoftware(benchmark::State& state) {
  LiveMatch m(state.range(0) != 0, state.range(1) != 0);
  SdlOffscreen target(m.width(), m.height());
  if (!target.ok()) {
    state.SkipWithError(target.error().c_str());
    return;
  }
  target.Draw(m.Build());  // uploads and text runs happen once, as in play
  // BENCH_RENDER_PNG=DIR keeps each drawn frame, to look at what was measured. Only the first
  // run of each: the game keeps some state in statics, so later runs differ in small ways.
  static std::set<std::pair<int64_t, int64_t>> saved;
  const char* dir = std::getenv("BENCH_RENDER_PNG");
  if (dir && saved.insert({state.range(0), state.range(1)}).second)
    target.SavePng(std::string(dir) + "/frame-" + std::to_string(state.range(0)) + std::to_string(state.range(1)) + ".png");
  for (auto _ : state) target.Draw(m.Build());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["items"] = double(m.list.items.size());
  state.counters["batches"] = double(target.backend()->lastBatchCount());
  Label(state);
}
BENCHMARK(BM_MatchFrameSoftware)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame in a real window, presented, by the named SDL render driver: CPU time of the
// whole process per frame.
void WindowFrame(benchmark::State& state, const char* driver) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  LiveMatch m(state.range(0) != 0, state.range(1) != 0);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  // As the game does: the software renderer's picture goes to the window as it is, not through
  // an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, m.width(), m.height(), 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    SdlRenderer draw(renderer);
    draw.Draw(m.Build());
    SDL_RenderPresent(renderer);
    for (auto _ : state) {
      draw.Draw(m.Build());
      SDL_RenderPresent(renderer);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Label(state);
}
void BM_MatchFrameWindowSoftware(benchmark::State& state) { WindowFrame(state, "software"); }
void BM_MatchFrameWindowOpenGL(benchmark::State& state) { WindowFrame(state, "opengl"); }
BENCHMARK(BM_MatchFrameWindowSoftware)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_MatchFrameWindowOpenGL)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
