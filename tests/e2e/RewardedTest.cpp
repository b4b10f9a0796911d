// Rewarded videos in the real game: the show timing by the state of the rewarded slot, the
// slot's loads and events, the reward dispatch and the game clock around a video.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "common/Keys.h"
#include "e2e/MatchRun.h"
#include "match/TimerIO.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/LogCapture.h"
#include "platform/ui/Button.h"
#include "support/FakeAds.h"

namespace rb {
namespace {

using test::FakeAds;
using test::kFrame;
using test::MenuRun;
using test::Offline;
using test::Shown;
using testsupport::LogCapture;

AdsManager& Ads() { return *AdsManager::instance.Get(); }
bool Held() { return Ads().rewardedVideo != nullptr; }
bool Showing() { return AdsSdk::Shared().IsShowing(); }

/// A reward button: availability check, the reward, the show request.
void Press(RewardType type) {
  Ads().IsRewardedAvailable();
  AdsManager::rewardType = type;
  Ads().ShowRewardedVideo();
}

/// A menu run whose first rewarded ad has loaded; FishBuy rewards are counted in `paid`.
struct AdRun : MenuRun {
  int paid = 0;
  AdRun() {
    AdsSdk::Shared().SetVideoSeconds(1);
    RunUntil([] { return Held(); }, 3);
    GameManager::fishBuyReward = [this] { ++paid; };
  }
  /// Drops the held ad and leaves the slot empty after a failed load.
  void FailALoad() {
    Ads().rewardedVideo.reset();
    device.SetReachability(NetworkReachability::NotReachable);
    Ads().RequestRewarded();
    RunUntil([] { return !Ads().isRewardLoading; }, 3);
    device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  }
};

TEST(RewardedShow, TheVideoStartsAfterADelayChosenByTheSlotAtThePress) {
  struct Case {
    const char* name;
    std::function<void(AdRun&)> prepare;
    float timeScale;
    double showAt;  // real seconds after the press
  };
  const std::vector<Case> cases = {
      {"held", [](AdRun&) {}, 1, 1.5},
      {"held, game clock stopped", [](AdRun&) {}, 0, 1.5},
      {"loading",
       [](AdRun&) {
         Ads().rewardedVideo.reset();
         Ads().RequestRewarded();
       },
       1, 3.5},
      // The availability check starts a load, so the show takes the loading branch.
      {"empty after a failed load", [](AdRun& r) { r.FailALoad(); }, 1, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdRun run;
    ASSERT_TRUE(Held());
    c.prepare(run);
    Time::SetTimeScale(c.timeScale);
    const double t0 = run.RealNow();
    Press(RewardType::FishBuy);
    run.RunToReal(t0, 0.5 - kFrame);
    EXPECT_FALSE(Shown(Ads().loadingAd));
    run.RunToReal(t0, 0.5 + kFrame);
    EXPECT_TRUE(Shown(Ads().loadingAd));
    run.RunToReal(t0, c.showAt - kFrame);
    EXPECT_FALSE(Showing());
    run.RunToReal(t0, c.showAt + 2 * kFrame);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Time::timeScale(), 0.0f);  // the video took the focus
    ASSERT_TRUE(run.RunUntil([] { return !Showing(); }, 2));
    run.host.Step(kFrame);
    EXPECT_EQ(run.paid, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(Ads().loadingAd));
  }
}

// One show attempt per press: a load still in flight at the show step shows nothing, and the
// ad that loads later is not shown by itself.
TEST(RewardedShow, ALoadNotDoneByTheShowStepShowsNothingAndPaysNothing) {
  AdRun run;
  run.FailALoad();
  AdsSdk::Shared().SetLoadDelaySeconds(5);
  Press(RewardType::FishBuy);
  ASSERT_TRUE(Ads().isRewardLoading);
  run.Run(4);
  EXPECT_FALSE(Showing());
  ASSERT_TRUE(run.RunUntil([] { return Held(); }, 3));
  run.Run(3);
  EXPECT_FALSE(Showing());
  EXPECT_EQ(run.paid, 0);
}

TEST(RewardedSlot, ClosingAVideoStartsTheNextLoadAndOnlyAWatchedVideoPays) {
  LogCapture log;
  AdRun run;
  Ads().debug = true;
  Press(RewardType::FishBuy);
  ASSERT_TRUE(run.RunUntil([] { return Showing(); }, 3));
  EXPECT_TRUE(AdsSdk::Shared().CloseEarly());
  run.host.Step(kFrame);
  EXPECT_EQ(run.paid, 0);
  EXPECT_FALSE(Held());
  EXPECT_TRUE(Ads().isRewardLoading);
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Rewarded Closed"));
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "RequestRewarded"));
  // The next press finds the new ad held and it plays to the end.
  ASSERT_TRUE(run.RunUntil([] { return Held(); }, 2));
  Press(RewardType::FishBuy);
  ASSERT_TRUE(run.RunUntil([&] { return run.paid == 1; }, 4));
  run.host.Step(kFrame);
  EXPECT_TRUE(Ads().isRewardLoading);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(RewardedSlot, AFailedLoadIsLoggedAndLeavesTheSlotEmpty) {
  LogCapture log;
  AdRun run;
  run.FailALoad();
  EXPECT_FALSE(Held());
  EXPECT_FALSE(Ads().isRewardLoading);
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Rewarded ad failed to load with error: Code: 2"));
  run.Run(5);  // no retry by itself
  EXPECT_FALSE(Held());
  EXPECT_FALSE(Ads().isRewardLoading);
}

// A held ad that can no longer show takes the long branch; its show fails, which empties the
// slot, pays nothing and starts no load.
TEST(RewardedSlot, AnUnshowableHeldAdFailsToShowAndEmptiesTheSlot) {
  LogCapture log;
  AdRun run;
  std::shared_ptr<RewardedAd> used = Ads().rewardedVideo;
  Press(RewardType::FishBuy);
  ASSERT_TRUE(run.RunUntil([&] { return run.paid == 1; }, 4));
  ASSERT_TRUE(run.RunUntil([] { return Held() && !Ads().isRewardLoading; }, 3));
  Ads().rewardedVideo = used;  // shown once already
  const double t0 = run.RealNow();
  Press(RewardType::FishBuy);
  EXPECT_FALSE(Ads().isRewardLoading);
  run.RunToReal(t0, 4.5 - kFrame);
  EXPECT_TRUE(Held());
  run.RunToReal(t0, 4.5 + 3 * kFrame);
  EXPECT_FALSE(Held());
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(Ads().isRewardLoading);
  EXPECT_EQ(run.paid, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "Rewarded Failed To load  The ad has already been shown."));
}

// Rewards that reach no effect grant nothing and harm nothing; a throwing effect is logged and
// the ad flow goes on.
TEST(RewardedDispatch, RewardsWithoutAnEffectOrWithAFailingOneGrantNothingFurther) {
  struct Case {
    const char* name;
    std::function<void(AdRun&)> prepare;
    RewardType type;
    std::function<void(AdRun&)> check;
  };
  const std::vector<Case> cases = {
      {"coins without a GameManager", [](AdRun& r) { r.engine().DestroyImmediate(&r.gm()); },
       RewardType::TWoThousandFiveHundrerCoins, [](AdRun& r) { EXPECT_EQ(r.store.GetInt(Keys::coins), 0); }},
      {"a value outside the list", [](AdRun&) {}, static_cast<RewardType>(42),
       [](AdRun& r) { EXPECT_EQ(r.store.GetInt(Keys::coins), 0); }},
      {"a throwing effect",
       [](AdRun&) { GameManager::fishBuyReward = [] { throw std::runtime_error("shop gone"); }; },
       RewardType::FishBuy, [](AdRun&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    AdRun run;
    c.prepare(run);
    Press(c.type);
    ASSERT_TRUE(run.RunUntil([] { return Showing(); }, 3));
    ASSERT_TRUE(run.RunUntil([] { return !Showing(); }, 3));
    run.host.Step(kFrame);
    c.check(run);
    EXPECT_EQ(AdsManager::rewardType, c.type);  // not reset by the dispatch
    EXPECT_TRUE(Ads().isRewardLoading);         // the close started the next load
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST(RewardedDispatch, EachTimeRewardAddsTenStoredSeconds) {
  AdRun run;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(run.RunUntil([] { return Held(); }, 3));
    Press(RewardType::IOTime);
    ASSERT_TRUE(run.RunUntil([&] { return run.store.GetInt(Keys::IOTime) == 10 * (i + 1); }, 4));
  }
  run.Run(2);
  EXPECT_EQ(run.store.GetInt(Keys::IOTime), 20);
  EXPECT_EQ(MenuRun::Label(run.gm().playtime), "110 sec");
}

TEST(RewardedFocus, LosingFocusStopsTheGameClockAndRegainingItRestartsIt) {
  for (float before : {1.0f, 0.0f}) {
    SCOPED_TRACE(before);
    AdRun run;
    Time::SetTimeScale(before);
    Ads().loadingAd->SetActive(true);
    run.engine().SetFocus(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(Ads().loadingAd));
    run.engine().SetFocus(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(Ads().loadingAd));
  }
}

// ---------------------------------------------------------------- videos that cannot be shown

/// A run whose ads SDK is the test's fake; it is in place before the boot reaches the SDK.
struct FakeAdRun {
  FakeAds ads;
  MenuRun run;
};

bool NoticeShown() {
  GameObject* n = Ads().videoFailedNotice.Get();
  return n && n->activeInHierarchy();
}

/// After a press that cannot end in a video: the overlay goes by the show time at the latest,
/// the player is told, nothing is granted, and the notice goes by itself.
void ExpectToldAndUncovered(MenuRun& run, double pressedAt, const std::function<bool()>& granted) {
  ASSERT_TRUE(run.RunUntil([] { return NoticeShown(); }, 4.5 + 2 * kFrame - (run.RealNow() - pressedAt)))
      << "no notice by the show time";
  EXPECT_FALSE(Shown(Ads().loadingAd));
  EXPECT_FALSE(granted());
  run.Run(3);
  EXPECT_FALSE(Shown(Ads().loadingAd));
  EXPECT_FALSE(Ads().videoFailedNotice->activeSelf()) << "the notice hides itself";
  EXPECT_FALSE(granted());
}

// Every way a menu video can fail, offline included: the "Getting your video ready" overlay
// never stays up, and it is gone before the play scene is loaded again.
TEST(RewardedFailure, AVideoThatCannotBeShownHidesTheOverlayAndSaysSo) {
  struct Case {
    const char* name;
    bool fake;
    std::function<void(FakeAds&)> prepare;  // at the menu, before the press
    double toldBy;                          // real seconds after the press, at the latest
  };
  auto emptySlot = [](FakeAds::Load load) {
    return [load](FakeAds& ads) {
      Ads().rewardedVideo.reset();
      ads.load = load;
    };
  };
  const std::vector<Case> cases = {
      {"offline", false, nullptr, 1.0 + 3 * kFrame},  // the load fails after its 1 s
      {"the load fails", true, emptySlot(FakeAds::Load::Error), 3 * kFrame},
      {"the load brings nothing", true, emptySlot(FakeAds::Load::Nothing), 3 * kFrame},
      {"the load throws", true, emptySlot(FakeAds::Load::Throw), kFrame},
      {"the show fails", true, [](FakeAds& ads) { ads.show = FakeAds::ShowResult::Fails; }, 1.5 + 3 * kFrame},
      {"the show throws", true, [](FakeAds& ads) { ads.show = FakeAds::ShowResult::Throws; }, 1.5 + 3 * kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    std::optional<FakeAds> ads;  // else the desktop SDK, really offline
    if (c.fake) ads.emplace();
    MenuRun run(c.fake ? std::function<void(test::GameRun&)>([](test::GameRun&) {}) : Offline);
    ASSERT_EQ(Held(), c.fake) << "the splash's preload";
    if (c.prepare) c.prepare(*ads);
    const double t0 = run.RealNow();
    run.gm().IncreaseIOTimeBtn();
    double toldAt = -1;
    bool overlayAfterTold = false;
    while (run.RealNow() < t0 + 6) {
      run.host.Step(kFrame);
      if (toldAt < 0 && NoticeShown()) toldAt = run.RealNow() - t0;
      if (toldAt >= 0 && Shown(Ads().loadingAd)) overlayAfterTold = true;
    }
    EXPECT_GE(toldAt, 0) << "never told";
    EXPECT_LE(toldAt, c.toldBy + 1e-6);
    EXPECT_FALSE(overlayAfterTold);
    EXPECT_EQ(run.store.GetInt(Keys::IOTime), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    run.gm().Home();
    ASSERT_TRUE(run.RunUntil([&] { return run.gm().isActiveAndEnabled(); }, 2));
    run.Run(1);
    EXPECT_FALSE(Shown(Ads().loadingAd));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

// An ad held at the press but gone by the show step (dropped by the SDK's events meanwhile).
TEST(RewardedFailure, NoAdHeldAtTheShowStepHidesTheOverlayAndSaysSo) {
  FakeAdRun fake;
  MenuRun& run = fake.run;
  ASSERT_TRUE(Held());
  const double t0 = run.RealNow();
  run.gm().EndlessPlayBtn();
  run.RunToReal(t0, 1);
  ASSERT_TRUE(Shown(Ads().loadingAd));
  Ads().rewardedVideo.reset();
  ExpectToldAndUncovered(run, t0, [&] { return run.store.GetInt(Keys::EndlessLevel) == 1; });
  EXPECT_TRUE(Shown(run.gm().mainMenuPanel));
  EXPECT_EQ(fake.ads.shows, 0);
}

// Offline at the end panel: the double-reward video cannot come; the panel stays usable and
// the reward can be asked for again.
TEST(RewardedFailure, TheDoubleRewardOfflineSaysSoAndLeavesThePanelUsable) {
  MenuRun run(Offline);
  test::StartMatch(run);
  GameManager& gm = run.gm();
  gm.IOTimer->timerValue = 0;
  ASSERT_TRUE(run.RunUntil([&] { return Shown(gm.levelCompletePanel); }, 2));
  const int coins = run.store.GetInt(Keys::coins);
  const double t0 = run.RealNow();
  gm.DoubleRewardBtn();
  ExpectToldAndUncovered(run, t0, [&] { return run.store.GetInt(Keys::coins) != coins; });
  EXPECT_TRUE(Shown(gm.levelCompletePanel));
  EXPECT_TRUE(gm.doubleRewardBtn->GetComponent<Button>()->IsInteractable());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the arena stays frozen behind the panel";
}

// The SDK's initialisation result reaches the log: each adapter's state, or an error when the
// SDK completes without any status.
TEST(AdsStartup, InitialisationLogsTheAdaptersOrAnErrorWithoutAStatus) {
  for (bool withStatus : {true, false}) {
    SCOPED_TRACE(withStatus ? "status" : "no status");
    LogCapture log;
    FakeAds ads;
    ads.initWithStatus = withStatus;
    MenuRun run;
    EXPECT_TRUE(ads.RaiseAdEventsOnMainThread());
    EXPECT_EQ(log.Contains(LogLevel::Normal, "Adapter: FakeAdapter is initialized."), withStatus);
    EXPECT_EQ(log.Contains(LogLevel::Normal, "Ads initialized"), withStatus);
    EXPECT_EQ(log.Count(LogLevel::Error), withStatus ? 0 : 1);
    EXPECT_EQ(log.Contains(LogLevel::Error, "Ads SDK initialisation failed"), !withStatus);
  }
}

}  // namespace
}  // namespace rb
