// Analytics start-up: the dependency check when the behaviour starts, the default instance only
// when everything is available, and the logged failures.
#include <gtest/gtest.h>

#include <string>

#include "boot/DrovantiAnalyticsManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/LogCapture.h"
#include "support/GameRun.h"

namespace rb {
namespace {

// The log is the first member, so it is in place before the game run is built and outlives it.
class AnalyticsStartupTest : public ::testing::Test {
 protected:
  // Hands the manager this fixture's service right after adding it. That is soon enough because
  // the check waits for the first frame, so each test steps the host after placing.
  DrovantiAnalyticsManager* Place(const char* name = "Analytics") {
    auto* m = run.engine().CreateObject(name)->AddComponent<DrovantiAnalyticsManager>();
    m->service = &analytics;
    return m;
  }

  testsupport::LogCapture log;
  test::GameRun run{false};
  Analytics analytics;
};

TEST_F(AnalyticsStartupTest, TheDefaultInstanceOnlyWhenEveryDependencyIsAvailable) {
  struct Case {
    DependencyStatus status;
    const char* error;  // the error line, or none
  };
  const Case cases[] = {
      {DependencyStatus::Available, nullptr},
      {DependencyStatus::UnavailableUpdateRequired,
       "Could not resolve all Drovanti dependencies: UnavailableUpdateRequired"},
      {DependencyStatus::UnavailableMissing, "Could not resolve all Drovanti dependencies: UnavailableMissing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DependencyStatusName(c.status)));
    analytics.ResetForTest();
    analytics.SetSimulatedStatus(c.status);
    // Lines from earlier cases stay in the log, so the test compares the growth of the count: 0
    // for Available, 1 for the other two.
    const int errorsBefore = log.Count(LogLevel::Error);
    Place();
    EXPECT_FALSE(analytics.DefaultInstanceObtained()) << "the check starts with the behaviour";
    run.host.Step();
    // Has to come before the results are read, which would otherwise race with the check.
    analytics.Shutdown();  // the check completes on its own thread
    EXPECT_EQ(analytics.DefaultInstanceObtained(), c.error == nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error) - errorsBefore, c.error ? 1 : 0);
    if (c.error) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    }
  }
}

TEST_F(AnalyticsStartupTest, ACheckThatCannotStartIsLoggedAndTheGameRunsOn) {
  analytics.SetSimulatedStartFailure("no worker for the check");
  Place();
  run.host.Step();
  // A second frame shows that the failed start does not stop the game loop.
  run.host.Step();
  analytics.Shutdown();
  EXPECT_FALSE(analytics.DefaultInstanceObtained());
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "no worker for the check"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsStartupTest, ASecondOneRemovesTheRegisteredOneAndStillRunsItsCheck) {
  DrovantiAnalyticsManager* first = Place();
  EXPECT_EQ(DrovantiAnalyticsManager::instance.Get(), first);
  run.host.Step();
  analytics.Shutdown();
  // Clears the default instance the first check obtained, so the last expectation can only be met
  // by the second manager's own check.
  analytics.ResetForTest();

  Place("Analytics2");
  run.host.Step();
  analytics.Shutdown();
  // The registration named the first, which is gone: it reads none now.
  EXPECT_EQ(DrovantiAnalyticsManager::instance.Get(), nullptr);
  // The one left is the second, which does not take over the registration although it survives.
  EXPECT_EQ(run.engine().FindObjectsOfType<DrovantiAnalyticsManager>(true).size(), 1u);
  EXPECT_TRUE(analytics.DefaultInstanceObtained());
}

}  // namespace
}  // namespace rb
