// The game binary: command line, data directory and store, device, host start-up.
#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/Simulator.h"
#include "app/Recording.h"
#include "common/Keys.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/device/FakeDevice.h"
#include "platform/device/SystemDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Analytics.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Assets.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStorage = 3;
constexpr int kExitRecording = 4;
// The engine's own seed when none is asked for; a recording always names the one it used.
constexpr uint64_t kDefaultSeed = 0x5eedf15bULL;

bool HaveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

bool WriteRecording(const rb::Recording& rec, const std::string& path) {
  std::string error;
  if (!rb::SaveRecording(path, rec, error)) {
    std::fprintf(stderr, "reefbite: %s\n", error.c_str());
    return false;
  }
  std::printf("recorded %zu frames to %s (end state %016llx)\n", rec.frames.size(), path.c_str(),
              static_cast<unsigned long long>(rec.endHash));
  return true;
}

// --simulate N --record FILE: one simulated match, recorded.
int RecordSimulation(const rb::Options& o) {
  rb::SimulatedMatch match;
  match.seed = o.seed.value_or(1);
  if (o.memoryMB > 0) match.memoryMB = o.memoryMB;
  match.screenWidth = o.windowWidth;
  match.screenHeight = o.windowHeight;
  match.portrait = o.portrait;
  const rb::Recording rec = rb::RecordHeadlessMatch(match);
  return WriteRecording(rec, o.record) ? 0 : kExitFailed;
}

// --replay FILE: headless with no display, else in a window; never touches the saved game.
int Replay(const rb::Options& o) {
  rb::Recording rec;
  std::string error;
  if (!rb::LoadRecording(o.replay, rec, error)) {
    std::fprintf(stderr, "reefbite: %s\n", error.c_str());
    return kExitRecording;
  }
  rb::ReplayResult result;
  if (!HaveDisplay()) {
    result = rb::ReplayHeadless(rec);
  } else {
    const rb::RecordingHeader& h = rec.header;
    rb::FakeDevice device;
    device.SetTotalMemoryMB(h.totalMemoryMB);
    device.SetAvailableMemoryBytes(h.availableMemoryBytes);
    device.SetReachability(h.online ? rb::NetworkReachability::ReachableViaLocalAreaNetwork
                                    : rb::NetworkReachability::NotReachable);
    rb::SetCurrentDevice(&device);
    rb::MemoryStore store;
    rb::FillStore(store, h.store);
    std::unique_ptr<rb::AudioBackend> audio = rb::CreateSdlAudioBackend();
    if (audio) rb::SetAudioBackend(audio.get());
    result.expected = rec.endHash;
    bool ok = false;
    {
      rb::Player player(rec);
      rb::SdlHostOptions hostOptions;
      // The recorded screen, so the replay draws what was seen (the engine keeps the recorded
      // size whatever the window manager grants).
      hostOptions.windowWidth = std::max(h.screenWidth, h.screenHeight);
      hostOptions.windowHeight = std::min(h.screenWidth, h.screenHeight);
      hostOptions.touchFirst = h.touchFirst;
      hostOptions.frameDelta = [&player] { return player.NextDelta(); };
      rb::SdlHost host(hostOptions);
      rb::Engine& engine = host.engine();
      engine.SetStore(&store);
      rb::PrepareEngine(engine, h);
      player.Attach(engine);
      rb::InstallGame(engine);
      engine.LoadSceneNow(0);
      // The verdict is given the moment the recording ends; the window stays open on the end
      // state (its panel and its Replay live) until it is closed.
      bool told = false;
      ok = host.Run([&] {
        if (player.Done() && !told) {
          told = true;
          result.actual = rb::ArenaStateHash(engine);
          result.matched = result.actual == result.expected;
          if (!result.matched) result.reason = "the replay ended in another state than the recorded run";
          std::printf("%s\n", rb::ReplayVerdict(result).c_str());
          std::fflush(stdout);
        }
        return true;
      });
      if (!told) {
        std::printf("replay stopped before the end of the recording\n");
        result.matched = false;
      }
    }
    if (audio) {
      rb::SetAudioBackend(nullptr);
      rb::ShutdownSdlAudio();
    }
    rb::Analytics::Shared().Shutdown();
    rb::SetCurrentDevice(nullptr);
    return ok && result.matched ? 0 : kExitFailed;
  }
  std::printf("%s\n", rb::ReplayVerdict(result).c_str());
  return result.matched ? 0 : kExitFailed;
}

// glibc's defaults let a long session's memory creep up: each thread gets an arena of its
// own, and once a large block is freed, blocks of that size come from the heap, which then
// fragments and never shrinks. Large blocks (textures, scratch surfaces, sound) stay mapped on
// their own here and go back to the system when freed; the heap is trimmed at scene loads.
void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void TrimHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

int RunGame(const rb::Options& o) {
  TuneAllocator();
  // Drawn while the store, the sound device and SDL start; the boot scene takes them.
  rb::Assets::StartArt();
  std::string dir = rb::ResolveDataDirectory(o.dataDir);
  std::string error;
  if (dir.empty()) {
    std::fprintf(stderr, "reefbite: no data directory: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n");
    return kExitStorage;
  }
  if (!rb::EnsureDirectory(dir, &error)) {
    std::fprintf(stderr, "reefbite: %s\n", error.c_str());
    return kExitStorage;
  }
  rb::Log::OpenFile(dir + "/reefbite.log");
  // The store opens (its checks, a wait for a lock) while SDL starts and the window opens; it is
  // taken before anything uses it; one that cannot be opened still ends the run with its message
  // and code before the first scene.
  std::string storeError;
  auto opening = std::async(std::launch::async, [path = rb::StoreFilePath(dir), &storeError] {
    return rb::SqliteStore::Open(path, &storeError);
  });
  std::unique_ptr<rb::SqliteStore> store;
  auto takeStore = [&] {
    store = opening.get();
    if (!store) std::fprintf(stderr, "reefbite: %s\n", storeError.c_str());
    return store != nullptr;
  };

  rb::SystemDevice device;
  device.SetTotalMemoryOverrideMB(o.memoryMB);
  device.SetOffline(o.offline);
  rb::SetCurrentDevice(&device);

  bool offscreen = !o.screenshot.empty();
  // Screenshots stay silent: no device is opened, so they run the same on any machine. In the
  // window the device opens once the splash is on screen: nothing sounds before the menu, and
  // starting a sound server would hold up the first pictures.
  std::unique_ptr<rb::AudioBackend> audio;
  bool audioOpened = false;
  auto openAudio = [&audio, &audioOpened] {
    audioOpened = true;
    audio = rb::CreateSdlAudioBackend();
    if (audio) rb::SetAudioBackend(audio.get());
  };

  bool ok = false, storeOpened = false;
  rb::Recorder recorder;
  {
    rb::SdlHostOptions hostOptions;
    hostOptions.windowWidth = hostOptions.offscreenWidth = o.windowWidth;
    hostOptions.windowHeight = hostOptions.offscreenHeight = o.windowHeight;
    hostOptions.touchFirst = o.touch;
    if (o.renderer == "software") hostOptions.renderer = rb::RendererChoice::Software;
    if (o.renderer == "gpu") hostOptions.renderer = rb::RendererChoice::Gpu;
    rb::SdlHost host(hostOptions);
    // The window comes up while the sprites are still being drawn and the store opens.
    const bool shown = offscreen || host.OpenWindow();
    storeOpened = takeStore();
    if (storeOpened) {
      rb::Engine& engine = host.engine();
      engine.SetStore(store.get());
      // After a scene load the store is checkpointed and the heap trimmed; in the window that waits
      // until the new scene's first frame is on screen.
      auto afterSceneLoad = [&store] {
        store->Checkpoint();
        TrimHeap();
      };
      bool loaded = false;
      engine.onSceneLoaded = [&] {
        if (offscreen) afterSceneLoad();
        else loaded = true;
      };
      if (o.seed) engine.random().Seed(*o.seed);
      // The game applies its stored orientation at boot, so --portrait chooses it there.
      if (o.portrait) store->SetInt(rb::Keys::isPortrait, 1);
      if (!o.record.empty()) {
        rb::RecordingHeader header;
        header.seed = o.seed.value_or(kDefaultSeed);
        header.totalMemoryMB = device.TotalMemoryMB();
        header.availableMemoryBytes = device.AvailableMemoryBytes();
        header.online = device.Reachability() != rb::NetworkReachability::NotReachable;
        header.store = rb::SnapshotStore(*store);
        rb::PrepareEngine(engine, header);
        recorder.Begin(engine, header);
      }

      rb::InstallGame(engine);
      if (shown) {
        engine.LoadSceneNow(0);
        // Synthesized during the splash, which does not wait for them; started once the sprites
        // are done, so the two passes' scratch memory does not add up.
        rb::Assets::StartSounds();
        ok = offscreen ? host.RunOffscreen(o.frames, o.screenshot) : host.Run([&] {
          if (std::exchange(loaded, false)) afterSceneLoad();
          // The boot scene hands over in its first frame; the splash's first is the second.
          if (!audioOpened && engine.clock().frameCount >= 2) openAudio();
          return true;
        });
        if (recorder.active() && !WriteRecording(recorder.Finish(engine), o.record)) ok = false;
      }
    }
  }

  if (audio) {
    rb::SetAudioBackend(nullptr);
    rb::ShutdownSdlAudio();
  }
  // A dependency check still running is joined here, while the log still exists.
  rb::Analytics::Shared().Shutdown();
  rb::SetCurrentDevice(nullptr);
  if (!storeOpened) return kExitStorage;
  return ok ? 0 : kExitFailed;
}

// Headless matches: no window, no store on disk, no pacing.
int RunSimulation(const rb::Options& o) {
  rb::SimulateOptions sim;
  sim.matches = o.simulate > 0 ? o.simulate : 1;
  sim.seed = o.seed.value_or(1);
  sim.style = rb::Autoplayer::Parse(o.autoplayer).value_or(rb::Autoplayer::Style::forage);
  if (o.memoryMB > 0) sim.memoryMB = o.memoryMB;
  sim.endless = o.endless;
  sim.endlessMinutes = o.minutes;
  sim.reportPath = o.report;
  sim.soakMinutes = o.soakMinutes;
  // Frames drawn through the software renderer, as a screenshot would be.
  std::unique_ptr<rb::SdlOffscreen> target;
  rb::DrawList list;
  if (o.drawEvery > 0) {
    target = std::make_unique<rb::SdlOffscreen>(o.windowWidth, o.windowHeight);
    if (!target->ok()) {
      std::fprintf(stderr, "reefbite: offscreen drawing: %s\n", target->error().c_str());
      return kExitFailed;
    }
    sim.drawEvery = o.drawEvery;
    sim.draw = [&target, &list](rb::Engine& engine) {
      engine.render().BuildDrawList(list);
      target->Draw(list);
    };
  }
  int code = rb::Simulate(sim, stdout, stderr);
  rb::Analytics::Shared().Shutdown();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  rb::ParsedOptions parsed = rb::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "reefbite: %s\n", parsed.error.c_str());
    return kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(rb::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(rb::VersionText().c_str(), stdout);
    return 0;
  }
  const rb::Options& o = parsed.options;
  if (!o.replay.empty()) return Replay(o);
  if (o.simulate > 0 && !o.record.empty()) return RecordSimulation(o);
  if (o.simulate > 0 || o.soakMinutes > 0) return RunSimulation(o);
  return RunGame(o);
}
