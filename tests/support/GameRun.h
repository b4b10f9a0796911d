#pragma once
// A whole game run for tests: headless host, memory store, fake device, the game installed.
// Resets the statics a real run keeps for its whole life, so every test starts like a fresh
// launch.
#include <string>

#include "ads/AdsManager.h"
#include "match/GameManager.h"
#include "match/SettingsPanel.h"
#include "platform/core/HeadlessHost.h"
#include "platform/device/FakeDevice.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/store/MemoryStore.h"
#include "presentation/Cues.h"
#include "scenes/Scenes.h"

namespace rb::test {

inline void ResetGameStatics() {
  GameManager::gameLevel = 0;
  GameManager::playerRank = 0;
  GameManager::difficulltyLevel = DifficulltyLevel::Medium;
  GameManager::newGame = false;
  GameManager::oneTimeWork = false;
  GameManager::fishBuyReward = {};
  GameManager::gameStorePage.clear();
  GameManager::publisherStorePage.clear();
  AdsManager::deviceCaliber = DeviceCaliber::highDevice;
  AdsManager::rewardType = RewardType::Continue;
  SettingsPanel::isSound = SettingsPanel::isMusic = SettingsPanel::isLeft = true;
  Cues::colourSafe = false;
  MainThreadQueue::Shared().Clear();
}

struct GameRun {
  FakeDevice device;
  MemoryStore store;
  HeadlessHost host;

  /// `boot`: load the boot scene at once (else the test loads what it wants).
  explicit GameRun(bool boot = true, uint64_t seed = 1) {
    ResetGameStatics();
    SetCurrentDevice(&device);
    AdsSdk::Shared().SetLoadDelaySeconds(1);
    AdsSdk::Shared().SetVideoSeconds(5);
    engine().SetStore(&store);
    engine().random().Seed(seed);
    InstallGame(engine());
    if (boot) engine().LoadSceneNow(0);
  }
  ~GameRun() {
    AdsSdk::Shared().focusHandler = {};
    SetCurrentDevice(nullptr);
  }

  Engine& engine() { return host.engine(); }
  void Run(double seconds) { host.Run(seconds); }
  template <class F>
  bool RunUntil(F condition, double maxSeconds) { return host.RunUntil(condition, maxSeconds); }
  std::string SceneName() { return engine().activeSceneName(); }
};

}  // namespace rb::test
