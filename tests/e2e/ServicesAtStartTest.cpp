// The services a start of the app switches on, in a whole boot: the come-back notifications,
// the review prompt controller and the analytics start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "boot/DrovantiAnalyticsManager.h"
#include "boot/InAppReviewManager.h"
#include "common/Keys.h"
#include "platform/services/Analytics.h"
#include "platform/services/LogCapture.h"
#include "platform/services/Notifications.h"
#include "support/GameRun.h"

namespace rb {
namespace {

using namespace std::chrono_literals;

// The shared notification service reads the system clock; counted in UTC the offsets are plain
// durations whatever the machine's zone and its daylight-saving dates.
class ServicesAtStart : public ::testing::Test {
 protected:
  ServicesAtStart() {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    if (tz) savedTz = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Notifications::Shared().CancelAllNotifications();
    Analytics::Shared().ResetForTest();
  }
  ~ServicesAtStart() override {
    Analytics::Shared().ResetForTest();
    Notifications::Shared().CancelAllNotifications();
    if (hadTz) ::setenv("TZ", savedTz.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  double SplashSeconds(test::GameRun& run) { return TicksToSeconds(run.engine().clock().gameTicks) - splashStart; }
  // Boots until the play scene, noting when the scheduler and the review controller come up.
  void Boot(test::GameRun& run) {
    run.engine().LoadSceneNow(0);
    for (int i = 0; i < 600 && run.SceneName() != "GamePlay"; ++i) {
      run.host.Step(1.0 / 60);
      if (run.SceneName() == "Splash" && splashStart < 0) splashStart = TicksToSeconds(run.engine().clock().gameTicks);
      if (!reviewAt && InAppReviewManager::instance) reviewAt = SplashSeconds(run);
      if (!notificationsAt && !Notifications::Shared().ScheduledNotifications().empty())
        notificationsAt = SplashSeconds(run);
    }
  }

  testsupport::LogCapture log;
  bool hadTz = false;
  std::string savedTz;
  double splashStart = -1;
  std::optional<double> reviewAt, notificationsAt;
};

TEST_F(ServicesAtStart, ABootSchedulesTheFiveRemindersAndBringsUpReviewAndAnalytics) {
  test::GameRun run(false);
  const auto before = NotificationClock::now();
  Boot(run);
  const auto after = NotificationClock::now();
  ASSERT_EQ(run.SceneName(), "GamePlay");

  // The scheduler runs when the splash shows it (1.1 s in), the review controller 0.5 s later.
  ASSERT_TRUE(notificationsAt && reviewAt);
  EXPECT_NEAR(*notificationsAt, 1.1, 0.05);
  EXPECT_NEAR(*reviewAt, 1.6, 0.05);
  EXPECT_TRUE(InAppReviewManager::instance);

  const auto pending = Notifications::Shared().ScheduledNotifications();
  const std::vector<NotificationClock::duration> offsets = {30min, 12h, 24h, 72h, 168h};
  ASSERT_EQ(pending.size(), offsets.size());
  for (size_t i = 0; i < pending.size(); ++i) {
    EXPECT_EQ(pending[i].notification.title, "Come Back");
    EXPECT_EQ(pending[i].channelId, "daily channel id");
    EXPECT_GE(pending[i].notification.fireTime, before + offsets[i] - 1s);
    EXPECT_LE(pending[i].notification.fireTime, after + offsets[i] + 1s);
  }
  // All five from the same start.
  EXPECT_EQ(pending[4].notification.fireTime - pending[0].notification.fireTime, 168h - 30min);

  Analytics::Shared().Shutdown();
  EXPECT_TRUE(Analytics::Shared().DefaultInstanceObtained());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ServicesAtStart, ALowMemoryDeviceKeepsTheRemindersOfAnEarlierStart) {
  Notifications::Shared().RegisterChannel({"daily channel id", "daily channel", "for daily notcifications",
                                           NotificationImportance::High});
  Notification earlier;
  earlier.title = "Come Back";
  earlier.fireTime = NotificationClock::now() + 5h;
  const int id = Notifications::Shared().SendNotification(earlier, "daily channel id");

  test::GameRun run(false);
  run.device.SetTotalMemoryMB(1000);
  Boot(run);
  ASSERT_EQ(run.SceneName(), "GamePlay");
  ASSERT_EQ(AdsManager::deviceCaliber, DeviceCaliber::lowDevice);
  const auto pending = Notifications::Shared().ScheduledNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, id);
  EXPECT_TRUE(InAppReviewManager::instance);  // the review prompt is not memory-bound
}

// A player past three matches is asked at the play scene's start: a ticket at once, the launch
// six game seconds later, and never again after that.
TEST_F(ServicesAtStart, APlayerPastThreeMatchesGetsOneReviewLaunch) {
  test::GameRun run(false);
  run.store.SetInt(Keys::gameLevel, 4);
  Boot(run);
  ASSERT_EQ(run.SceneName(), "GamePlay");
  run.Run(5.5);
  EXPECT_EQ(run.store.GetInt(Keys::ReviewShown), 0);
  EXPECT_TRUE(InAppReviewManager::instance->CheckRequestStatus());
  run.Run(1);
  EXPECT_EQ(run.store.GetInt(Keys::ReviewShown), 1);
  EXPECT_FALSE(InAppReviewManager::instance->CheckRequestStatus());
  EXPECT_TRUE(log.Contains(LogLevel::Normal, "playreview not null "));

  // The next play scene asks nothing.
  const size_t eligibleLines = [&] {
    size_t n = 0;
    for (const auto& l : log.Lines()) n += l.text == "eligible True";
    return n;
  }();
  EXPECT_EQ(eligibleLines, 1u);
  run.engine().LoadScene(2);
  run.Run(8);
  size_t after = 0;
  for (const auto& l : log.Lines()) after += l.text == "eligible True";
  EXPECT_EQ(after, eligibleLines);
}

}  // namespace
}  // namespace rb
