// The game binary: command line, data directory and store, device, host start-up.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Simulator.h"
#include "common/Keys.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/device/SystemDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Analytics.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStorage = 3;

int RunGame(const rb::Options& o) {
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
  std::unique_ptr<rb::SqliteStore> store = rb::SqliteStore::Open(rb::StoreFilePath(dir), &error);
  if (!store) {
    std::fprintf(stderr, "reefbite: %s\n", error.c_str());
    return kExitStorage;
  }

  rb::SystemDevice device;
  device.SetTotalMemoryOverrideMB(o.memoryMB);
  device.SetOffline(o.offline);
  rb::SetCurrentDevice(&device);

  bool offscreen = !o.screenshot.empty();
  // Screenshots stay silent: no device is opened, so they run the same on any machine.
  std::unique_ptr<rb::AudioBackend> audio = offscreen ? nullptr : rb::CreateSdlAudioBackend();
  if (audio) rb::SetAudioBackend(audio.get());

  bool ok = false;
  {
    rb::SdlHostOptions hostOptions;
    hostOptions.windowWidth = hostOptions.offscreenWidth = o.windowWidth;
    hostOptions.windowHeight = hostOptions.offscreenHeight = o.windowHeight;
    hostOptions.touchFirst = o.touch;
    rb::SdlHost host(hostOptions);
    rb::Engine& engine = host.engine();
    engine.SetStore(store.get());
    engine.onSceneLoaded = [&store] { store->Checkpoint(); };
    if (o.seed) engine.random().Seed(*o.seed);
    // The game applies its stored orientation at boot, so --portrait chooses it there.
    if (o.portrait) store->SetInt(rb::Keys::isPortrait, 1);

    rb::InstallGame(engine);
    engine.LoadSceneNow(0);
    ok = offscreen ? host.RunOffscreen(o.frames, o.screenshot) : host.Run();
  }

  if (audio) {
    rb::SetAudioBackend(nullptr);
    rb::ShutdownSdlAudio();
  }
  // A dependency check still running is joined here, while the log still exists.
  rb::Analytics::Shared().Shutdown();
  rb::SetCurrentDevice(nullptr);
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
  if (parsed.options.simulate > 0 || parsed.options.soakMinutes > 0) return RunSimulation(parsed.options);
  return RunGame(parsed.options);
}
