// The game binary: command line, data directory and store, device, host start-up.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "common/Keys.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/device/SystemDevice.h"
#include "platform/services/Analytics.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHost.h"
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
  return RunGame(parsed.options);
}
