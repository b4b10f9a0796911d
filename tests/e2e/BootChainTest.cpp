// The boot chain as a player's device goes through it: boot scene, splash, the play scene, and
// what the boot leaves behind (the ads manager, key defaults, orientation, the ads SDK start).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "boot/InAppReviewManager.h"
#include "boot/OpenAdOrLoadScene.h"
#include "common/Keys.h"
#include "match/GameManager.h"
#include "e2e/MatchRun.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/LogCapture.h"
#include "support/GameRun.h"

namespace rb {
namespace {

using test::kFrame;

double GameNow(test::GameRun& run) { return TicksToSeconds(run.engine().clock().gameTicks); }

TEST(BootChain, ScenesInOrderAndThePlaySceneLoads2_6SecondsAfterTheSplashStarts) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    test::GameRun run(false);
    if (!online) run.device.SetReachability(NetworkReachability::NotReachable);
    run.engine().LoadSceneNow(0);
    std::vector<std::string> scenes{run.SceneName()};
    std::optional<double> splashStart, playLoaded;
    for (int i = 0; i < 600 && !playLoaded; ++i) {
      const double frameTime = GameNow(run) + kFrame;
      run.host.Step(kFrame);
      if (run.SceneName() != scenes.back()) scenes.push_back(run.SceneName());
      // The splash routine starts in the first frame after its scene loaded.
      if (run.SceneName() == "Splash" && !splashStart) splashStart = frameTime + kFrame;
      if (run.SceneName() == "GamePlay") playLoaded = frameTime;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Splash", "GamePlay"}));
    ASSERT_TRUE(splashStart && playLoaded);
    // Online or offline, the boot scene hands over in the ads manager's first frame.
    EXPECT_NEAR(*splashStart, 2 * kFrame, 1e-6);
    EXPECT_GE(*playLoaded - *splashStart, 2.6 - 1e-6);
    EXPECT_LE(*playLoaded - *splashStart, 2.6 + kFrame + 1e-6);
  }
}

TEST(BootChain, OneAdsManagerLivesThroughEveryLoadWithItsOverlays) {
  test::MenuRun run;
  ASSERT_EQ(run.SceneName(), "GamePlay");
  AdsManager* ads = AdsManager::instance.Get();
  ASSERT_NE(ads, nullptr);
  Ref<GameObject> loading = ads->gameplayLoading, adLoading = ads->loadingAd;
  EXPECT_TRUE(loading && adLoading);
  // The review controller of the splash scene outlives it as well.
  EXPECT_TRUE(InAppReviewManager::instance);

  // A second ads manager (say, a scene that carries one) removes itself; the first stays.
  GameObject* extra = run.engine().CreateObject("AdsManager2");
  extra->AddComponent<AdsManager>();
  run.host.Step(kFrame);
  EXPECT_EQ(AdsManager::instance.Get(), ads);
  EXPECT_EQ(run.engine().FindObjectsOfType<AdsManager>(true).size(), 1u);
  EXPECT_EQ(run.SceneName(), "GamePlay");  // and it does not run the boot again
  run.gm().Home();
  run.Run(0.5);
  ASSERT_EQ(run.SceneName(), "GamePlay");
  EXPECT_EQ(AdsManager::instance.Get(), ads);
  EXPECT_EQ(run.engine().FindObjectsOfType<AdsManager>(true).size(), 1u);
  EXPECT_TRUE(loading && adLoading);
}

// Keys as a first run and a later run find them and leave them after the play scene started.
TEST(BootChain, KeyDefaultsWrittenWhenAbsentAndKeptWhenPresent) {
  struct Case {
    const char* key;
    std::optional<int> before;
    int after;
  };
  const std::vector<Case> cases = {
      {Keys::isPortrait, std::nullopt, 0}, {Keys::isPortrait, 1, 1},
      {Keys::Fish, std::nullopt, 4},       {Keys::Fish, 7, 7},
      {"Fish4", std::nullopt, 1},          {"Fish4", 0, 1},  // fish 4 is always owned
      {Keys::PowerUp3x, 1, 0},             {Keys::PowerUp3x, 0, 0},  // a triple power-up ends with its run
      {Keys::EndlessLevel, 1, 1},          // an endless match survives a restart
      {Keys::UserSession, std::nullopt, 1}, {Keys::UserSession, 5, 6},
      {Keys::Sound, std::nullopt, 1},      {Keys::Sound, 0, 0},
      {Keys::Music, std::nullopt, 1},      {Keys::Music, 0, 0},
      {Keys::isLeft, std::nullopt, 1},     {Keys::isLeft, 0, 0},
      {Keys::coins, std::nullopt, 0},      {Keys::coins, -50, 0},  // a negative balance is repaired
      {Keys::Gems, std::nullopt, 0},       {Keys::Gems, -3, 0},
      {Keys::coins, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.before ? " stored " + std::to_string(*c.before) : " absent"));
    test::MenuRun run([&](test::GameRun& r) {
      if (c.before) r.store.SetInt(c.key, *c.before);
    });
    ASSERT_EQ(run.SceneName(), "GamePlay");
    EXPECT_TRUE(run.store.HasKey(c.key));
    EXPECT_EQ(run.store.GetInt(c.key), c.after);
  }
}

TEST(BootChain, FreshInstallMenu) {
  test::MenuRun run;
  GameManager& gm = run.gm();
  EXPECT_EQ(run.store.GetString(Keys::Name), "You");
  EXPECT_EQ(run.Label(gm.nameTextLandscape), "You");
  EXPECT_EQ(run.Label(gm.rankText), "10000");
  EXPECT_EQ(run.Label(gm.playtime), "90 sec");
  EXPECT_EQ(run.Label(gm.coinsTxt), "0");
  EXPECT_EQ(run.Label(gm.gemsText), "0");
  EXPECT_EQ(run.device.GetOrientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(test::Shown(gm.mainMenuPanel));
  EXPECT_FALSE(test::Shown(gm.hudPanel));
}

TEST(BootChain, StoredOrientationIsAppliedAtBoot) {
  struct Case {
    std::optional<int> isPortrait;
    ScreenOrientation expected;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, ScreenOrientation::LandscapeLeft},
                                         {0, ScreenOrientation::LandscapeLeft},
                                         {1, ScreenOrientation::Portrait},
                                         {2, ScreenOrientation::Portrait}}) {
    SCOPED_TRACE(c.isPortrait ? std::to_string(*c.isPortrait) : "absent");
    test::GameRun run(false);
    // A device left in the other orientation by an earlier run.
    run.device.SetOrientation(c.expected == ScreenOrientation::Portrait ? ScreenOrientation::LandscapeLeft
                                                                          : ScreenOrientation::Portrait);
    if (c.isPortrait) run.store.SetInt(Keys::isPortrait, *c.isPortrait);
    run.engine().LoadSceneNow(0);
    run.host.Step(kFrame);  // the ads manager's start
    EXPECT_EQ(run.device.GetOrientation(), c.expected);
  }
}

// Whether the ads SDK is started: online with enough free memory, or with the figure unknown.
TEST(BootChain, AdsSdkStartsOnlyOnlineWithEnoughFreeMemory) {
  struct Case {
    const char* name;
    NetworkReachability network;
    int64_t freeBytes;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork, int64_t{1024} << 20, true},
      {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork, int64_t{1024} << 20, true},
      {"offline", NetworkReachability::NotReachable, int64_t{1024} << 20, false},
      {"30 MB free", NetworkReachability::ReachableViaLocalAreaNetwork, int64_t{30} << 20, false},
      {"50 MB free", NetworkReachability::ReachableViaLocalAreaNetwork, int64_t{50} << 20, true},
      {"figure unknown", NetworkReachability::ReachableViaLocalAreaNetwork, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::LogCapture log;
    AdsSdk::Shared().SetRaiseAdEventsOnMainThread(false);
    test::GameRun run(false);
    run.device.SetReachability(c.network);
    run.device.SetAvailableMemoryBytes(c.freeBytes);
    run.engine().LoadSceneNow(0);
    run.host.Step(kFrame);
    EXPECT_EQ(run.SceneName(), "Splash");  // no wait for the SDK either way
    run.Run(0.5);
    // Online the main-thread option is set before the SDK starts, whatever the memory says.
    EXPECT_EQ(AdsSdk::Shared().RaiseAdEventsOnMainThread(), c.network != NetworkReachability::NotReachable);
    EXPECT_EQ(log.Contains(LogLevel::Normal, "Ads initialized"), c.starts);
    EXPECT_EQ(log.Contains(LogLevel::Normal, "Adapter: DesktopRewardedAdapter "), c.starts);
  }
}

}  // namespace
}  // namespace rb
