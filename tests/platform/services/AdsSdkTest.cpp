// The desktop ads stand-in: event delivery per the main-thread option, loading online and
// offline, and the simulated video's reward, early close and focus reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/FakeDevice.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/LogCapture.h"
#include "platform/services/MainThreadQueue.h"

namespace rb {
namespace {

constexpr const char* kUnit = "test-rewarded-unit";

// Each test gets its own SDK and moves its clock by hand: nothing waits on real time, the seconds
// passed to Update are the elapsed time. A load needs 1.0 of them and a video 5.0. Ad events land
// as strings in one list, so a test can compare their order as well as their presence, while focus
// changes go to a separate list.
class AdsSdkTest : public ::testing::Test {
 protected:
  AdsSdkTest() {
    sdk.SetLoadDelaySeconds(1.0);
    sdk.SetVideoSeconds(5.0);
    sdk.focusHandler = [this](bool focused) { focus.push_back(focused); };
  }

  /// Loads one ad with the option off and returns it (fails the test when none comes).
  std::shared_ptr<RewardedAd> LoadAd() {
    std::shared_ptr<RewardedAd> ad;
    // The lambda holds a reference to the local variable, which is sound because the Update below
    // completes the load before this function returns. With the main-thread option on, the result
    // would wait in the queue and the ad would come back null, so tests that need the option
    // switch it on after this call.
    sdk.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = std::move(a); });
    sdk.Update(1.0);
    // ASSERT_NE can't be used in a function that returns a value, so this failure doesn't stop the
    // test. Callers assert on the result again before dereferencing it.
    EXPECT_NE(ad, nullptr);
    if (ad) {
      ad->onOpened = [this] { events.push_back("opened"); };
      ad->onClosed = [this] { events.push_back("closed"); };
      ad->onFailedToShow = [this](const AdError& e) { events.push_back("failed " + std::to_string(int(e.code))); };
    }
    return ad;
  }
  std::function<void(const AdReward&)> RewardRecorder() {
    return [this](const AdReward& r) { events.push_back("reward " + r.type); };
  }

  testsupport::LogCapture log;
  FakeDevice device;
  MainThreadQueue queue;
  // Declared after the device and queue it points to, so it is built after them and destroyed
  // before them.
  AdsSdk sdk{&device, &queue};
  std::vector<std::string> events;
  std::vector<bool> focus;
};

TEST_F(AdsSdkTest, MainThreadOptionDefersEventsRaisedOnAnotherThreadToDrain) {
  // Both passes share one SDK and queue. The first pass drains what it queued, which lets the
  // second expect zero pending events.
  for (bool onMainThread : {true, false}) {
    SCOPED_TRACE(onMainThread ? "option on" : "option off");
    sdk.SetRaiseAdEventsOnMainThread(onMainThread);
    std::optional<std::thread::id> ranOn;
    sdk.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) { ranOn = std::this_thread::get_id(); });

    std::thread::id worker;
    // The load falls due inside this Update, so the worker is the thread that raises the event.
    // Joining before the checks makes it safe to read both thread ids without a lock.
    std::thread([&] {
      worker = std::this_thread::get_id();
      sdk.Update(1.0);
    }).join();

    if (onMainThread) {
      EXPECT_FALSE(ranOn.has_value()) << "must wait for the main thread's drain";
      EXPECT_EQ(queue.Drain(), 1u);
      ASSERT_TRUE(ranOn.has_value());
      EXPECT_EQ(*ranOn, std::this_thread::get_id());
    } else {
      ASSERT_TRUE(ranOn.has_value());
      EXPECT_EQ(*ranOn, worker);
      EXPECT_EQ(queue.Pending(), 0u);
    }
  }
}

TEST_F(AdsSdkTest, LoadCompletesOnlyAfterTheDelayOnline) {
  int calls = 0;
  std::shared_ptr<RewardedAd> ad;
  std::optional<AdError> error;
  sdk.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
    ++calls;
    ad = a;
    error = e;
  });
  // 0.6 of the 1.0 second delay has passed here, so nothing may arrive yet; the further 0.4
  // reaches it exactly.
  sdk.Update(0.6);
  EXPECT_EQ(calls, 0);
  sdk.Update(0.4);
  ASSERT_EQ(calls, 1);
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(error.has_value());
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_NE(ad->ResponseInfo().find(kUnit), std::string::npos);
  EXPECT_NE(ad->ResponseInfo().find("DesktopRewardedAdapter"), std::string::npos);
  sdk.Update(10.0);
  EXPECT_EQ(calls, 1) << "a load completes once";
}

TEST_F(AdsSdkTest, LoadFailsWithAnErrorWhenOfflineOrWithoutAUnit) {
  struct Case {
    const char* name;
    NetworkReachability net;
    std::string unit;
    AdErrorCode code;
  };
  // Each case has a single cause of failure: the offline one has a valid unit, and the one with no
  // unit is online. The expected code therefore shows which check refused the load.
  const std::vector<Case> cases = {
      {"offline", NetworkReachability::NotReachable, kUnit, AdErrorCode::NetworkError},
      {"empty unit id", NetworkReachability::ReachableViaLocalAreaNetwork, "", AdErrorCode::InvalidRequest},
  };
  for (const auto& c : cases) {
    device.SetReachability(c.net);
    std::shared_ptr<RewardedAd> ad;
    std::optional<AdError> error;
    sdk.LoadRewarded(c.unit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
      ad = a;
      error = e;
    });
    sdk.Update(1.0);
    EXPECT_EQ(ad, nullptr) << c.name;
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->code, c.code) << c.name;
    EXPECT_FALSE(error->message.empty()) << c.name;
    EXPECT_NE(error->ToString().find(error->message), std::string::npos) << c.name;
  }
}

TEST_F(AdsSdkTest, VideoWatchedToTheEndEarnsTheRewardThenCloses) {
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  ad->Show(RewardRecorder());
  EXPECT_EQ(focus, std::vector<bool>{false});
  EXPECT_TRUE(sdk.IsShowing());
  EXPECT_FALSE(ad->CanShowAd()) << "a rewarded ad shows once";

  sdk.Update(2.5);
  // Halfway through: 2.5 of 5.0 seconds gives progress 0.5 with 2.5 left. No reward may have been
  // given at this point.
  EXPECT_DOUBLE_EQ(sdk.ShowProgress(), 0.5);
  EXPECT_DOUBLE_EQ(sdk.SecondsLeft(), 2.5);
  EXPECT_EQ(events, std::vector<std::string>{"opened"});

  sdk.Update(2.5);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward Reward", "closed"}));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(sdk.IsShowing());
  EXPECT_DOUBLE_EQ(sdk.ShowProgress(), 0.0);
}

TEST_F(AdsSdkTest, ClosedEarlyGivesNoReward) {
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  ad->Show(RewardRecorder());
  // Stops 0.1 seconds short of the end. The 10 seconds added after the close would finish the
  // video if it were still running, and so expose a late reward or a second close.
  sdk.Update(4.9);
  EXPECT_TRUE(sdk.CloseEarly());
  sdk.Update(10.0);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(sdk.CloseEarly()) << "nothing is left to close";
}

TEST_F(AdsSdkTest, ZeroSecondVideoEndsAtTheNextUpdate) {
  // Replaces the 5 seconds set by the fixture. Elapsed time already equals the length when the
  // show starts, yet the end is only handled in Update, where a delta of 0 is enough.
  sdk.SetVideoSeconds(0);
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  ad->Show(RewardRecorder());
  EXPECT_EQ(events, std::vector<std::string>{"opened"}) << "not before the engine's next frame";
  sdk.Update(0.0);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward Reward", "closed"}));
}

TEST_F(AdsSdkTest, SecondShowAndShowOverAnotherAdFailToShow) {
  auto first = LoadAd();
  auto second = LoadAd();
  ASSERT_TRUE(first && second);
  first->Show(RewardRecorder());
  second->Show(RewardRecorder());
  EXPECT_EQ(events.back(), "failed " + std::to_string(int(AdErrorCode::AnotherAdShowing)));
  EXPECT_TRUE(second->CanShowAd()) << "a refused show does not use the ad up";
  // Plays the first ad to its end, so the next refusal comes from that ad being used up and not
  // from another ad being on screen.
  sdk.Update(5.0);
  first->Show(RewardRecorder());
  EXPECT_EQ(events.back(), "failed " + std::to_string(int(AdErrorCode::AdAlreadyUsed)));
  // Three shows were requested with a reward callback, but only the one that played may pay out.
  EXPECT_EQ(std::count(events.begin(), events.end(), "reward Reward"), 1);
}

TEST_F(AdsSdkTest, EventsGoThroughTheQueueInOrderWhenTheOptionIsOn) {
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  // Switched on only after the load, because LoadAd doesn't drain the queue. From here the open,
  // reward and close events all wait, and a single Drain delivers them in the order they were
  // raised.
  sdk.SetRaiseAdEventsOnMainThread(true);
  ad->Show(RewardRecorder());
  sdk.Update(5.0);
  EXPECT_TRUE(events.empty());
  queue.Drain();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward Reward", "closed"}));
}

TEST_F(AdsSdkTest, ClosedHandlerMayStartTheNextLoadAtOnce) {
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  std::shared_ptr<RewardedAd> next;
  // Takes the place of the recording handler from LoadAd, so this test sees no "closed" entry.
  ad->onClosed = [&] {
    sdk.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { next = a; });
  };
  ad->Show(RewardRecorder());
  sdk.Update(5.0);  // the handler runs inside Update with the option off: must not deadlock
  // The load started by the handler has a delay of its own, so it takes another full second to
  // complete.
  sdk.Update(1.0);
  EXPECT_NE(next, nullptr);
}

TEST_F(AdsSdkTest, ThrowingHandlerIsLoggedAndTheSdkCarriesOn) {
  auto ad = LoadAd();
  ASSERT_NE(ad, nullptr);
  // With the option off this exception is thrown inside Update. It must be caught there: if it
  // escaped, the test would fail and the close event after it would be lost.
  ad->Show([](const AdReward&) { throw std::runtime_error("reward effect broke"); });
  sdk.Update(5.0);
  EXPECT_EQ(events.back(), "closed") << "the closed event still arrives";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "reward effect broke"));
}

TEST_F(AdsSdkTest, AdOutlivingItsSdkCannotShowAndSaysSo) {
  std::shared_ptr<RewardedAd> ad;
  {
    // The inner scope destroys this SDK while the outer pointer keeps the ad alive. The fixture's
    // delays apply only to its own SDK, so the one-second Update has to cover this one's default
    // load delay.
    AdsSdk shortLived(&device, &queue);
    shortLived.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    shortLived.Update(1.0);
  }
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->CanShowAd());
  // Stays empty if the handler is never called, so a silent refusal fails the comparison too.
  std::optional<AdErrorCode> failed;
  ad->onFailedToShow = [&](const AdError& e) { failed = e.code; };
  ad->Show(RewardRecorder());
  EXPECT_EQ(failed, AdErrorCode::SdkGone);
}

TEST_F(AdsSdkTest, InitializeReportsTheDesktopAdapterByNetworkState) {
  sdk.SetInitializeDelaySeconds(0.1);
  for (auto net : {NetworkReachability::ReachableViaLocalAreaNetwork, NetworkReachability::NotReachable}) {
    // A new SDK for each network state, since an SDK repeats its first result on later calls and
    // would hide the second state.
    AdsSdk fresh(&device, &queue);
    fresh.SetRaiseAdEventsOnMainThread(true);
    device.SetReachability(net);
    std::optional<InitializationStatus> status;
    fresh.Initialize([&](const InitializationStatus* s) {
      // ASSERT_NE returns from the lambda only. The status then stays empty, and the has_value
      // assertion further down ends the test.
      ASSERT_NE(s, nullptr) << "the stand-in always reports a status";
      status = *s;
    });
    fresh.Update(0.05);
    // Drained before the check, so an empty status means the result has not been raised yet,
    // rather than that it is sitting in the queue.
    queue.Drain();
    EXPECT_FALSE(status.has_value());
    fresh.Update(0.05);
    queue.Drain();
    ASSERT_TRUE(status.has_value());
    // Asserted first because at() throws when the key is absent.
    ASSERT_EQ(status->adapters.count("DesktopRewardedAdapter"), 1u);
    const AdapterStatus& adapter = status->adapters.at("DesktopRewardedAdapter");
    EXPECT_EQ(adapter.state, net == NetworkReachability::NotReachable ? AdapterState::NotReady : AdapterState::Ready);
    EXPECT_FALSE(adapter.description.empty());

    // A later Initialize reports the first result again.
    std::optional<InitializationStatus> again;
    fresh.Initialize([&](const InitializationStatus* s) { again = *s; });
    fresh.Update(0);
    queue.Drain();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->adapters.at("DesktopRewardedAdapter").state, adapter.state);
  }
}

// Runs without the fixture, so the video keeps its default length, which the last check expects to
// be 5.0 seconds. A load delay of 0 lets Update(0) deliver the ad without passing any time.
TEST(AdsSdkTime, BadDeltasDoNotAdvanceTheVideo) {
  FakeDevice device;
  MainThreadQueue queue;
  AdsSdk sdk(&device, &queue);
  sdk.SetLoadDelaySeconds(0);
  std::shared_ptr<RewardedAd> ad;
  sdk.LoadRewarded(kUnit, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  sdk.Update(0);
  ASSERT_NE(ad, nullptr);
  ad->Show({});
  // A negative delta would lengthen the video, and a NaN added to the elapsed time would make
  // every later comparison with the length false, so it would never end. INFINITY is a float; the
  // cast keeps all the list's elements double, as type deduction requires.
  for (double bad : {-1.0, double(std::nan("")), -double(INFINITY)}) sdk.Update(bad);
  EXPECT_TRUE(sdk.IsShowing());
  EXPECT_DOUBLE_EQ(sdk.SecondsLeft(), 5.0);
}

}  // namespace
}  // namespace rb
