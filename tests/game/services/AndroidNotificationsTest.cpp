// The come-back notifications set at every start: the five offsets from the latest start, the
// channel and texts, the resend of a scheduled one, and low-memory devices left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "boot/AndroidNotifications.h"
#include "platform/services/LogCapture.h"
#include "platform/services/Notifications.h"
#include "support/GameRun.h"

namespace rb {
namespace {

using namespace std::chrono_literals;

class AndroidNotificationsTest : public ::testing::Test {
 protected:
  // One start of the app: the scheduler's object is shown and its first frame runs.
  void Start() {
    GameObject* noti = run.engine().CreateObject("Notifications");
    noti->SetActive(false);
    noti->AddComponent<AndroidNotifications>()->service = &service;
    noti->SetActive(true);
    run.host.Step();
  }
  std::vector<NotificationClock::duration> PendingOffsets() {
    std::vector<NotificationClock::duration> out;
    for (const auto& s : service.ScheduledNotifications()) out.push_back(s.notification.fireTime - now);
    return out;
  }

  testsupport::LogCapture log;
  test::GameRun run{false};
  NotificationTime now = NotificationTime(std::chrono::hours(24 * 365 * 50));
  Notifications service{[this] { return now; }};
};

const std::vector<NotificationClock::duration> kSchedule = {30min, 12h, 24h, 72h, 168h};

TEST_F(AndroidNotificationsTest, FiveComeBackNotificationsOnTheDailyChannel) {
  Start();
  EXPECT_EQ(PendingOffsets(), kSchedule);
  for (const auto& s : service.ScheduledNotifications()) {
    EXPECT_EQ(s.channelId, "daily channel id");
    EXPECT_EQ(s.notification.title, "Come Back");
    EXPECT_EQ(s.notification.text, "Time to head back to the game");
    EXPECT_EQ(s.notification.largeIcon, "large_comback_icon");
    EXPECT_EQ(s.notification.smallIcon, "");
    EXPECT_TRUE(s.notification.showTimestamp);
  }
  const NotificationChannel c = AndroidNotifications::Channel();
  EXPECT_EQ(c.id, "daily channel id");
  EXPECT_EQ(c.name, "daily channel");
  EXPECT_EQ(c.description, "for daily notcifications");
  EXPECT_EQ(int(c.importance), 4);
}

TEST_F(AndroidNotificationsTest, EachStartReplacesTheSetCountingFromTheLatestStart) {
  Start();
  now += 10min;
  Start();
  EXPECT_EQ(PendingOffsets(), kSchedule);
  // One that was already delivered is cleared from display by the next start too.
  now += 40min;
  ASSERT_EQ(service.ScheduledNotifications().size(), 4u);
  Start();
  EXPECT_EQ(PendingOffsets(), kSchedule);
  EXPECT_EQ(service.ScheduledNotifications().size(), 5u);
  for (const auto& s : service.ScheduledNotifications())
    EXPECT_EQ(service.CheckScheduledNotificationStatus(s.id), NotificationStatus::Scheduled);
}

TEST_F(AndroidNotificationsTest, ALowMemoryDeviceKeepsWhatAnEarlierStartScheduled) {
  Start();
  now += 10min;
  AdsManager::deviceCaliber = DeviceCaliber::lowDevice;
  const auto before = service.ScheduledNotifications();
  Start();
  const auto after = service.ScheduledNotifications();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].notification.fireTime, before[i].notification.fireTime);
  }
  // And a low-memory device that never had any gets none.
  service.CancelAllNotifications();
  Start();
  EXPECT_TRUE(service.ScheduledNotifications().empty());
}

// Days and hours are counted on the local clock, as the phone shows the time.
TEST(AndroidNotificationsClock, OffsetsFollowTheLocalWallClockAcrossADaylightSavingChange) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  auto at = [](int y, int mo, int d, int h, int mi) {
    std::tm t{};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_isdst = -1;
    return NotificationClock::from_time_t(std::mktime(&t));
  };
  auto local = [](NotificationTime p) {
    std::time_t tt = NotificationClock::to_time_t(p);
    std::tm t{};
    ::localtime_r(&tt, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &t);
    return std::string(buf);
  };
  // An ordinary evening, and the night the clocks go forward (29 to 30 March 2025).
  EXPECT_EQ(local(AndroidNotifications::DayWiseNotification(1, at(2025, 1, 10, 23, 50)).fireTime), "2025-01-11 23:50");
  EXPECT_EQ(local(AndroidNotifications::DayWiseNotification(1, at(2025, 3, 29, 23, 50)).fireTime), "2025-03-30 23:50");
  EXPECT_EQ(local(AndroidNotifications::DayWiseNotification(7, at(2025, 3, 27, 10, 0)).fireTime), "2025-04-03 10:00");
  EXPECT_EQ(local(AndroidNotifications::HourWiseNotification(12, at(2025, 3, 29, 20, 0)).fireTime), "2025-03-30 08:00");
  EXPECT_EQ(local(AndroidNotifications::MinuteWiseNotification(30, at(2025, 3, 29, 23, 50)).fireTime),
            "2025-03-30 00:20");
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace rb
