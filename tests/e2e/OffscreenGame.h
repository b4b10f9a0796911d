#pragma once
// The whole game in an offscreen SdlHost: the real renderer, fonts and event path, no display.
// Each run draws into its own temporary directory, removed at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "platform/device/FakeDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/SdlHost.h"
#include "platform/store/MemoryStore.h"
#include "scenes/Scenes.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace rb::test {

struct OffscreenGame {
  FakeDevice device;
  MemoryStore store;
  std::unique_ptr<SdlHost> host;
  TempDir dir;
  explicit OffscreenGame(bool portrait, bool touch = false) {
    test::ResetGameStatics();
    SetCurrentDevice(&device);
    device.SetReachability(NetworkReachability::NotReachable);
    store.SetInt(Keys::isPortrait, portrait ? 1 : 0);
    SdlHostOptions options;
    options.offscreenWidth = 1280;
    options.offscreenHeight = 720;
    options.touchFirst = touch;
    host = std::make_unique<SdlHost>(options);
    host->engine().SetStore(&store);
    InstallGame(host->engine());
  }
  ~OffscreenGame() {
    host.reset();
    SetCurrentDevice(nullptr);
  }
  // Runs `frames` frames through the real renderer.
  void Run(int frames) { EXPECT_TRUE(host->RunOffscreen(frames, dir.File("frame.png"))); }
  // Runs `frames` frames and returns the texts of the last one.
  std::vector<DrawText> Texts(int frames) {
    EXPECT_TRUE(host->RunOffscreen(frames, dir.File("frame.png")));
    DrawList list;
    host->engine().render().BuildDrawList(list);
    std::vector<DrawText> out;
    for (auto& item : list.items)
      if (item.kind == DrawItem::Kind::Text) out.push_back(item.text);
    return out;
  }
};

}  // namespace rb::test
