// The analytics stand-in: the dependency check completes on a worker thread, reports the
// configured status, survives a throwing continuation and is joined by Shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/services/Analytics.h"
#include "platform/services/LogCapture.h"

namespace rb {
namespace {

using namespace std::chrono_literals;

TEST(AnalyticsCheck, CompletesOnAWorkerThreadWithTheStatus) {
  for (auto expected : {DependencyStatus::Available, DependencyStatus::UnavailableUpdateRequired}) {
    Analytics analytics;
    analytics.SetSimulatedStatus(expected);
    // `got` and `ranOn` are plain locals written on the worker. Reading them below needs no lock
    // because Shutdown has joined that thread by then, so the asserts must stay after it.
    std::optional<DependencyStatus> got;
    std::thread::id ranOn;
    analytics.CheckDependencies([&](DependencyStatus s) {
      got = s;
      ranOn = std::this_thread::get_id();
    });
    analytics.Shutdown();
    ASSERT_TRUE(got.has_value()) << "Shutdown waits for the check";
    EXPECT_EQ(*got, expected);
    EXPECT_NE(ranOn, std::this_thread::get_id());
  }
  EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableUpdateRequired), "UnavailableUpdateRequired");
}

TEST(AnalyticsCheck, DestructorJoinsAChecksStillRunning) {
  std::atomic<bool> ran{false};
  {
    // The inner block ends while the 50 ms delay is still running and without a Shutdown call, so
    // the destructor has to do the waiting. `ran` sits outside the block because the worker writes
    // it while `analytics` is being destroyed.
    Analytics analytics;
    analytics.SetSimulatedDelay(50ms);
    analytics.CheckDependencies([&](DependencyStatus) { ran = true; });
  }
  EXPECT_TRUE(ran);
}

TEST(AnalyticsCheck, ContinuationStartingACheckIsJoinedToo) {
  std::atomic<int> runs{0};
  {
    Analytics analytics;
    analytics.SetSimulatedDelay(1ms);
    analytics.CheckDependencies([&](DependencyStatus) {
      ++runs;
      // This second check is started from the worker while the main thread is already leaving the
      // block, so the destructor must also join work added during its own wait. Joining just the
      // checks known at the start could leave `runs` at 1.
      analytics.CheckDependencies([&](DependencyStatus) { ++runs; });
    });
  }
  EXPECT_EQ(runs, 2);
}

TEST(AnalyticsCheck, ThrowingContinuationIsLoggedNotFatal) {
  testsupport::LogCapture log;
  Analytics analytics;
  analytics.SetSimulatedDelay(0ms);
  analytics.CheckDependencies([](DependencyStatus) { throw std::runtime_error("no app"); });
  analytics.Shutdown();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no app"));
}

TEST(AnalyticsDefault, SameInstanceFromAnyThreadAndObtainedIsRecorded) {
  Analytics analytics;
  EXPECT_FALSE(analytics.DefaultInstanceObtained());
  AnalyticsApp* fromWorker = nullptr;
  // The address is taken on the worker and compared on the main thread after the join, which shows
  // that both threads get one object.
  analytics.CheckDependencies([&](DependencyStatus) { fromWorker = &analytics.DefaultInstance(); });
  analytics.Shutdown();
  EXPECT_EQ(fromWorker, &analytics.DefaultInstance());
  EXPECT_TRUE(analytics.DefaultInstanceObtained());
  analytics.ResetForTest();
  EXPECT_FALSE(analytics.DefaultInstanceObtained());
}

}  // namespace
}  // namespace rb
